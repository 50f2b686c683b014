// The tracker's edit commands through the window: undo and redo with their
// menu items, the block commands' questions, and starting afresh.
#include <QLineEdit>
#include <array>

#include "gui/tracker/editor_panel.h"
#include "gui/tracker_test_rig.h"
#include "gui/tracker/tracker_transport.h"

namespace ym::gui {
namespace {

class TrackerEditMenu : public TrackerRig {
protected:
    // Score Edit on and a note typed on each of rows 0..n-1.
    void typeNotes(int n) {
        if (!editor().state().editMode) type(Qt::Key_Backspace);
        for (int i = 0; i < n; ++i) type(Qt::Key_Q);
    }
    std::vector<ScoreRow> rows(uint32_t count) {
        std::vector<ScoreRow> out;
        for (uint32_t r = 0; r < count; ++r) out.push_back(studio.score().row(r));
        return out;
    }
    void expectItem(const QAction* item, bool enabled, const char* text) {
        EXPECT_EQ(item->isEnabled(), enabled) << text;
        EXPECT_EQ(item->text(), QString::fromLatin1(text));
    }
};

TEST_F(TrackerEditMenu, CtrlZTakesATypedNoteBackAndCtrlYPutsItBack) {
    openTracker();
    const TrackerMenu& m = tracker.menu();
    expectItem(m.undo, false, "Undo");
    expectItem(m.redo, false, "Redo");
    typeNotes(1);
    const uint8_t note = cell(0, 0).note;
    ASSERT_NE(note, 0);
    expectItem(m.undo, true, "Undo Note");
    expectItem(m.redo, false, "Redo");

    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 0).note, 0);
    EXPECT_EQ(editor().state().cursorRow, 0);
    EXPECT_EQ(tracker.scoreScrollBar()->value(), 0);
    expectItem(m.undo, false, "Undo");
    expectItem(m.redo, true, "Redo Note");

    type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell(0, 0).note, note);
    EXPECT_EQ(editor().state().cursorRow, 1);
    expectItem(m.undo, true, "Undo Note");
    expectItem(m.redo, false, "Redo");
    // With nothing to redo the key does nothing (and enters no note).
    type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell(1, 0).note, 0);
    EXPECT_EQ(editor().history().undoCount(), 1u);
}

// A block marked and looping after an edit stays marked and looping through
// the edit's Ctrl+Z and Ctrl+Y.
TEST_F(TrackerEditMenu, UndoKeepsABlockMarkedAndPlayedSince) {
    openTracker();
    typeNotes(8);
    type(Qt::Key_Insert, Qt::ControlModifier);  // a row inserted at row 8: the score grows
    ASSERT_EQ(studio.score().scoreLength, 65u);
    // Rows 2..4 marked and played as a loop (Alt+F1).
    for (int i = 0; i < 6; ++i) type(Qt::Key_Up);
    type(Qt::Key_B, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) type(Qt::Key_Down);
    type(Qt::Key_E, Qt::ControlModifier);
    type(Qt::Key_F1, Qt::AltModifier);
    ASSERT_EQ(studio.playback().playState(), PlayState::Playing);
    const auto places = [this] {
        const ScoreEditorState& st = editor().state();
        return std::array<int, 5>{int(st.markState), st.markBegin, st.markEnd, int(studio.score().playFromRow.load()),
                                  int(studio.score().playToRow.load())};
    };
    const std::array<int, 5> looping{int(MarkState::Complete), 2, 4, 2, 5};
    ASSERT_EQ(places(), looping);
    for (int i = 0; i < 3; ++i) type(Qt::Key_Z, Qt::ControlModifier);  // the row and two notes
    EXPECT_EQ(studio.score().scoreLength, 64u);
    EXPECT_EQ(cell(6, 0).note, 0);
    EXPECT_EQ(places(), looping);
    EXPECT_EQ(tracker.editorPanel()->valueText(EditorPanel::Row::Block), QStringLiteral(":  Mark Set   "));
    for (int i = 0; i < 3; ++i) type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(studio.score().scoreLength, 65u);
    EXPECT_EQ(places(), looping);
    EXPECT_EQ(studio.playback().playState(), PlayState::Playing);
}

