// The SoundCard menu's stereo placement, separation and chip, chosen by
// clicks on the menu bar and its submenus: the studio, the device and the
// settings follow, and a device that takes no stereo is said to play mono.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/player/main_window.h"
#include "studio/studio.h"
#include "support/scripted_prompt.h"
#include "support/waveout_fake.h"

namespace ym::gui {
namespace {

// Opens the SoundCard menu and its submenus with mouse clicks and checks where each choice ends
// up. SetUp starts the studio from default settings on a fake device, then gives the window a
// scripted prompt and the same settings object before showing it. The click helper walks from menu
// bar to submenu to item, and the tests then compare the studio, the channel count the device was
// opened with, the settings and the check marks. TearDown destroys the window first, because it
// works on the studio whose audio is stopped next.
class StereoMenuTest : public testing::Test {
protected:
    void SetUp() override {
        studio.startWithSettings(settings);
        window = std::make_unique<MainWindow>(studio);
        window->setPrompt(prompt);
        window->attachSettings(settings);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        studio.stopAudio();
    }

    QMenu* barMenu(const QString& title) {
        for (QAction* a : window->menuBar()->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }
    static QMenu* subMenu(QMenu* menu, const QString& title) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }

    // SoundCard, then `sub`, then `item`, each by a click where it is drawn.
    void chooseFromSoundCard(const QString& sub, QAction* item) {
        QMenuBar* bar = window->menuBar();
        QMenu* soundCard = barMenu(QStringLiteral("SoundCard"));
        ASSERT_NE(soundCard, nullptr);
        // actionGeometry gives the title's rectangle in the bar's own coordinates, which is what
        // mouseClick takes for that widget.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(soundCard->menuAction()).center());
        ASSERT_TRUE(soundCard->isVisible());
        QMenu* menu = subMenu(soundCard, sub);
        ASSERT_NE(menu, nullptr) << sub.toStdString();
        QTest::mouseClick(soundCard, Qt::LeftButton, {}, soundCard->actionGeometry(menu->menuAction()).center());
        // The submenu gets up to two seconds to appear; clicking an item before it is visible
        // would miss.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << sub.toStdString();
        // An item from another submenu has no place in this one, so the click below would hit
        // nothing useful.
        ASSERT_TRUE(menu->actions().contains(item));
        if (const char* dir = std::getenv("YM_SCREENSHOT_DIR")) {
            // The open menus side by side, for a look at them.
            soundCard->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/soundcard-menu.png"));
            // The file name comes from the submenu's title: "Stereo Separation" is saved as
            // soundcard-stereo-separation.png.
            menu->grab().save(QString::fromLocal8Bit(dir) + "/soundcard-" + sub.toLower().replace(' ', '-') + ".png");
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // A menu still open would catch the next click on the bar, so the helper returns only
        // after the popups are gone or the wait has failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    }

    // The studio is built on the device, so the device has to be declared before it.
    FakeWaveOut device;
    Settings settings;
    Studio studio{device};
    ScriptedPrompt prompt{true};
    std::unique_ptr<MainWindow> window;
};

TEST_F(StereoMenuTest, ItemsInTheirOrderWithMonoYmAndFullSeparationChecked) {
    const MainMenu& m = window->menu();
    const char* modes[] = {"Mono", "ABC", "ACB", "BAC", "BCA", "CAB", "CBA"};
    for (size_t i = 0; i < m.stereoModes.size(); ++i) {
        EXPECT_EQ(m.stereoModes[i]->text(), QString::fromLatin1(modes[i]));
        EXPECT_EQ(m.stereoModes[i]->isChecked(), i == 0) << modes[i];
    }
    const char* steps[] = {"25 %", "50 %", "75 %", "100 %"};
    for (size_t i = 0; i < m.separations.size(); ++i) {
        EXPECT_EQ(m.separations[i]->text(), QString::fromLatin1(steps[i]));
        EXPECT_EQ(m.separations[i]->isChecked(), i == 3) << steps[i];
        // Separation is greyed out as long as Mono, the starting mode, is chosen.
        EXPECT_FALSE(m.separations[i]->isEnabled()) << "mono has no separation";
    }
    const char* chips[] = {"YM2149", "AY-3-8910", "Auto"};
    for (size_t i = 0; i < m.chips.size(); ++i) {
        EXPECT_EQ(m.chips[i]->text(), QString::fromLatin1(chips[i]));
        EXPECT_EQ(m.chips[i]->isChecked(), i == 0) << chips[i];
    }
    EXPECT_EQ(device.openChannels(), 1);
}

TEST_F(StereoMenuTest, ChoicesReachTheStudioTheDeviceAndTheSettings) {
    const MainMenu& m = window->menu();
    // Starting the studio has already opened the device, so the test compares with this count
    // instead of expecting a fixed number.
    const int opensBefore = device.openCount();
    chooseFromSoundCard(QStringLiteral("Stereo"), m.stereoModes[2]);  // ACB
    // Choosing a mode leaves the separation at its starting 100.
    EXPECT_EQ(studio.stereo(), (StereoSetup{StereoMode::acb, 100}));
    EXPECT_GT(device.openCount(), opensBefore) << "the output path is rebuilt";
    EXPECT_EQ(device.openChannels(), 2);
    EXPECT_EQ(studio.chip().outputChannels(), 2u);
    EXPECT_TRUE(m.stereoModes[2]->isChecked());
    EXPECT_FALSE(m.stereoModes[0]->isChecked());
    EXPECT_EQ(settings.stereo, (StereoSetup{StereoMode::acb, 100}));

    // This step relies on the ACB choice above, since the separation items are disabled in mono.
    chooseFromSoundCard(QStringLiteral("Stereo Separation"), m.separations[1]);  // 50 %
    EXPECT_EQ(studio.stereo(), (StereoSetup{StereoMode::acb, 50}));
    EXPECT_TRUE(m.separations[1]->isChecked());
    EXPECT_EQ(settings.stereo.separation, 50);

    chooseFromSoundCard(QStringLiteral("Chip"), m.chips[2]);  // Auto
    EXPECT_EQ(studio.chipChoice(), ChipChoice::automatic);
    EXPECT_TRUE(m.chips[2]->isChecked());
    EXPECT_EQ(settings.chipChoice, ChipChoice::automatic);

    // What the studio writes back at the end holds the choices too.
    Settings stored;
    studio.storeSettings(stored);
    EXPECT_EQ(stored.stereo, (StereoSetup{StereoMode::acb, 50}));
    EXPECT_EQ(stored.chipChoice, ChipChoice::automatic);

    chooseFromSoundCard(QStringLiteral("Stereo"), m.stereoModes[0]);  // back to mono
    EXPECT_EQ(device.openChannels(), 1);
    EXPECT_EQ(studio.chip().outputChannels(), 1u);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(StereoMenuTest, ADeviceWithoutStereoPlaysMonoAndSaysSo) {
    // The limit is set after SetUp has opened the device in mono, so the refusal comes only when
    // CBA asks for two channels.
    device.maxChannels = 1;
    const MainMenu& m = window->menu();
    chooseFromSoundCard(QStringLiteral("Stereo"), m.stereoModes[6]);  // CBA
    EXPECT_FALSE(studio.output().deviceError());
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.openChannels(), 1);
    EXPECT_EQ(studio.chip().outputChannels(), 1u);
    EXPECT_TRUE(studio.stereoRefused());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], "The audio device does not play stereo: the sound stays mono.");
    // Refreshing by hand brings the item's text up to date without waiting for the window's timer.
    window->refreshMenus();
    EXPECT_TRUE(m.stereoModes[6]->isChecked());
    EXPECT_EQ(m.stereoModes[6]->text(), QStringLiteral("CBA (device plays mono)"));
    // The choice is kept for a device that takes it.
    EXPECT_EQ(settings.stereo.mode, StereoMode::cba);
}

}  // namespace
}  // namespace ym::gui
