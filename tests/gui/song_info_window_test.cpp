// The song information window against a studio without a sound device:
// real clicks on the trim buttons, typed keys in the edits, slider moves as
// a drag makes them.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <memory>

#include "audio/waveout.h"
#include "common/fileio.h"
#include "gui/player/song_info_window.h"
#include "gui/widget_test_kit.h"
#include "pictures/time_text.h"
#include "songs/song_fixtures.h"
#include "studio/studio.h"

namespace ym::gui {
namespace {

using Button = SongInfoWindow::Button;
using Text = SongInfoWindow::Text;

// The trims' test song (see makeTrimSong), with texts.
void installTestSong(Studio& studio, uint32_t frames, uint32_t loop) {
    Song s;
    songtest::makeTrimSong(s, frames, loop);
    s.songName = "Test Tune";
    s.composerName = "Caf\xE9 \x80";  // Windows-1252: e acute, euro
    s.converterName = " ";
    s.songFileName = "test";
    s.loaded = true;
    studio.installSong(s);
}

class SongInfoWindowTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSong(studio, 1000, 40);
        // What the main window's tick does after a song change.
        window.loadTexts();
        window.setPositionRange(int(studio.song().frameCount));
        window.updateDisplay(studio.snapshot());
    }

    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};
    SongInfoWindow window{studio};

    void click(Button which) { testkit::click(window.button(which)); }
    void drag(int position) { testkit::drag(window.positionSlider(), position); }
};

TEST_F(SongInfoWindowTest, IsAFixedToolWindowWithTheSongsTexts) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Edit....."));
    EXPECT_EQ(window.size(), QSize(SongInfoWindow::clientWidth, SongInfoWindow::clientHeight));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window.textEdit(Text::Name)->text(), QStringLiteral("Test Tune"));
    EXPECT_EQ(window.textEdit(Text::Composer)->text(), QStringLiteral(u"Caf\u00E9 \u20AC"));
    for (Text t : {Text::Name, Text::Composer, Text::Converter})
        EXPECT_EQ(window.textEdit(t)->focusPolicy(), Qt::ClickFocus);  // not reached by Tab
    EXPECT_EQ(window.loopText(), QStringLiteral("00:00:40"));
    EXPECT_EQ(window.lengthText(), QStringLiteral("00:20:00"));
}

TEST_F(SongInfoWindowTest, TypingANameSetsTheSongTextAndTellsTheTitle) {
    QSignalSpy titles(&window, &SongInfoWindow::titleChanged);
    QLineEdit* name = window.textEdit(Text::Name);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Axel"));
    EXPECT_EQ(studio.song().songName, "Axel");
    EXPECT_EQ(studio.song().composerName, "Caf\xE9 \x80");  // the others go back as they came
    EXPECT_EQ(studio.song().songTitle, "Axel / Caf\xE9 \x80");
    EXPECT_EQ(titles.count(), 4);  // one per key release
}

TEST_F(SongInfoWindowTest, CuttingTheStartKeepsTheRegistersOfTheCutFrame) {
    QSignalSpy lengths(&window, &SongInfoWindow::lengthChanged);
    drag(100);
    click(Button::CutStart);
    const Song& song = studio.song();
    EXPECT_EQ(song.frameCount, 900u);
    EXPECT_EQ(song.loopFrame, 0u);
    ASSERT_GE(song.registerStream.size(), 18u);
    EXPECT_EQ(le16(song.registerStream.data()), 0xFFFF);  // frame 0: all sixteen registers
    EXPECT_EQ(song.registerStream[2 + 0], 100);           // R0 as frame 100 left it
    EXPECT_EQ(song.registerStream[2 + 7], 0x38);
    EXPECT_EQ(song.registerStream[2 + 8], 9);
    EXPECT_EQ(song.registerStream[2 + 1], 255);  // never set
    EXPECT_EQ(le16(song.registerStream.data() + 18), 0x101);  // then old frame 101
    EXPECT_EQ(song.registerStream[20], 101);
    ASSERT_EQ(lengths.count(), 1);
    EXPECT_EQ(lengths.at(0).at(0).value<uint32_t>(), 900u);
    EXPECT_EQ(window.positionSlider()->maximum(), 900);
    EXPECT_EQ(window.positionSlider()->value(), 0);
    EXPECT_EQ(window.lengthText(), QStringLiteral("00:18:00"));
    EXPECT_EQ(window.loopText(), QStringLiteral("00:00:00"));
}

TEST_F(SongInfoWindowTest, TrimButtonsMoveTheLoopAndTheEnd) {
    struct Case {
        const char* name;
        Button button;
        int presses, sliderAt;
        uint32_t framesAfter, loopAfter;
    } cases[] = {
        {"length + 11 twice", Button::LengthUp, 2, 0, 1022, 40},
        {"length - 1", Button::LengthDown, 1, 0, 999, 40},
        {"cut the end", Button::CutEnd, 1, 600, 600, 40},
        {"loop - 1", Button::LoopDown, 3, 0, 1000, 37},
        {"loop + 1", Button::LoopUp, 2, 0, 1000, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        drag(c.sliderAt);
        for (int i = 0; i < c.presses; ++i) click(c.button);
        EXPECT_EQ(studio.song().frameCount, c.framesAfter);
        EXPECT_EQ(studio.song().loopFrame, c.loopAfter);
        EXPECT_EQ(window.positionSlider()->maximum(), int(c.framesAfter));
        EXPECT_EQ(window.lengthText(), QString::fromStdString(frameTimeText(c.framesAfter)));
        EXPECT_EQ(window.endMarkerX(), window.markerX(c.framesAfter));
    }
}

TEST_F(SongInfoWindowTest, LoopHereTakesTheSongPosition) {
    studio.seekFrame(250);
    click(Button::LoopHere);
    EXPECT_EQ(studio.song().loopFrame, 250u);
    EXPECT_EQ(window.loopText(), QStringLiteral("00:05:00"));
}

TEST_F(SongInfoWindowTest, MarkersStandWhereTheScaleSays) {
    struct Case {
        int maximum;
        uint32_t frame;
        int x;
    } cases[] = {
        {1000, 0, 15},
        {1000, 40, 33},     // scale 4575: 18.3 -> 18
        {1000, 1000, 473},  // 457.5 -> 458, halves to even
        {99, 50, 244},      // scale 45800: 229
        {0, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        window.setPositionRange(c.maximum);
        EXPECT_EQ(window.markerX(c.frame), c.x);
    }

    // Drawn under the slider, from y 15 to 38 of the marker panel at (13,93).
    window.setPositionRange(1000);
    const QImage shot = window.grab().toImage();
    const int panelX = 13, panelY = 93;
    EXPECT_EQ(shot.pixel(panelX + 33, panelY + 34) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shot.pixel(panelX + 473, panelY + 34) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(shot.pixel(panelX + 100, panelY + 34) & 0xFFFFFFu, 0x000000u);
}

TEST_F(SongInfoWindowTest, SliderOnlyMovesASongAtRest) {
    QSignalSpy chosen(&window, &SongInfoWindow::positionChosen);
    studio.play();
    drag(300);
    studio.pause();
    drag(310);
    EXPECT_EQ(chosen.count(), 0);
    studio.stop();
    drag(320);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 320);
    // Set from the tick: no handler runs.
    window.setPosition(500);
    EXPECT_EQ(chosen.count(), 1);
}

}  // namespace
}  // namespace ym::gui
