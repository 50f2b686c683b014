// Where the keyboard goes around the tracker's menus and questions: a
// closing menu gives it back to the score, a popup that takes it releases
// the held notes, and the tracker's message boxes are the tracker's. (Under a
// window manager the same is tested in the real program, tests/app.)
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <vector>

#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

using TrackerFocus = TrackerRig;

// The menus on the bar, by their titles.
std::vector<QMenu*> barMenus(TrackerWindow& tracker) {
    std::vector<QMenu*> menus;
    for (QAction* a : tracker.menuBar()->actions())
        if (a->menu()) menus.push_back(a->menu());
    return menus;
}

void clickTitle(TrackerWindow& tracker, QMenu* menu) {
    QMenuBar* bar = tracker.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
}

TEST_F(TrackerFocus, EscOnAMenuGivesTheKeysBackToTheScore) {
    openTracker();
    type(Qt::Key_Backspace);  // Score Edit on
    const std::vector<QMenu*> menus = barMenus(tracker);
    ASSERT_EQ(menus.size(), 6u);  // File, Edit, View, Run, Options, Help
    uint32_t row = 0;
    for (QMenu* menu : menus) {
        SCOPED_TRACE(menu->title().toStdString());
        clickTitle(tracker, menu);
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), view());
        EXPECT_EQ(tracker.menuBar()->activeAction(), nullptr);
        // Down moves the cursor and opens no menu again; Z enters its note.
        type(Qt::Key_Down);
        ++row;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(editor().state().cursorRow, int(row));
        type(Qt::Key_Z);
        EXPECT_EQ(cell(row, 0).note, 37);
        ++row;
    }
}

TEST_F(TrackerFocus, AMenuTakingTheKeysReleasesHeldNotes) {
    openTracker();
    press(Qt::Key_Z);  // Score Edit off: an audition
    ASSERT_EQ(editor().state().heldKeys[0], 'Z');
    QMenu* file = barMenus(tracker).front();
    clickTitle(tracker, file);
    ASSERT_TRUE(file->isVisible());
    EXPECT_EQ(editor().state().heldKeys[0], 0);
    EXPECT_EQ(studio.player().auditionRow.cell[0].note, 253);
    // Its key-up goes to the menu; the key is not left held for the next press.
    QTest::keyRelease(file, Qt::Key_Z);
    QTest::keyClick(file, Qt::Key_Escape);
    press(Qt::Key_Z);
    EXPECT_EQ(editor().state().heldKeys[0], 'Z');
    release(Qt::Key_Z);
    EXPECT_EQ(editor().state().heldKeys[0], 0);
}

// The program's own message boxes, not a scripted prompt.
class TrackerQuestions : public TrackerRig {
protected:
    void SetUp() override {
        tracker.setScreenSizeSource([] { return QSize(1280, 1024); });
        tracker.setHeldModifiersSource([] { return Qt::KeyboardModifiers(); });
        main.attachSettings(settings);
        main.attachTracker(&tracker);
        tracker.setFileChooser(files);
        keepTrackerFilesIn(studio, dir.path());
    }
    // Answers every message box the next command raises (the save question
    // for the changed score, then the command's own) with `button`, noting
    // the windows they belong to.
    void answerBoxesOfNextCommand(QMessageBox::StandardButton button) {
        owners_.clear();
        answerer_ = std::make_unique<QTimer>();
        QObject::connect(answerer_.get(), &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            owners_.push_back(box->parentWidget() ? box->parentWidget()->window() : nullptr);
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        answerer_->start(0);
    }
    void stopAnswering() { answerer_.reset(); }
    std::unique_ptr<QTimer> answerer_;
    std::vector<QWidget*> owners_;
};

TEST_F(TrackerQuestions, AreTheTrackersAndLeaveTheKeysWithTheScore) {
    openTracker();
    type(Qt::Key_Backspace);
    // A block for Delete Mark: rows 0 and 1.
    type(Qt::Key_B, Qt::ControlModifier);
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    type(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(editor().state().markState, MarkState::Complete);
    struct Question {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Question questions[] = {
        {"New Score", Qt::Key_F7, {}},
        {"Clear All", Qt::Key_F7, Qt::ShiftModifier | Qt::AltModifier},
        {"Delete Mark", Qt::Key_F6, Qt::ShiftModifier | Qt::AltModifier},
        {"Delete Instrument", Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier},
        {"Load Instrument Bank", Qt::Key_F10, {}},
    };
    uint32_t row = editor().state().cursorRow;
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        answerBoxesOfNextCommand(QMessageBox::No);
        type(q.key, q.mods);
        stopAnswering();
        QApplication::processEvents();  // the activation that came back
        ASSERT_FALSE(owners_.empty());
        for (QWidget* owner : owners_) EXPECT_EQ(owner, &tracker);
        EXPECT_EQ(QApplication::focusWidget(), view());
        type(Qt::Key_Z);
        EXPECT_EQ(cell(row, 0).note, 37);
        ++row;
    }
}

}  // namespace
}  // namespace ym::gui
