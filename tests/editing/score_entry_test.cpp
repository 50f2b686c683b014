// The score editor's keyboard: dispatch, note entry, audition and release.
#include <gtest/gtest.h>

#include "editing/score_editor_rig.h"

namespace ym {
namespace {

// Only the consumed flag is checked here, and a key that comes back unconsumed is left to whoever
// else handles it. The effects of the taken keys are covered by the tests below.
TEST(ScoreKeyDispatch, WhichKeysAreConsumed) {
    struct Case {
        const char* name;
        int key;
        int mods;
        bool editMode;
        bool consumed;
    };
    // The order of modifiers matters more than the key in the Q rows: Q is taken with Alt, Ctrl or
    // Ctrl+Alt, but not with Shift+Ctrl or with all three. Without modifiers the note table
    // decides: Z has a note and is taken in both modes, while 1 has none and is passed on.
    const Case cases[] = {
        {"Alt alone", vk::alt, altMod, false, true},
        {"Alt+F4 inserts a bar, never closes", vk::f4, altMod, false, true},
        {"any Alt key", 'Q', altMod, false, true},
        {"any Ctrl key", 'Q', ctrlMod, false, true},
        {"Left plain", vk::left, noMod, false, true},
        {"Right with all three", vk::right, shiftMod | altMod | ctrlMod, false, true},
        {"Left with Shift+Ctrl", vk::left, shiftMod | ctrlMod, false, true},
        {"Up is the view's", vk::up, noMod, false, false},
        {"Home is the view's", vk::home, noMod, false, false},
        {"End is the view's", vk::end, noMod, false, false},
        {"PgUp", vk::pageUp, noMod, false, true},
        {"Shift+PgDn", vk::pageDown, shiftMod, false, true},
        {"Shift+Enter without edit mode", vk::enter, shiftMod, false, true},
        {"Ctrl+Alt+Up", vk::up, altMod | ctrlMod, false, true},
        {"Ctrl+Alt+Q", 'Q', altMod | ctrlMod, false, true},
        {"Shift+Ctrl+Q", 'Q', shiftMod | ctrlMod, false, false},
        {"all three, Q", 'Q', shiftMod | altMod | ctrlMod, false, false},
        {"keypad digit", vk::numpad0 + 3, noMod, true, false},
        {"keypad plus without Alt", vk::numpadPlus, noMod, true, false},
        {"note key, audition", 'Z', noMod, false, true},
        {"note key without a note", '1', noMod, false, false},
        {"note entry", 'Z', noMod, true, true},
        {"F1", 112, noMod, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps held keys, cursor and modes from leaking into the next
        // one.
        EditorRig r;
        if (c.editMode) r.editOn();
        // The helper's default is a focused score, so every case here runs with focus.
        EXPECT_EQ(r.down(c.key, c.mods).consumed, c.consumed);
        (void)r.up(c.key, c.mods);
    }
}

TEST(ScoreKeyDispatch, ModifierSetsChooseTheEffect) {
    // Z (note 1) with each modifier set, in edit mode on channel A of row 4.
    struct Case {
        const char* name;
        int mods;
        uint8_t note;   // what row 4 holds afterwards
        int cursorRow;  // where the cursor is afterwards
        bool fastForward;
    };
    // Z is note 1 and a new editor stands at octave 3, so an entry stores 1 + 3 * 12 = 37. A 0
    // means the cell stayed empty. Shift suppresses only the advance, and it still enters the note
    // when Alt is added.
    const Case cases[] = {
        {"plain enters and advances", noMod, 37, 5, false},
        {"Shift enters without advancing", shiftMod, 37, 4, false},
        {"Shift+Alt enters without advancing", shiftMod | altMod, 37, 4, false},
        {"Alt does nothing with Z", altMod, 0, 4, false},
        {"Ctrl does nothing with Z", ctrlMod, 0, 4, false},
        {"Shift+Ctrl only fast-forwards", shiftMod | ctrlMod, 0, 4, true},
        {"Ctrl+Alt does nothing", altMod | ctrlMod, 0, 4, false},
        {"all three do nothing", shiftMod | altMod | ctrlMod, 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        r.at(4, 0);
        (void)r.down('Z', c.mods);
        EXPECT_EQ(r.cell(4, 0).note, c.note);
        // The plain key moves from row 4 to row 5 because the key jump starts at 1.
        EXPECT_EQ(r.ed.state().cursorRow, c.cursorRow);
        EXPECT_EQ(r.ed.fastForward(), c.fastForward);
    }
}

TEST(ScoreKeyDispatch, CtrlAltUpAndDownCentreTheScore) {
    EditorRig r;
    // The screen line is set back to 3 for each key, so the second key cannot pass on the 15 left
    // by the first.
    for (int key : {vk::up, vk::down}) {
        (void)r.ed.setScreenLine(3);
        EXPECT_TRUE(r.down(key, altMod | ctrlMod).changes & changeScreenLine) << key;
        EXPECT_EQ(r.ed.state().cursorScreenLine, 15) << key;
    }
    // The result is a set of change bits, and 0 reports that the chord did nothing.
    EXPECT_EQ(r.down(vk::pageUp, altMod | ctrlMod).changes, 0u);
    EXPECT_EQ(r.ed.state().cursorRow, 0);
}

// The modifiers that come with a key-up decide, not the key that is released: Q going up with
// Shift+Ctrl still down leaves fast-forward on, and the first key-up without that pair ends it.
TEST(ScoreKeyDispatch, FastForwardLastsUntilAKeyUpWithOtherModifiers) {
    EditorRig r;
    (void)r.down(vk::shift, shiftMod | ctrlMod);
    EXPECT_TRUE(r.ed.fastForward());
    (void)r.up('Q', shiftMod | ctrlMod);
    EXPECT_TRUE(r.ed.fastForward());
    (void)r.up(vk::shift, ctrlMod);
    EXPECT_FALSE(r.ed.fastForward());
}

TEST(ScoreKeyDispatch, CoarseStepFollowsTheModifiers) {
    struct Case {
        int mods;
        // The coarse step after the key-down, then after a key-up that still carries the same
        // modifiers.
        int down, up;
    };
    // Ctrl gives step 1 and a key-up with Ctrl still set keeps it. Alt alone gives 2, but its
    // key-up goes back to 0 even with Alt set. With both, Ctrl wins: 1 and 1.
    const Case cases[] = {{noMod, 0, 0}, {ctrlMod, 1, 1}, {altMod, 2, 0}, {altMod | ctrlMod, 1, 1}, {shiftMod, 0, 0}};
    for (const Case& c : cases) {
        EditorRig r;
        (void)r.down(vk::numpad0, c.mods);
        EXPECT_EQ(r.ed.state().coarseStep, c.down) << c.mods;
        (void)r.up(vk::numpad0, c.mods);
        EXPECT_EQ(r.ed.state().coarseStep, c.up) << c.mods;
    }
}

// Edit mode is on, so without the name box Z would write to row 0. Left would show as well, since
// the column before 0 in the column table is 37.
TEST(ScoreKeyDispatch, NothingWhileANameBoxHasTheKeys) {
    EditorRig r;
    r.editOn();
    (void)r.ed.setTextEditing(true);
    EXPECT_FALSE(r.down('Z').consumed);
    EXPECT_FALSE(r.down(vk::left).consumed);
    EXPECT_EQ(r.cell(0, 0).note, 0);
    EXPECT_EQ(r.ed.state().cursorColumn, 0);
}

// Follows one key through its whole life: the first key-down writes the score and the audition
// row, repeats are swallowed, and the real key-up changes the audition row alone.
TEST(NoteEntry, HeldZEntersOnceAndItsReleaseWritesOnlyRel) {
    EditorRig r;
    r.editOn();
    (void)r.down('Z');
    // The fields are note, instrument, effect and the two parameters. Instrument 1 is the one
    // selected in a new editor.
    EXPECT_EQ(r.cell(0, 0), (ScoreCell{37, 1, 0, 0, 0}));
    EXPECT_EQ(noteName(r.cell(0, 0).note), "C-3");
    EXPECT_EQ(r.audition(0).note, 37);
    EXPECT_EQ(r.audition(0).instrument, 1);
    EXPECT_TRUE(r.score.scoreChanged.load());
    EXPECT_EQ(r.ed.state().cursorRow, 1);
    for (int i = 0; i < 5; ++i) (void)r.repeat('Z');
    EXPECT_EQ(r.ed.state().cursorRow, 1) << "auto-repeat enters nothing";
    EXPECT_EQ(r.cell(1, 0).note, 0);
    // The auto-repeat's key-up is no release.
    (void)scoreKeyUp(r.ed, EditorRig::input('Z', noMod, true));
    EXPECT_EQ(r.audition(0).note, 37);
    // The release re-triggers nothing: only the note byte changes.
    r.player.buzzerShape = 9;
    // Instrument 4 differs from the 1 in the audition cell, so a release that started the note
    // afresh could be noticed here.
    r.player.channel[0].curInstrument = 4;
    (void)r.up('Z');
    EXPECT_EQ(r.audition(0).note, noteRelease);
    EXPECT_EQ(r.audition(0).instrument, 1);
    EXPECT_EQ(r.player.buzzerShape, 9);
    EXPECT_EQ(r.player.channel[0].curInstrument, 4);
    // A 0 marks the channel as free for the next key.
    EXPECT_EQ(r.ed.state().heldKeys[0], 0);
}

TEST(NoteEntry, KeysAndWhatTheyWrite) {
    struct Case {
        const char* name;
        int key;
        int column;
        int octave;
        ScoreCell written;  // in the cursor channel
        int channel;
    };
    // The stored note is the key's note plus 12 per octave: P is 29, so octaves 0, 3 and 6 give
    // 29, 65 and 101, and comma is 13 + 12 = 25 at octave 1. Space and minus store fixed codes
    // that ignore the octave and carry instrument 0.
    const Case cases[] = {
        {"P", 'P', 0, 3, {65, 1, 0, 0, 0}, 0},
        {"P at octave 0", 'P', 0, 0, {29, 1, 0, 0, 0}, 0},
        {"highest key at octave 6", 'P', 0, 6, {101, 1, 0, 0, 0}, 0},
        {"space is Rel without instrument", vk::space, 13, 3, {253, 0, 0, 0, 0}, 1},
        {"minus is STP without instrument", vk::minus, 26, 3, {250, 0, 0, 0, 0}, 2},
        {"0 is no note key", '0', 0, 3, {0, 0, 0, 0, 0}, 0},
        {"1 has no note", '1', 0, 3, {0, 0, 0, 0, 0}, 0},
        {"comma on B", vk::comma, 14, 1, {25, 1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        (void)r.ed.changeOctave(c.octave - 3);
        r.at(2, c.column);
        (void)r.down(c.key);
        EXPECT_EQ(r.cell(2, c.channel), c.written);
        // An expected note of 0 doubles as "nothing entered", and then the cursor and the changed
        // flag must stay as they were.
        const bool entered = c.written.note != 0;
        EXPECT_EQ(r.ed.state().cursorRow, entered ? 3 : 2);
        EXPECT_EQ(r.score.scoreChanged.load(), entered);
        if (entered) {
            // The audition channel is kept as a byte offset into the row, at five bytes a cell:
            // channel 2 is 10, not 2.
            EXPECT_EQ(r.ed.state().auditionChannel, 5 * c.channel);
            EXPECT_EQ(r.audition(c.channel).note, c.written.note);
        }
    }
}

// The cursor may stand one past the last row, so each command that writes must check the row
// before it touches a cell. At the largest length a missing check would reach outside the score.
TEST(NoteEntry, NothingHappensOnTheEndLine) {
    // Length 64 and the largest score: the End line is no row, and row 40960 does not exist.
    for (uint32_t length : {64u, maxScoreRows}) {
        SCOPED_TRACE(length);
        EditorRig r;
        r.setLength(length);
        // Cleared after the length is set, so that a change seen at the end can come only from the
        // keys below.
        r.score.scoreChanged = false;
        r.editOn();
        r.at(int(length), 0);
        // Without this the test would prove nothing: a cursor held back at the last row would make
        // the keys valid edits.
        ASSERT_EQ(r.ed.state().cursorRow, int(length));
        const ScoreRow lastBefore = r.score.row(length - 1);
        const ScoreRow auditionBefore = r.player.auditionRow;
        (void)r.down('Z');
        (void)r.down(vk::del);
        (void)r.down(vk::enter, altMod);
        // Column 4 takes hex digits for the instrument, so this tries a different write path than
        // the note column did.
        r.at(int(length), 4);
        (void)r.down('7');
        // Column 7 is channel A's command column, where T would set an effect, and Shift+Enter and
        // Enter would fill or recall one.
        r.at(int(length), 7);
        (void)r.down('T');
        (void)r.down(vk::enter, shiftMod);
        (void)r.down(vk::enter);
        EXPECT_FALSE(r.score.scoreChanged.load());
        EXPECT_EQ(r.score.row(length - 1), lastBefore);
        EXPECT_EQ(r.ed.state().cursorRow, int(length));
        EXPECT_EQ(r.player.auditionRow, auditionBefore);
    }
}

TEST(NoteEntry, WhenTheCursorAdvances) {
    struct Case {
        const char* name;
        int keyJump;
        bool stepMode, follow, playing, focused;
        int rowAfter;  // from row 10
    };
    // Follow and playing must both be true to hold the cursor, and either one alone still
    // advances. Step mode holds it by itself. A key jump of 0 also leaves it on row 10.
    const Case cases[] = {
        {"key jump 1", 1, false, false, false, true, 11},
        {"key jump 4", 4, false, false, false, true, 14},
        {"key jump 0", 0, false, false, false, true, 10},
        {"step mode", 1, true, false, false, true, 10},
        {"follow while playing", 1, false, true, true, true, 10},
        {"follow while stopped", 1, false, true, false, true, 11},
        {"playing without follow", 1, false, false, true, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        (void)r.ed.changeKeyJump(c.keyJump - 1);
        if (c.stepMode) (void)r.ed.toggleStepMode();
        if (c.follow) (void)r.ed.toggleScoreFollow();
        r.at(10, 0);
        if (c.playing) r.studio->scoreCommand(ScoreCommand::PlayFromCursor);
        (void)r.down('Z', noMod, c.focused);
        // The note is written in every case; the settings decide only whether the cursor moves on.
        EXPECT_EQ(r.cell(10, 0).note, 37);
        EXPECT_EQ(r.ed.state().cursorRow, c.rowAfter);
    }
}

// The jump is 1 + 7 = 8, so row 60 would lead to 68. The cursor stops at 64, the End line of a
// 64-row score.
TEST(NoteEntry, KeyJumpStopsOnTheEndLine) {
    EditorRig r;
    r.editOn();
    (void)r.ed.changeKeyJump(7);
    r.at(60, 0);
    (void)r.down('Z');
    EXPECT_EQ(r.ed.state().cursorRow, 64);
}

// Writing needs edit mode and focus together. Each pass lacks one of the two, and the note is then
// only sounded.
TEST(Audition, WithoutEditModeOrFocusTheScoreIsNotTouched) {
    for (bool editMode : {false, true}) {
        EditorRig r;
        if (editMode) r.editOn();
        (void)r.down('Z', noMod, /*focused=*/!editMode);  // edit mode on: the score has no focus
        EXPECT_EQ(r.cell(0, 0).note, 0) << editMode;
        EXPECT_EQ(r.audition(0).note, 37) << editMode;
        EXPECT_EQ(r.ed.state().cursorRow, 0);
        EXPECT_FALSE(r.score.scoreChanged.load());
    }
}

// Outside edit mode each new key takes the first free channel and is remembered there, so that its
// key-up finds the channel to release. Notes in octave 3 are the key's note + 36.
TEST(Audition, FourKeysShareThreeChannels) {
    EditorRig r;
    (void)r.ed.selectInstrument(9);
    (void)r.down('Z');
    (void)r.down('X');
    (void)r.down('C');
    // The slot number is the channel and the value is the key held on it.
    EXPECT_EQ(r.ed.state().heldKeys, (std::array<int, 3>{'Z', 'X', 'C'}));
    EXPECT_EQ(r.audition(0), (ScoreCell{37, 9, 0, 0, 0}));
    EXPECT_EQ(r.audition(1).note, 39);
    EXPECT_EQ(r.audition(2).note, 41);
    (void)r.down('V');  // the fourth: on the last channel used, not held
    // V replaces C's note on channel 2, but C stays in the held slot. That is why V's key-up below
    // finds nothing to release.
    EXPECT_EQ(r.audition(2).note, 42);
    EXPECT_EQ(r.ed.state().auditionChannel, 10);
    (void)r.up('V');
    EXPECT_EQ(r.audition(2).note, 42) << "an unheld key releases nothing";
    (void)r.up('X');
    EXPECT_EQ(r.audition(1).note, noteRelease);
    EXPECT_EQ(r.audition(0).note, 37);
    (void)r.down('B');  // the freed channel B is the first free one
    // X's release emptied slot 1, so B goes there although channel 2 was the last one used.
    EXPECT_EQ(r.ed.state().heldKeys[1], 'B');
    EXPECT_EQ(r.audition(1).note, 44);
}

// Space is still down when minus arrives, so minus lands on channel 1: these codes occupy a
// channel like any other key.
TEST(Audition, SpaceAndMinusSoundWithoutInstrument) {
    EditorRig r;
    (void)r.down(vk::space);
    EXPECT_EQ(r.audition(0), (ScoreCell{253, 0, 0, 0, 0}));
    (void)r.down(vk::minus);
    EXPECT_EQ(r.audition(1), (ScoreCell{250, 0, 0, 0, 0}));
}

// After the keys are lost no key-up will come, so held notes, fast-forward and the coarse step all
// have to end here or they would hang.
TEST(Audition, LosingTheKeysReleasesEveryHeldNote) {
    EditorRig r;
    // Starting from an empty audition row lets the check on channel 2 tell "not written" from a
    // leftover note.
    r.player.auditionRow = ScoreRow{};
    (void)r.down('Z');
    (void)r.down('X');
    (void)r.down(vk::shift, shiftMod | ctrlMod);
    ASSERT_TRUE(r.ed.fastForward());
    // Ctrl in the same key-down also set the coarse step, which gives the call below a second
    // thing to undo.
    ASSERT_EQ(r.ed.state().coarseStep, 1);
    (void)scoreKeysLost(r.ed);
    EXPECT_EQ(r.audition(0).note, noteRelease);
    EXPECT_EQ(r.audition(1).note, noteRelease);
    EXPECT_EQ(r.audition(2).note, 0) << "a free channel gets nothing";
    EXPECT_EQ(r.ed.state().heldKeys, (std::array<int, 3>{}));
    EXPECT_FALSE(r.ed.fastForward());
    EXPECT_EQ(r.ed.state().coarseStep, 0);
    // A name box taking the keys does the same.
    (void)r.down('C');
    (void)r.ed.setTextEditing(true);
    EXPECT_EQ(r.audition(0).note, noteRelease);
    EXPECT_EQ(r.ed.state().heldKeys[0], 0);
}

// The two keys trade places before the note lookup: the Z key enters Y's note 22 and the Y key
// enters Z's note 1, each plus 36 for octave 3.
TEST(Audition, GermanKeyboardSwapsYAndZOnDownAndUp) {
    EditorRig r;
    r.editOn();
    (void)r.ed.setGermanKeyboard(true);
    (void)r.down(vk::keyZ);
    EXPECT_EQ(r.cell(0, 0).note, 22 + 36);
    (void)r.down(vk::keyY);
    EXPECT_EQ(r.cell(1, 0).note, 1 + 36);
    EXPECT_EQ(r.ed.state().heldKeys[0], vk::keyZ) << "held as the key it stands for";
    (void)r.up(vk::keyY);
    // The key-up has to be swapped like the key-down. Unswapped, it would look for Y while the
    // slot holds Z, and the note would hang.
    EXPECT_EQ(r.ed.state().heldKeys[0], 0);
    EXPECT_EQ(r.audition(0).note, noteRelease);
}

// In step mode a move copies the row under the cursor into the audition row before the cursor
// leaves it. The fixture fills its rows with differing cells, so the copy shows which row was
// played.
TEST(StepMode, MovingPlaysTheRowBeingLeftOnlyFromAScoreRow) {
    EditorRig r;
    r.fillFixture(64);
    (void)r.ed.toggleStepMode();
    r.at(5, 0);
    // The move from row 0 to row 5 played row 0.
    EXPECT_EQ(r.player.auditionRow, r.score.row(0));
    (void)r.down(vk::pageDown);
    EXPECT_EQ(r.player.auditionRow, r.score.row(5));
    (void)r.ed.scrollTo(64);
    // Page down took the cursor 16 rows on, from 5 to 21, so 21 is the row left by this scroll.
    EXPECT_EQ(r.player.auditionRow, r.score.row(21));
    // Row 21 would otherwise still be in the audition row and look like something just played.
    r.player.auditionRow = ScoreRow{};
    (void)r.ed.scrollTo(63);  // leaving the End line plays nothing
    EXPECT_EQ(r.player.auditionRow, ScoreRow{});
    // Entries do not advance in step mode.
    r.editOn();
    r.at(3, 0);
    (void)r.down('Z');
    EXPECT_EQ(r.ed.state().cursorRow, 3);
}

}  // namespace
}  // namespace ym