// A title typed into its box is one step: "Hello" then Ctrl+Z gives back
// the title before it, not "Hell". Each box's typing is a step of its own.
TEST_F(TrackerEditMenu, ATitleTypedIntoItsBoxIsOneStep) {
    openTracker();
    QLineEdit* song = tracker.songNameBox();
    QTest::mouseClick(song, Qt::LeftButton);
    QTest::keyClicks(song, QStringLiteral("Hello"));
    expectItem(tracker.menu().undo, true, "Undo Titles");
    EXPECT_EQ(editor().history().undoCount(), 1u);
    QTest::keyClick(song, Qt::Key_Return);
    ASSERT_TRUE(view()->hasFocus());
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(studio.score().songName, "");
    EXPECT_EQ(song->text(), QString());
    expectItem(tracker.menu().redo, true, "Redo Titles");
    type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(studio.score().songName, "Hello");
    EXPECT_EQ(song->text(), QStringLiteral("Hello"));

    // The composer's box, then straight into the converter's: two more steps.
    QTest::mouseClick(tracker.composerBox(), Qt::LeftButton);
    QTest::keyClicks(tracker.composerBox(), QStringLiteral("Me"));
    QTest::mouseClick(tracker.converterBox(), Qt::LeftButton);
    QTest::keyClicks(tracker.converterBox(), QStringLiteral("Conv"));
    QTest::keyClick(tracker.converterBox(), Qt::Key_Return);
    EXPECT_EQ(editor().history().undoCount(), 3u);
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tracker.converterBox()->text(), QString());
    EXPECT_EQ(tracker.composerBox()->text(), QStringLiteral("Me"));
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tracker.composerBox()->text(), QString());
    EXPECT_EQ(song->text(), QStringLiteral("Hello"));
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(song->text(), QString());
    EXPECT_EQ(studio.score().songName, "");
    expectItem(tracker.menu().undo, false, "Undo");

    // The menu's Undo while the box still has the keys: the box shows the
    // title the undo left, and typing on starts from it.
    QTest::mouseClick(song, Qt::LeftButton);
    QTest::keyClicks(song, QStringLiteral("Tune"));
    tracker.menu().undo->trigger();
    EXPECT_EQ(studio.score().songName, "");
    EXPECT_EQ(song->text(), QString());
    QTest::keyClicks(song, QStringLiteral("X"));
    EXPECT_EQ(studio.score().songName, "X");
    QTest::keyClick(song, Qt::Key_Backspace);
    QTest::keyClick(song, Qt::Key_Return);
    expectItem(tracker.menu().undo, false, "Undo");

    // Ctrl+Z inside the box is the box's own undo of its typing: the title
    // goes back with it, and the typing leaves no step.
    QTest::mouseClick(song, Qt::LeftButton);
    QTest::keyClicks(song, QStringLiteral("Hi"));
    QTest::keyClick(song, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(song->text(), QString());
    EXPECT_EQ(studio.score().songName, "");
    expectItem(tracker.menu().undo, false, "Undo");
}

