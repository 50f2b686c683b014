// The start-up tune taken away (the splash closed) while the tracker shows
// it: the four name boxes empty on the next tick, and the first Save All
// opens the save dialog with no name in it.
#include <QLineEdit>

#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

using TrackerStartupUndo = TrackerRig;

TEST_F(TrackerStartupUndo, NameBoxesEmptyAndTheFirstSaveAllAsksForAName) {
    const std::string startup = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    AnswerYesPrompt yes;
    ASSERT_TRUE(studio.openStartFile(startup, yes).ok);
    openTracker();
    tracker.showTick(studio.snapshot(), QString(), QString());
    ASSERT_FALSE(tracker.songNameBox()->text().isEmpty());
    ASSERT_FALSE(tracker.instrumentNameBox()->text().trimmed().isEmpty());

    ASSERT_TRUE(studio.undoStartupScore());
    tracker.showTick(studio.snapshot(), QString(), QString());
    for (const QLineEdit* box :
         {tracker.songNameBox(), tracker.composerBox(), tracker.converterBox(), tracker.instrumentNameBox()})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();

    // Score Edit, a note, Save All (Ctrl+F12): the dialog, proposing nothing.
    type(Qt::Key_Backspace);
    type(Qt::Key_Z);
    ASSERT_NE(cell(0, 0).note, 0);
    type(Qt::Key_F12, Qt::ControlModifier);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].caption, QStringLiteral("Save Score "));
    EXPECT_EQ(files.requests[0].fileName, QString());
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(studio.score().scoreChanged) << "the dialog was cancelled: nothing saved";
}

}  // namespace
}  // namespace ym::gui
