// The tracker's forms (normal, small, full screen) and its settings.
#include <QLineEdit>
#include <QMenuBar>

#include "common/profile_file.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

using TrackerForms = TrackerRig;

QSize clientSize(TrackerWindow& w) { return QSize(w.width(), w.height() - w.menuBar()->height()); }

TEST_F(TrackerForms, SmallFormShowsTwentyOneLinesAndComesBack) {
    openTracker();
    EXPECT_EQ(view()->picture().lines.size(), 30u);
    tracker.menu().minimize->trigger();
    EXPECT_TRUE(tracker.smallForm());
    EXPECT_EQ(tracker.menu().minimize->text(), QStringLiteral("Maximize"));
    EXPECT_EQ(tracker.width(), TrackerWindow::smallClientWidth);
    EXPECT_EQ(tracker.centralWidget()->height(), TrackerWindow::smallClientHeight);
    EXPECT_EQ(view()->picture().lines.size(), 21u);
    EXPECT_EQ(view()->geometry(), QRect(8, 3, 369, 327));
    EXPECT_EQ(editor().state().cursorScreenLine, 10);
    EXPECT_FALSE(tracker.songNameBox()->isVisible());
    // Ctrl+PgDn stops at the small view's last line.
    for (int i = 0; i < 15; ++i) QTest::keyClick(view(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor().state().cursorScreenLine, 20);
    tracker.menu().minimize->trigger();
    EXPECT_FALSE(tracker.smallForm());
    EXPECT_EQ(tracker.menu().minimize->text(), QStringLiteral("Minimize"));
    EXPECT_EQ(tracker.width(), TrackerWindow::clientWidth);
    EXPECT_EQ(tracker.centralWidget()->height(), TrackerWindow::clientHeight);
    EXPECT_EQ(view()->picture().lines.size(), 30u);
    EXPECT_EQ(editor().state().cursorScreenLine, 15);
    EXPECT_TRUE(tracker.songNameBox()->isVisible());
}

TEST_F(TrackerForms, TheSmallFormFillsItsLinesAndShowsNothingPastItsEdge) {
    const auto clickMinimize = [this] {
        QMenuBar* bar = tracker.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tracker.menu().minimize).center());
    };
    openTracker();
    ASSERT_EQ(editor().state().cursorRow, 0);
    ASSERT_GE(studio.score().scoreLength, 22u);
    clickMinimize();
    ASSERT_TRUE(tracker.smallForm());
    QApplication::processEvents();
    // At the score's start all 21 lines show rows, from row 0, the cursor on the first.
    const ScoreViewPicture& small = view()->picture();
    ASSERT_EQ(small.lines.size(), 21u);
    for (size_t i = 0; i < small.lines.size(); ++i) {
        EXPECT_EQ(small.lines[i].kind, ScoreLineKind::row) << i;
        EXPECT_EQ(small.lines[i].row, int(i)) << i;
    }
    EXPECT_TRUE(small.lines[0].cursorLine);
    // Every widget still shown lies inside the small client area: no sliver of
    // the instrument editor at the right edge.
    const QRect client(0, 0, TrackerWindow::smallClientWidth, TrackerWindow::smallClientHeight);
    for (QWidget* w : tracker.centralWidget()->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QRect at(w->mapTo(tracker.centralWidget(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(client.contains(at)) << w->metaObject()->className() << " at " << at.x() << "," << at.y()
                                         << " " << at.width() << "x" << at.height();
    }
    EXPECT_FALSE(tracker.instrumentPanels()->typeChoice()->button(0)->isVisible());
    // Typing moves the cursor down to its line before the score scrolls.
    for (int i = 0; i < 12; ++i) type(Qt::Key_Down);
    tracker.showTick(studio.snapshot(), QString(), QString());
    EXPECT_TRUE(view()->picture().lines[10].cursorLine);
    EXPECT_EQ(view()->picture().lines[10].row, 12);
    clickMinimize();  // now "Maximize"
    EXPECT_FALSE(tracker.smallForm());
    EXPECT_TRUE(tracker.instrumentPanels()->typeChoice()->button(0)->isVisible());
    EXPECT_TRUE(tracker.tablePanels()->grid()->isVisible());
}

TEST_F(TrackerForms, FullScreenIsRefusedOnASmallScreen) {
    tracker.setScreenSizeSource([] { return QSize(1000, 700); });
    openTracker();
    tracker.menu().fullScreen->trigger();
    EXPECT_FALSE(tracker.fullScreenShown());
    EXPECT_FALSE(tracker.fullScreenWanted());
    EXPECT_EQ(settings.fullScreen, 0);
    EXPECT_TRUE(tracker.menu().minimize->isEnabled());
    EXPECT_EQ(tracker.menu().fullScreen->text(), QStringLiteral("Full Screen"));
    // Wanted from the settings: showing falls back to the normal form and drops the wish.
    tracker.close();
    settings.fullScreen = 1;
    tracker.attachSettings(settings);
    openTracker();
    EXPECT_FALSE(tracker.fullScreenShown());
    EXPECT_EQ(settings.fullScreen, 0);
    EXPECT_TRUE(tracker.menu().minimize->isEnabled());
}

TEST_F(TrackerForms, FullScreenFromTheSmallFormAndBack) {
    openTracker();
    const QPoint normalAt = tracker.pos();
    tracker.menu().minimize->trigger();
    tracker.menu().fullScreen->trigger();
    EXPECT_TRUE(tracker.fullScreenShown());
    EXPECT_FALSE(tracker.smallForm());  // the normal form first
    EXPECT_FALSE(tracker.menu().minimize->isEnabled());
    EXPECT_FALSE(tracker.menu().taskbar->isEnabled());
    EXPECT_EQ(tracker.menu().fullScreen->text(), QStringLiteral("Window mode"));
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_FALSE(tracker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // "Minimize" does nothing in full screen.
    tracker.menu().minimize->trigger();
    EXPECT_FALSE(tracker.smallForm());
    // Closing from full screen leaves it, keeps the wish and remembers the normal position.
    tracker.close();
    EXPECT_FALSE(tracker.fullScreenShown());
    EXPECT_EQ(settings.fullScreen, 1);
    EXPECT_EQ(QPoint(settings.trackerWindowX, settings.trackerWindowY), normalAt);
    EXPECT_TRUE(tracker.menu().minimize->isEnabled());
    // The next show is full screen again; switching off works.
    openTracker();
    EXPECT_TRUE(tracker.fullScreenShown());
    tracker.menu().fullScreen->trigger();
    EXPECT_FALSE(tracker.fullScreenShown());
    EXPECT_EQ(settings.fullScreen, 0);
    EXPECT_EQ(tracker.menu().fullScreen->text(), QStringLiteral("Full Screen"));
    EXPECT_EQ(clientSize(tracker), QSize(TrackerWindow::clientWidth, TrackerWindow::clientHeight));
}

TEST_F(TrackerForms, TaskbarItemChangesCaptionOnly) {
    openTracker();
    const QPoint at = tracker.pos();
    tracker.menu().taskbar->trigger();
    EXPECT_TRUE(tracker.taskbarHidden());
    EXPECT_EQ(tracker.menu().taskbar->text(), QStringLiteral("Show Taskbar"));
    EXPECT_EQ(tracker.pos(), at);
    tracker.menu().taskbar->trigger();
    EXPECT_EQ(tracker.menu().taskbar->text(), QStringLiteral("Hide Taskbar"));
}

TEST_F(TrackerForms, TheTaskbarCaptionFollowsItsStateAcrossAClose) {
    const auto clickTaskbar = [this] {
        QMenuBar* bar = tracker.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tracker.menu().taskbar).center());
    };
    openTracker();
    clickTaskbar();
    ASSERT_TRUE(tracker.taskbarHidden());
    tracker.close();  // a close shows the taskbar again
    EXPECT_FALSE(tracker.taskbarHidden());
    openTracker();
    EXPECT_EQ(tracker.menu().taskbar->text(), QStringLiteral("Hide Taskbar"));
    clickTaskbar();
    EXPECT_TRUE(tracker.taskbarHidden());
    EXPECT_EQ(tracker.menu().taskbar->text(), QStringLiteral("Show Taskbar"));
    clickTaskbar();
    EXPECT_FALSE(tracker.taskbarHidden());
    EXPECT_EQ(tracker.menu().taskbar->text(), QStringLiteral("Hide Taskbar"));
}

TEST_F(TrackerForms, StepModeStartsUncheckedAndIsNotSaved) {
    openTracker();
    EXPECT_FALSE(tracker.menu().stepMode->isChecked());
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(editor().state().stepMode);
    EXPECT_TRUE(tracker.menu().stepMode->isChecked());
}

TEST_F(TrackerForms, SettingsRoundTrip) {
    Settings in;
    in.germanKeyboard = 1;
    in.scoreLayout = 1;
    in.viewScoreAs = 1;
    in.scoreDim = 3;
    in.instrumentDim = 1;
    in.trackerWindowX = 100;
    in.trackerWindowY = 50;
    in.fullScreen = 1;
    tracker.attachSettings(in);
    EXPECT_TRUE(tracker.fullScreenWanted());
    EXPECT_TRUE(tracker.menu().germanKeyboard->isChecked());
    EXPECT_TRUE(tracker.menu().layout2->isChecked());
    EXPECT_TRUE(tracker.menu().lineNumbersDecimal->isChecked());
    EXPECT_TRUE(tracker.menu().scoreDim[3]->isChecked());
    EXPECT_TRUE(tracker.menu().instrumentDim[1]->isChecked());
    EXPECT_EQ(tracker.pos(), QPoint(100, 50));
    // Changed through the menus, written back.
    tracker.menu().layout1->trigger();
    tracker.menu().lineNumbersHex->trigger();
    tracker.menu().scoreDim[0]->trigger();
    tracker.menu().instrumentDim[2]->trigger();
    tracker.menu().germanKeyboard->trigger();
    EXPECT_EQ(in.scoreLayout, 0);
    EXPECT_EQ(in.viewScoreAs, 0);
    EXPECT_EQ(in.scoreDim, 0);
    EXPECT_EQ(in.instrumentDim, 2);
    EXPECT_EQ(in.germanKeyboard, 0);
    EXPECT_EQ(in.fullScreen, 1);
    // Through the file's text and back.
    ProfileFile profile;
    writeSettings(in, profile);
    EXPECT_EQ(settingsFromProfile(profile), in);
}

TEST_F(TrackerForms, AutoLoadOptionIsTheStudiosAndGoesToTheSettings) {
    openTracker();
    const bool before = studio.trackerFiles().autoLoadInstrumentBank;
    EXPECT_EQ(tracker.menu().autoLoadBank->isChecked(), before);
    tracker.menu().autoLoadBank->trigger();
    EXPECT_EQ(studio.trackerFiles().autoLoadInstrumentBank, !before);
    Settings out;
    studio.storeSettings(out);
    EXPECT_EQ(out.autoLoadInstrumentBank, before ? 0 : 1);
}

TEST_F(TrackerForms, UnsetPositionCentresTheWindowAndIsRemembered) {
    Settings centred;
    tracker.attachSettings(centred);
    const QPoint expected((1280 - tracker.width()) / 2, (1024 - tracker.height()) / 2);
    EXPECT_EQ(tracker.pos(), expected);
    EXPECT_EQ(QPoint(centred.trackerWindowX, centred.trackerWindowY), expected);
}

TEST_F(TrackerForms, ViewOptionsChangeTheLines) {
    openTracker();
    (void)editor().scrollTo(5);
    tracker.menu().lineNumbersDecimal->trigger();
    const size_t cursorLine = size_t(editor().state().cursorScreenLine);
    EXPECT_EQ(view()->picture().lines[cursorLine].numberText, "  05  ");
    tracker.menu().layout2->trigger();
    EXPECT_EQ(view()->picture().lines[cursorLine].channelText.substr(4, 2), "..");
}

}  // namespace
}  // namespace ym::gui