TEST_F(TrackerEditMenu, DeleteMarkAsksFirstAndNoChangesNothing) {
    openTracker();
    typeNotes(10);
    // The block is rows 4..7.
    for (int i = 0; i < 6; ++i) type(Qt::Key_Up);
    type(Qt::Key_B, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i) type(Qt::Key_Down);
    type(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(editor().state().markState, MarkState::Complete);
    const std::vector<ScoreRow> before = rows(64);
    const size_t steps = editor().history().undoCount();

    struct Case {
        const char* what;
        Qt::KeyboardModifiers mods;
        bool answer;
        uint32_t length;
    };
    const Case cases[] = {
        {"Ctrl+Alt+F6 answered No", Qt::ControlModifier | Qt::AltModifier, false, 64},
        {"its second binding, Shift+Alt+F6, answered Yes", Qt::ShiftModifier | Qt::AltModifier, true, 60},
    };
    for (const Case& c : cases) {
        prompt.questions.clear();
        prompt.answers = {c.answer};
        type(Qt::Key_F6, c.mods);
        ASSERT_EQ(prompt.questions.size(), 1u) << c.what;
        EXPECT_EQ(prompt.questions[0], "Delete Mark                ") << c.what;
        EXPECT_EQ(studio.score().scoreLength, c.length) << c.what;
        EXPECT_EQ(tracker.scoreScrollBar()->maximum(), int(c.length)) << c.what;
    }
    // No left everything as it was; Yes took rows 4..7 out and put the cursor on row 4.
    EXPECT_EQ(editor().state().cursorRow, 4);
    EXPECT_EQ(editor().state().markState, MarkState::None);
    EXPECT_EQ(studio.score().row(4), before[8]);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    expectItem(tracker.menu().undo, true, "Undo Delete Mark");
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(64), before);
}

TEST_F(TrackerEditMenu, StartingAfreshLeavesSixtyFourEmptyRowsAndNoHistory) {
    openTracker();
    files.paths.push_back(QStringLiteral(YM_SOURCE_DIR "/data/Instruments Bank/Startup.bnk"));
    type(Qt::Key_F10);  // a bank with names, answered Yes
    ASSERT_FALSE(studio.bank().instrumentNames[1].empty());

    struct Case {
        const char* what;
        Qt::KeyboardModifiers mods;
        const char* question;
        bool bankCleared;
    };
    const Case cases[] = {
        {"New Score, F7", {}, "Clear Score                 ", false},
        {"Clear All, Shift+Alt+F7", Qt::ShiftModifier | Qt::AltModifier, "Clear Score and Instrument Bank      ", true},
    };
    for (const Case& c : cases) {
        typeNotes(20);
        type(Qt::Key_F4, Qt::AltModifier);
        QTest::mouseClick(tracker.songNameBox(), Qt::LeftButton);
        QTest::keyClicks(tracker.songNameBox(), QStringLiteral("Song"));
        expectItem(tracker.menu().undo, true, "Undo Titles");  // at once, not only on the next tick
        QTest::keyClick(tracker.songNameBox(), Qt::Key_Return);
        type(Qt::Key_F1);
        ASSERT_EQ(studio.playback().playState(), PlayState::Playing) << c.what;
        ASSERT_TRUE(tracker.menu().undo->isEnabled()) << c.what;

        // The typed rows are not saved: the save question comes first,
        // answered No (drop them), then the command's own.
        prompt.questions.clear();
        prompt.choices = {Answer::No};
        prompt.answers = {true};
        type(Qt::Key_F7, c.mods);
        ASSERT_EQ(prompt.questions.size(), 2u) << c.what;
        EXPECT_EQ(prompt.questions[0], unsavedWorkQuestion(true, false)) << c.what;
        EXPECT_EQ(prompt.questions[1], c.question) << c.what;
        EXPECT_EQ(studio.score().scoreLength, 64u) << c.what;
        EXPECT_EQ(rows(64 + 16 + 1), std::vector<ScoreRow>(64 + 16 + 1)) << c.what;
        EXPECT_EQ(editor().state().cursorRow, 0) << c.what;
        EXPECT_EQ(editor().history().undoCount() + editor().history().redoCount(), 0u) << c.what;
        expectItem(tracker.menu().undo, false, "Undo");
        expectItem(tracker.menu().redo, false, "Redo");
        EXPECT_EQ(studio.playback().playState(), PlayState::Stopped) << c.what;
        EXPECT_TRUE(tracker.transport()->button(TrackerTransport::Button::Stop)->isChecked()) << c.what;
        EXPECT_FALSE(tracker.transport()->button(TrackerTransport::Button::Play)->isChecked()) << c.what;
        EXPECT_TRUE(tracker.songNameBox()->text().isEmpty()) << c.what;
        EXPECT_EQ(tracker.scoreScrollBar()->maximum(), 64) << c.what;
        EXPECT_EQ(studio.bank().instrumentNames[1].empty(), c.bankCleared) << c.what;
        EXPECT_EQ(tracker.instrumentNameBox()->text().isEmpty(), c.bankCleared) << c.what;
        EXPECT_TRUE(view()->hasFocus()) << c.what;
    }
}

