// The about window: the animation's tables and frames (with stand-in art,
// so the frames do not depend on the fonts), the box, logo and scroll line
// rules, and the window itself against a studio without a sound device:
// real clicks on the picture, the close box, the splash's clean-up.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "gui/player/about_animation.h"
#include "gui/player/about_window.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/player/main_window.h"
#include "gui/widget_test_kit.h"
#include "studio/studio.h"

namespace ym::gui {
namespace {

using Volumes = std::array<uint8_t, 3>;
constexpr Volumes silence{0, 0, 0};

uint64_t checksum(const std::vector<uint32_t>& frame) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint32_t v : frame) h = (h ^ v) * 0x100000001B3ull;
    return h;
}

// The volumes of a run that touches every ripple and slide speed, envelope
// bits (R8 above 15) included.
Volumes scriptedVolumes(int t) { return {uint8_t(t * 3 % 32), uint8_t(t * 5 % 16), uint8_t(t % 7 * 2)}; }

TEST(AboutTables, CopperSine) {
    const auto& sine = AboutAnimation::copperSine();
    const struct {
        int k, value;
    } cases[] = {{0, 0}, {32, -106}, {64, -150}, {100, -95}, {128, 0}, {192, 150}, {255, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(sine[size_t(c.k)], c.value) << c.k;
        EXPECT_EQ(sine[size_t(c.k + 256)], c.value) << c.k;
    }
}

TEST(AboutTables, WobbleSine) {
    const auto& sine = AboutAnimation::wobbleSine();
    const struct {
        int k, value;
    } cases[] = {{0, 0}, {16, -3}, {32, -4}, {64, 0}, {80, 3}, {96, 4}, {127, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(sine[size_t(c.k)], c.value) << c.k;
        EXPECT_EQ(sine[size_t(c.k + 128)], c.value) << c.k;
    }
}

TEST(AboutTables, BarPaletteIsAYellowGradientInPairs) {
    const auto& palette = AboutAnimation::barPalette();
    for (int n = 1; n <= 10; ++n) {
        const auto& row = palette[size_t(n)];
        EXPECT_EQ(row[0], 0x222211u);
        EXPECT_EQ(row[1], 0x222211u);
        EXPECT_EQ(row[14], 0xFFFF88u);
        EXPECT_EQ(row[17], 0xFFFF88u);
        EXPECT_EQ(row[20], 0xBBBB55u);
        EXPECT_EQ(row[31], 0x111100u);
        EXPECT_EQ(row[32], 0u);
    }
}

TEST(AboutTables, GreenBandsAndTheFirstFrame) {
    const AboutAnimation a(makeStandInArt());
    const auto& lines = a.copperLines();
    const struct {
        int entry;
        uint32_t colour;
    } cases[] = {{59, 0},      {60, 0x4400},  {61, 0x4200},  {90, 0x0800},  {91, 0x0600},  {121, 0x4200},
                 {122, 0},     {457, 0},      {458, 0x4400}, {488, 0x0800}, {489, 0x0600}, {519, 0x4200},
                 {520, 0},     {739, 0}};
    for (const auto& c : cases) EXPECT_EQ(lines[size_t(c.entry)], c.colour) << c.entry;
    // Black, with the band under the scroll line (frame row y shows entry y + 50).
    EXPECT_EQ(a.pixel(0, 0), 0u);
    EXPECT_EQ(a.pixel(320, 200), 0u);
    EXPECT_EQ(a.pixel(0, 407), 0u);
    EXPECT_EQ(a.pixel(5, 408), 0x4400u);
    EXPECT_EQ(a.pixel(639, 469), 0x4200u);
    EXPECT_EQ(a.pixel(0, 470), 0u);
}

// Reference values from a separate re-implementation of the animation in
// Python, not derived from this code, fed with the same stand-in art,
// volumes and clicks; the two agreed on all seven frames. They pin the
// pixel work: a changed layer changes a sum.
TEST(AboutFrames, ChecksumsOfAScriptedRun) {
    AboutAnimation a(makeStandInArt());
    const struct {
        int tick;
        uint64_t sum;
    } expected[] = {
        {1, 0x10622C398A09FF5Bull},  {10, 0xA7B7692EF09A91E1ull},  {43, 0xA2FC5B8F97DFE818ull},
        {44, 0x180F6FE3603429F2ull}, {70, 0xFC51B90CEBFCF9B3ull},  {100, 0xB2EA4D7FBB47DE46ull},
        {160, 0xF37B67D1F7F1E753ull},
    };
    size_t next = 0;
    for (int t = 1; t <= 160; ++t) {
        if (t == 70 || t == 74) a.click();  // closing, then open again from 1 by 1
        EXPECT_FALSE(a.tick(scriptedVolumes(t))) << t;
        if (next < std::size(expected) && expected[next].tick == t) {
            EXPECT_EQ(checksum(a.frame()), expected[next].sum) << "tick " << t << std::hex << " got 0x"
                                                               << checksum(a.frame());
            ++next;
        }
    }
}

TEST(AboutFrames, BoxOpensIn43TicksAndClosesIn45) {
    AboutAnimation a(makeStandInArt());
    for (int t = 1; t <= 42; ++t) a.tick(silence);
    EXPECT_EQ(a.boxHalfHeight(), 127);
    a.tick(silence);
    EXPECT_EQ(a.boxHalfHeight(), 130);
    EXPECT_EQ(a.boxHalfWidth(), 259);
    a.tick(silence);
    EXPECT_EQ(a.boxHalfHeight(), 130);
    // Edges of the open box (drawn with the size before the tick's move).
    EXPECT_EQ(a.pixel(59, 240), 0xEEEEEEu);
    EXPECT_EQ(a.pixel(60, 240), 0x888888u);
    EXPECT_EQ(a.pixel(581, 240), 0x888888u);
    EXPECT_EQ(a.pixel(320, 110), 0xEEEEEEu);
    EXPECT_EQ(a.pixel(320, 111), 0x888888u);
    EXPECT_EQ(a.pixel(320, 369), 0xEEEEEEu);
    EXPECT_EQ(a.pixel(320, 370), 0x888888u);

    a.click();
    int ticks = 0;
    bool closed = false;
    while (!closed && ticks < 100) {
        closed = a.tick(silence);
        ++ticks;
    }
    EXPECT_EQ(ticks, 45);
}

TEST(AboutFrames, SecondClickOpensTheBoxAgainFromItsSmallestSize) {
    AboutAnimation a(makeStandInArt());
    for (int t = 0; t < 50; ++t) a.tick(silence);
    a.click();
    a.tick(silence);
    a.click();
    EXPECT_FALSE(a.closing());
    EXPECT_EQ(a.boxHalfWidth(), 1);
    EXPECT_EQ(a.boxHalfHeight(), 1);
    a.tick(silence);
    EXPECT_EQ(a.boxHalfWidth(), 7);
    EXPECT_EQ(a.boxHalfHeight(), 4);
}

TEST(AboutFrames, PictureWipesInOver23TicksOnceTheBoxIsOpen) {
    AboutAnimation a(makeStandInArt());
    for (int t = 0; t < 42; ++t) a.tick(silence);
    EXPECT_EQ(a.revealWidth(), 0);
    int ticks = 0;
    while (a.revealWidth() < 160) {
        a.tick(silence);
        ++ticks;
    }
    EXPECT_EQ(ticks, 23);
    a.tick(silence);
    EXPECT_EQ(a.revealWidth(), 160);
}

TEST(AboutFrames, SilentMusicLeavesTheLogoStandingAndRipplingSlowly) {
    AboutAnimation a(makeStandInArt());
    for (int t = 0; t < 100; ++t) a.tick(silence);
    EXPECT_EQ(a.logoX(), 170);
    EXPECT_EQ(a.logoPhase(), 100);
    EXPECT_EQ(a.colourLevel(), 100);
}

TEST(AboutFrames, LoudMusicSlidesTheLogoOutAndBack) {
    AboutAnimation a(makeStandInArt());
    const Volumes loud{15, 15, 15};  // 11 pixels a tick
    for (int t = 0; t < 46; ++t) a.tick(loud);
    EXPECT_EQ(a.logoX(), 170 - 46 * 11);
    EXPECT_EQ(a.logoDirection(), 0);
    a.tick(loud);  // 170 - 47 * 11 = -347 < -336: turns
    EXPECT_EQ(a.logoDirection(), 1);
    a.tick(loud);
    EXPECT_EQ(a.logoX(), -336);
    EXPECT_EQ(a.logoPhase(), (48 * 4) & 127);  // R9 div 4 + 1 per tick

    // Direction and phase carry over to the next showing; the place does not.
    a.start();
    EXPECT_EQ(a.logoX(), 170);
    EXPECT_EQ(a.logoDirection(), 1);
    EXPECT_EQ(a.logoPhase(), (48 * 4) & 127);
}

TEST(AboutFrames, ScrollLineWrapsAndStaysInItsBand) {
    AboutAnimation a(makeStandInArt());
    const AboutArt& art = a.art();
    ASSERT_EQ(art.font.rows, 62);
    EXPECT_EQ(a.fontRows(), 57);  // held to rows 410..467
    const size_t length = art.scrollText.size();
    // Ticks each character takes: advance - 1 reached in steps of five.
    int perPass = 0;
    for (char ch : art.scrollText) {
        const int advance = art.font.advance[size_t(ScrollFont::glyphFor(uint8_t(ch)))];
        perPass += std::max(1, (advance - 1 + 4) / 5);
    }
    for (int t = 0; t < perPass - 1; ++t) a.tick(silence);
    EXPECT_EQ(a.scrollChar(), length - 1);
    a.tick(silence);
    EXPECT_EQ(a.scrollChar(), 0u);
    EXPECT_EQ(a.scrollPixel(), 0);
    // The rows under the band keep the green band.
    for (int x = 0; x < AboutAnimation::frameWidth; ++x) {
        EXPECT_EQ(a.pixel(x, 468), a.copperLines()[518]) << x;
        EXPECT_EQ(a.pixel(x, 469), a.copperLines()[519]) << x;
    }
    // Text on the band is the band's colour turned: -old - 0x2244.
    bool sawText = false;
    for (int x = 5; x < 635; ++x)
        if (a.pixel(x, 420) != a.copperLines()[470]) {
            EXPECT_EQ(a.pixel(x, 420), (0u - a.copperLines()[470] - 0x2244u) & 0xFFFFFFu) << x;
            sawText = true;
        }
    EXPECT_TRUE(sawText);
}

TEST(AboutFrames, GlyphsOfTheCodePage) {
    const struct {
        uint8_t code;
        int glyph;
    } cases[] = {{' ', 0}, {'A', 33}, {'~', 94}, {0xF8, 96}, {0x80, 0}, {0x7F, 0}, {0xD8, 0}, {0x1F, 0}};
    for (const auto& c : cases) EXPECT_EQ(ScrollFont::glyphFor(c.code), c.glyph) << int(c.code);
}

// ---------------------------------------------------------------- the window

class AboutWindowTest : public testing::Test {
protected:
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};
    std::unique_ptr<AboutWindow> window = std::make_unique<AboutWindow>(studio);

    void clickPicture() { QTest::mouseClick(window->picturePanel(), Qt::LeftButton, {}, QPoint(300, 200)); }
    // Ticks until the window closes itself; returns how many it took.
    int tickUntilClosed() {
        int ticks = 0;
        while (window->isVisible() && ticks < 200) {
            window->onTimerTick();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(AboutWindowTest, HiddenAndDisabledUntilOpened) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(window->size(), QSize(676, 510));
    EXPECT_EQ(window->picturePanel()->geometry(), QRect(15, 13, 644, 484));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(window->timerRunning());
    window->open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->timerRunning());
    EXPECT_EQ(window->animation().boxHalfHeight(), 1);
}

TEST_F(AboutWindowTest, CapturedArtHasTheSizesAndInk) {
    const AboutArt& art = window->animation().art();
    EXPECT_EQ(art.logo.width, 314);
    EXPECT_EQ(art.logo.height, 54);
    EXPECT_EQ(art.info.width, 370);
    EXPECT_EQ(art.thanks.height, 97);
    EXPECT_EQ(art.picture.width, 161);
    EXPECT_EQ(art.picture.height, 166);
    const auto lit = [](const PixelImage& img) {
        return std::count_if(img.pixels.begin(), img.pixels.end(), [](uint32_t v) { return v != 0; });
    };
    EXPECT_GT(lit(art.logo), 2000);
    EXPECT_GT(lit(art.info), 1000);
    EXPECT_GT(lit(art.thanks), 1000);
    // The logo's ink stays off the capture's edges.
    for (int y = 0; y < art.logo.height; ++y) {
        EXPECT_EQ(art.logo.at(0, y), 0u) << y;
        EXPECT_EQ(art.logo.at(art.logo.width - 1, y), 0u) << y;
    }
    // A blank row above and below the ink of the whole font.
    const ScrollFont& font = art.font;
    EXPECT_GT(font.rows, 40);
    const auto rowLit = [&](int r) {
        for (const PixelImage& g : font.glyphs)
            for (int c = 0; c < g.width; ++c)
                if (g.at(c, r) != 0) return true;
        return false;
    };
    EXPECT_FALSE(rowLit(0));
    EXPECT_TRUE(rowLit(1));
    EXPECT_TRUE(rowLit(font.rows - 2));
    EXPECT_FALSE(rowLit(font.rows - 1));
    EXPECT_EQ(lit(font.glyphs[0]), 0);                             // space
    EXPECT_GT(lit(font.glyphs[ScrollFont::glyphFor('A')]), 100);
    EXPECT_GT(lit(font.glyphs[ScrollFont::strokedOGlyph]), 100);
    EXPECT_GT(font.advance[size_t(ScrollFont::glyphFor('W'))], font.advance[size_t(ScrollFont::glyphFor('i'))]);
    // The picture shows dark pixels and leaves its white out.
    const auto shows = std::count_if(art.picture.pixels.begin(), art.picture.pixels.end(),
                                     [](uint32_t v) { return v < 0x222222u; });
    EXPECT_GT(shows, 3000);
    EXPECT_LT(shows, 161 * 166 / 2);
}

TEST_F(AboutWindowTest, CreditsNameTheProductItsMakersAndYearsAsTheMainWindowDoes) {
    EXPECT_EQ(QString::fromLatin1(about::productName), MainWindow::fixedTitle);
    const std::string scroll = about::scrollText;
    for (const char* fact : {about::productName, about::makers, about::years})
        EXPECT_NE(scroll.find(fact), std::string::npos) << fact;
}

TEST_F(AboutWindowTest, PanelShowsTheFrameOfThePreviousTick) {
    window->open();
    window->onTimerTick();
    const std::vector<uint32_t> first = window->animation().frame();
    window->onTimerTick();
    const QImage& shown = window->shownFrame();
    for (int y : {0, 100, 240, 420})
        for (int x : {0, 320, 639})
            EXPECT_EQ(shown.pixel(x, y), first[size_t(y * 640 + x)] | 0xFF000000u) << x << "," << y;
}

TEST_F(AboutWindowTest, LogoSlidesWithTheChipsVolumes) {
    studio.writeRegister(8, 12);
    studio.writeRegister(9, 8);
    studio.writeRegister(10, 4);
    window->open();
    for (int t = 0; t < 5; ++t) window->onTimerTick();
    EXPECT_EQ(window->animation().logoX(), 170 - 5 * 6);
}

TEST_F(AboutWindowTest, ClickShrinksTheBoxAndTheWindowCloses) {
    window->open();
    for (int t = 0; t < 50; ++t) window->onTimerTick();
    clickPicture();
    EXPECT_TRUE(window->animation().closing());
    EXPECT_EQ(tickUntilClosed(), 45);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(window->timerRunning());
}

TEST_F(AboutWindowTest, TwoClicksOpenTheBoxAgain) {
    window->open();
    for (int t = 0; t < 50; ++t) window->onTimerTick();
    clickPicture();
    window->onTimerTick();
    clickPicture();
    EXPECT_FALSE(window->animation().closing());
    EXPECT_EQ(window->animation().boxHalfHeight(), 1);
}

TEST_F(AboutWindowTest, SplashCleanUpRunsOnceWhenTheSplashCloses) {
    int runs = 0;
    window->showAsSplash([&runs] { ++runs; });
    EXPECT_TRUE(window->splashCleanUpPending());
    for (int t = 0; t < 10; ++t) window->onTimerTick();
    EXPECT_EQ(runs, 0);
    window->close();  // the close box
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->splashCleanUpPending());

    // Opened later from the menu, closed by a click and by the close box: no clean-up.
    window->open();
    for (int t = 0; t < 50; ++t) window->onTimerTick();
    clickPicture();
    tickUntilClosed();
    window->open();
    window->close();
    EXPECT_EQ(runs, 1);
}

TEST_F(AboutWindowTest, SplashClosedByItsBoxRunsTheCleanUpOnce) {
    int runs = 0;
    window->showAsSplash([&runs] { ++runs; });
    for (int t = 0; t < 20; ++t) window->onTimerTick();
    clickPicture();
    tickUntilClosed();
    EXPECT_EQ(runs, 1);
    // The menu while the splash is still up keeps it the splash.
    window->showAsSplash([&runs] { ++runs; });
    window->open();
    EXPECT_TRUE(window->splashCleanUpPending());
    window->close();
    EXPECT_EQ(runs, 2);
}

TEST_F(AboutWindowTest, ProgramEndDoesNotRunTheCleanUp) {
    int runs = 0;
    window->showAsSplash([&runs] { ++runs; });
    window->onTimerTick();
    window->dropSplashCleanUp();
    window->close();
    EXPECT_EQ(runs, 0);

    window->showAsSplash([&runs] { ++runs; });
    window.reset();  // destroyed while shown
    EXPECT_EQ(runs, 0);
}

TEST_F(AboutWindowTest, QuittingDropsTheCleanUp) {
    int runs = 0;
    window->showAsSplash([&runs] { ++runs; });
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QApplication::exec();
    window->close();  // as windows are closed while the program ends
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace ym::gui