TEST_F(TrackerEditMenu, InsertMarkCopiesTheBlockToTheCursor) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_Q);
    type(Qt::Key_W);
    // The block is rows 0..1; the cursor goes to row 4.
    type(Qt::Key_Up);
    type(Qt::Key_Up);
    type(Qt::Key_B, Qt::ControlModifier);
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    type(Qt::Key_E, Qt::ControlModifier);
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    const std::vector<ScoreRow> before = rows(4);
    type(Qt::Key_F6);
    EXPECT_EQ(studio.score().scoreLength, 66u);
    EXPECT_EQ(tracker.scoreScrollBar()->maximum(), 66);
    EXPECT_EQ(rows(6), (std::vector<ScoreRow>{before[0], before[1], before[2], before[3], before[0], before[1]}));
    expectItem(tracker.menu().undo, true, "Undo Insert Mark");
    // With the cursor inside the block nothing happens.
    type(Qt::Key_Up);
    type(Qt::Key_Up);
    type(Qt::Key_Up);
    ASSERT_EQ(editor().state().cursorRow, 1);
    type(Qt::Key_F6);
    EXPECT_EQ(studio.score().scoreLength, 66u);
}

TEST_F(TrackerEditMenu, BankCommandsCopyAndDeleteTheCurrentInstrument) {
    openTracker();
    files.paths.push_back(QStringLiteral(YM_SOURCE_DIR "/data/Instruments Bank/Startup.bnk"));
    type(Qt::Key_F10);
    const std::string first = studio.bank().instrumentNames[1];
    ASSERT_FALSE(first.empty());
    // F5 takes instrument 1, Ctrl+Down goes to 2, F5 copies onto it.
    type(Qt::Key_F5);
    EXPECT_TRUE(editor().state().copyInstrumentMode);
    type(Qt::Key_Down, Qt::ControlModifier);
    type(Qt::Key_F5);
    EXPECT_FALSE(editor().state().copyInstrumentMode);
    ASSERT_EQ(editor().state().currentInstrument, 2);
    EXPECT_EQ(studio.bank().instrumentNames[2], first);
    EXPECT_EQ(studio.bank().record(2), studio.bank().record(1));
    EXPECT_EQ(tracker.instrumentNameBox()->text(), QString::fromStdString(first));

    struct Case {
        const char* what;
        Qt::KeyboardModifiers mods;
        bool answer;
        bool deleted;
    };
    const Case cases[] = {
        {"Alt+F5 answered No", Qt::AltModifier, false, false},
        {"its second binding, Shift+Alt+F5, answered Yes", Qt::ShiftModifier | Qt::AltModifier, true, true},
    };
    for (const Case& c : cases) {
        prompt.questions.clear();
        prompt.answers = {c.answer};
        type(Qt::Key_F5, c.mods);
        ASSERT_EQ(prompt.questions.size(), 1u) << c.what;
        EXPECT_EQ(prompt.questions[0], "Delete Instrument          ") << c.what;
        EXPECT_EQ(studio.bank().instrumentNames[2].empty(), c.deleted) << c.what;
        EXPECT_EQ(tracker.instrumentNameBox()->text().isEmpty(), c.deleted) << c.what;
    }
    EXPECT_EQ(studio.bank().record(2), InstrumentRecord{});
    expectItem(tracker.menu().undo, true, "Undo Delete Instrument");
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tracker.instrumentNameBox()->text(), QString::fromStdString(first));
}

}  // namespace
}  // namespace ym::gui
