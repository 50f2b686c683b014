// The score editor's marks, blocks, row insertion and deletion, truncation,
// the editing parameters and the editor panel's texts.
#include <gtest/gtest.h>

#include "editing/score_editor_rig.h"

namespace ym {
namespace {

// A copy of the editor's mark taken at one moment, so a whole mark compares in one check. The end
// is the last row inside the block, not the row after it. It is signed because Ctrl+E on row 0
// leaves it at -1.
struct Mark {
    MarkState state;
    int begin, end;
    bool operator==(const Mark&) const = default;
};

Mark markOf(const ScoreEditor& ed) { return {ed.state().markState, ed.state().markBegin, ed.state().markEnd}; }

// Writes the mark straight into the editor state instead of pressing keys, which lets a case start
// from marks such as a begun one with a stale end of 40. The score's play range is not set here,
// so a test that needs one sets it itself.
void setMark(EditorRig& r, Mark m) {
    ScoreEditorState& st = StudioProbe::editorState(*r.studio);
    st.markState = m.state;
    st.markBegin = m.begin;
    st.markEnd = m.end;
}

constexpr MarkState none = MarkState::None, begun = MarkState::Begun, complete = MarkState::Complete;

// Ctrl+B puts the begin on the cursor row, Ctrl+E the end on the row above it. A complete block
// survives Ctrl+B only while its begin is not below its end. Ctrl+E completes a block only with
// the cursor below the begin. Clearing changes the state but leaves the moved numbers in place, so
// they mean nothing without the state.
TEST(Marks, CtrlBAndCtrlE) {
    struct Case {
        const char* name;
        int key;
        Mark before;
        int row;
        Mark after;
    };
    // Ctrl+E on row 9 with the begin at 5 gives the end 9 - 1 = 8. On row 5 it gives 4, which lies
    // above the begin, so the state falls to none. Ctrl+B pulls an end of 100 back to 63, the last
    // row of the rig's 64.
    const Case cases[] = {
        {"B from nothing begins", vk::keyB, {none, 0, 0}, 5, {begun, 5, 0}},
        {"B again moves the begin", vk::keyB, {begun, 5, 0}, 8, {begun, 8, 0}},
        {"B inside a block moves its begin", vk::keyB, {complete, 2, 10}, 4, {complete, 4, 10}},
        {"B below a block clears it", vk::keyB, {complete, 2, 10}, 12, {none, 12, 10}},
        {"B on a block's end keeps the state", vk::keyB, {complete, 2, 10}, 10, {complete, 10, 10}},
        {"B holds the end inside the score", vk::keyB, {begun, 5, 100}, 8, {begun, 8, 63}},
        {"E below the begin sets the block", vk::keyE, {begun, 5, 0}, 9, {complete, 5, 8}},
        {"E from nothing below the begin", vk::keyE, {none, 0, 0}, 3, {complete, 0, 2}},
        {"E on the begin clears", vk::keyE, {begun, 5, 0}, 5, {none, 5, 4}},
        {"E above the begin clears", vk::keyE, {complete, 5, 9}, 2, {none, 5, 1}},
        {"E below, whatever a stale end says", vk::keyE, {begun, 5, 40}, 9, {complete, 5, 8}},
        {"E moves a block's end up", vk::keyE, {complete, 5, 20}, 9, {complete, 5, 8}},
        {"E on row 0 ends above the score", vk::keyE, {none, 0, 0}, 0, {none, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        setMark(r, c.before);
        r.at(c.row, 0);
        EXPECT_TRUE(r.down(c.key, ctrlMod).consumed);
        EXPECT_EQ(markOf(r.ed), c.after);
    }
}

// One button goes through begin, end and clear. A second press that is not below the begin drops
// the mark without touching its numbers, where Ctrl+E would have stored a new end. The third
// press, reached only from a complete block, also resets both numbers to 0.
TEST(Marks, BlockButtonThreePresses) {
    struct Case {
        const char* name;
        int firstRow, secondRow;
        Mark afterFirst, afterSecond;
    };
    // The last two cases both finish with 0 and 0: a one-row block on row 0 and a cleared mark
    // differ in the state alone.
    const Case cases[] = {
        {"a block", 4, 9, {begun, 4, 0}, {complete, 4, 8}},
        {"second press on the begin clears", 4, 4, {begun, 4, 0}, {none, 4, 0}},
        {"second press above the begin clears", 4, 2, {begun, 4, 0}, {none, 4, 0}},
        {"row 0 twice clears", 0, 0, {begun, 0, 0}, {none, 0, 0}},
        {"from row 0 down", 0, 1, {begun, 0, 0}, {complete, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.at(c.firstRow, 0);
        (void)r.ed.blockButton();
        EXPECT_EQ(markOf(r.ed), c.afterFirst);
        EXPECT_EQ(r.ed.blockText(), ":  Begin Set  ");
        r.at(c.secondRow, 0);
        (void)r.ed.blockButton();
        EXPECT_EQ(markOf(r.ed), c.afterSecond);
        if (c.afterSecond.state == complete) {
            EXPECT_EQ(r.ed.blockText(), ":  Mark Set   ");
            (void)r.ed.blockButton();
            EXPECT_EQ(markOf(r.ed), (Mark{none, 0, 0}));
        }
        // Both ways of clearing arrive here: a second press on or above the begin, and the third
        // press after a complete block.
        EXPECT_EQ(r.ed.blockText(), ":  OFF          ");
    }
}

// Transposing moves each note in the block by one and wraps round within 1 to 107. An empty cell
// and the values 250, 253 and 254 are not shifted, so they come through either key unchanged.
TEST(Transpose, AltKeypadPlusAndMinusOnTheBlock) {
    struct Case {
        uint8_t before;
        uint8_t up, down;
    };
    // Up from 107 gives 1 and down from 1 gives 107; 50 becomes 51 or 49.
    const Case cases[] = {
        {107, 1, 106}, {1, 2, 107}, {50, 51, 49}, {0, 0, 0}, {250, 250, 250}, {253, 253, 253}, {254, 254, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        for (int dir : {+1, -1}) {
            // A fresh rig for each direction, so that down starts from the original note and not
            // from the result of up.
            EditorRig r;
            r.cell(3, 0).note = c.before;
            r.cell(3, 2).note = c.before;
            r.cell(6, 0).note = c.before;  // outside the block
            // Channel 2 holds the same note in the same block row as channel 0, so only the mute
            // can explain a different result.
            r.studio->setChannelMuted(2, true);
            setMark(r, {complete, 2, 4});
            EXPECT_TRUE(r.down(dir > 0 ? vk::numpadPlus : vk::numpadMinus, altMod).consumed);
            EXPECT_EQ(r.cell(3, 0).note, dir > 0 ? c.up : c.down);
            EXPECT_EQ(r.cell(3, 2).note, c.before) << "a muted channel is left alone";
            EXPECT_EQ(r.cell(6, 0).note, c.before);
        }
    }
    EditorRig r;
    r.cell(3, 0).note = 5;
    setMark(r, {begun, 2, 4});
    (void)r.down(vk::numpadPlus, altMod);
    EXPECT_EQ(r.cell(3, 0).note, 5) << "only a complete block";
}

TEST(Rows, DeleteAndInsertWithMutes) {
    // The fixture's notes say which row a cell came from.
    struct Case {
        const char* name;
        int key;
        int mutedChannel;  // -1 none
        uint32_t lengthAfter;
        uint8_t aAt5, bAt5;  // channel A and B notes in row 5 afterwards
    };
    // Fixture row r holds note r + 1, so row 5 starts with 6. Deleting it brings up the 7 of row
    // 6, inserting leaves an empty 0. A muted channel keeps its 6. Deletion with a muted channel
    // keeps the length at 64, as that channel still has all its rows, while insertion grows the
    // score either way.
    const Case cases[] = {
        {"delete", vk::del, -1, 63, 7, 7},
        {"delete with B muted keeps B and the length", vk::del, 1, 64, 7, 6},
        {"insert", vk::insert, -1, 65, 0, 0},
        {"insert with B muted still grows", vk::insert, 1, 65, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.fillFixture(64);
        r.editOn();
        if (c.mutedChannel >= 0) r.studio->setChannelMuted(c.mutedChannel, true);
        r.at(5, 0);
        const KeyOutcome out = r.down(c.key, ctrlMod);
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);
        EXPECT_EQ(r.cell(5, 0).note, c.aAt5);
        EXPECT_EQ(r.cell(5, 1).note, c.bAt5);
        EXPECT_TRUE(r.score.scoreChanged.load());
        // The length flag has to follow the real length: deleting with B muted edits cells but
        // must not report a new length.
        EXPECT_EQ((out.changes & changeLength) != 0, c.lengthAfter != 64);
        if (c.key == vk::insert) {
            EXPECT_EQ(r.cell(6, 0).note, 6) << "row 5 moved down";
        }
    }
}

// With every channel muted the keys must not even flag the score as changed. At the limits,
// insertion stops at maxScoreRows and deletion at one row; only truncation reaches an empty score.
TEST(Rows, AllMutedDoesNothingAndTheLimitsHold) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    for (int c = 0; c < 3; ++c) r.studio->setChannelMuted(c, true);
    (void)r.down(vk::del, ctrlMod);
    (void)r.down(vk::insert, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, 64u);
    EXPECT_FALSE(r.score.scoreChanged.load());
    for (int c = 0; c < 3; ++c) r.studio->setChannelMuted(c, false);
    r.setLength(maxScoreRows);
    r.at(10, 0);
    (void)r.down(vk::insert, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, maxScoreRows);
    r.setLength(1);
    r.at(0, 0);
    (void)r.down(vk::del, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, 1u);
    // Without edit mode neither acts.
    (void)r.ed.toggleEditMode();
    (void)r.down(vk::insert, ctrlMod);
    // Insertion is the telling key here, since a one-row score has room to grow and deletion would
    // be refused even in edit mode.
    EXPECT_EQ(r.score.scoreLength, 1u);
}

// The End line is the row numbered scoreLength, one below the last real row. Insertion there adds
// an empty row without moving any other.
TEST(Rows, OnTheEndLineInsertAppendsAndDeleteDropsTheLastRow) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.at(64, 0);
    (void)r.down(vk::insert, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, 65u);
    EXPECT_EQ(r.score.row(64), ScoreRow{});
    EXPECT_EQ(r.cell(63, 0).note, 64);
    r.at(65, 0);
    (void)r.down(vk::del, ctrlMod);
    (void)r.down(vk::del, ctrlMod);
    // Two deletions take 65 rows to 63. The cursor has to move up with the End line after the
    // first, or the second would start below the score.
    EXPECT_EQ(r.score.scoreLength, 63u);
    EXPECT_EQ(r.ed.state().cursorRow, 63);
    EXPECT_EQ(r.cell(62, 0).note, 63);
}

TEST(Rows, MarksAndThePlayRangeFollowDeletionAndInsertion) {
    // The block 10..20 plays (range 10..20, play row 15) in a 64-row score.
    struct Case {
        const char* name;
        int key, row;
        Mark before, after;
        uint32_t playFrom, playTo, playRow;
    };
    // Deleting row 12 shortens the block to 10..19 and moves the play row from 15 to 14, so the
    // same music plays on. Inserting on row 10 pushes the whole block down to 11..21, because the
    // new row goes in above the cursor's row. Changes below the block and the play row leave all
    // of them alone.
    const Case cases[] = {
        {"delete inside", vk::del, 12, {complete, 10, 20}, {complete, 10, 19}, 10, 20, 14},
        {"delete above", vk::del, 3, {complete, 10, 20}, {complete, 9, 19}, 9, 20, 14},
        {"delete below", vk::del, 30, {complete, 10, 20}, {complete, 10, 20}, 10, 21, 15},
        // The block's rows are all gone: the whole score plays on.
        {"delete the only row of a block", vk::del, 10, {complete, 10, 10}, {none, 10, 9}, 0, 63, 14},
        {"insert inside", vk::insert, 12, {complete, 10, 20}, {complete, 10, 21}, 10, 22, 16},
        {"insert on the begin", vk::insert, 10, {complete, 10, 20}, {complete, 11, 21}, 11, 22, 16},
        {"insert below", vk::insert, 30, {complete, 10, 20}, {complete, 10, 20}, 10, 21, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        setMark(r, c.before);
        r.score.playFromRow = 10;
        // The play range ends one row after the mark's last row: a block ending on 20 is stored as
        // 21.
        r.score.playToRow = uint32_t(c.before.end + 1);
        r.score.playRow = 15;
        r.at(c.row, 0);
        (void)r.down(c.key, ctrlMod);
        EXPECT_EQ(markOf(r.ed), c.after);
        EXPECT_EQ(r.score.playFromRow.load(), c.playFrom);
        EXPECT_EQ(r.score.playToRow.load(), c.playTo);
        EXPECT_EQ(r.score.playRow.load(), c.playRow);
    }
}

TEST(Rows, AWholeScoreLoopStaysTheWholeScore) {
    // Deleting or inserting rows while the whole score loops never turns it into a block loop.
    for (int key : {vk::del, vk::insert}) {
        SCOPED_TRACE(key);
        EditorRig r;
        r.editOn();
        // A complete block is marked but is not what plays. The range must stay 0 to the new
        // length, 63 after deletion and 65 after insertion, and not be taken from the mark.
        setMark(r, {complete, 10, 20});
        r.score.playFromRow = 0;
        r.score.playToRow = 64;
        r.at(12, 0);
        (void)r.down(key, ctrlMod);
        EXPECT_EQ(r.score.playFromRow.load(), 0u);
        EXPECT_EQ(r.score.playToRow.load(), r.score.scoreLength);
    }
}

// The cursor's row becomes the new length, so that row and all below it go. A block that is cut
// through ends on the last row left: with the cursor on 15, 10..20 becomes 10..14. One wholly
// below the cut is reset.
TEST(Truncate, CtrlEndCutsTheScoreAtTheCursor) {
    struct Case {
        const char* name;
        int row;
        Mark before, after;
    };
    const Case cases[] = {
        {"to an empty score", 0, {none, 0, 0}, {none, 0, 0}},
        {"through a block", 15, {complete, 10, 20}, {complete, 10, 14}},
        {"above a block", 5, {complete, 10, 20}, {none, 0, 0}},
        {"below a block", 30, {complete, 10, 20}, {complete, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.fillFixture(64);
        r.editOn();
        setMark(r, c.before);
        r.at(c.row, 0);
        EXPECT_NE(r.down(vk::end, ctrlMod).changes & changeLength, 0u);
        EXPECT_EQ(r.score.scoreLength, uint32_t(c.row));
        // Cut rows must be emptied, not just left beyond the length, so the first and last of the
        // old ones are read back.
        EXPECT_EQ(r.score.row(uint32_t(c.row)), ScoreRow{});
        EXPECT_EQ(r.score.row(63), ScoreRow{});
        // Row 0 has no row above it, and 0 - 1 as an unsigned row would be a huge index.
        if (c.row > 0) {
            EXPECT_EQ(r.cell(uint32_t(c.row - 1), 0).note, c.row);
        }
        EXPECT_EQ(markOf(r.ed), c.after);
        EXPECT_LE(r.score.playToRow.load(), uint32_t(c.row));
        EXPECT_EQ(r.ed.state().cursorRow, c.row);
    }
}

TEST(Truncate, AnEmptyScorePlaysOnWithoutReadingPastItsEnd) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.studio->enterTracker();
    r.at(20, 0);
    // Playback starts on row 20 and runs for ten frames before the cut, so the score shrinks to
    // nothing under a player already at work.
    r.studio->scoreCommand(ScoreCommand::PlayFromCursor);
    r.frames(10);
    r.at(0, 0);
    (void)r.down(vk::end, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, 0u);
    r.frames(50);
    EXPECT_EQ(r.score.playToRow.load(), 0u);
    EXPECT_EQ(r.ed.state().cursorRow, 0);
}

TEST(Rows, ACursorLeftBelowAShorterScoreWorksFromTheEndLine) {
    // The largest score's End line, then a load of a short score.
    for (int key : {vk::insert, vk::del, vk::end}) {
        SCOPED_TRACE(key);
        EditorRig r;
        r.editOn();
        r.setLength(maxScoreRows);
        r.at(int(maxScoreRows), 0);
        r.fillFixture(64);
        r.setLength(64);
        // This checks the premise: shortening the score leaves the cursor where it was. Were it
        // already moved, the keys below would have nothing to correct.
        ASSERT_EQ(r.ed.state().cursorRow, int(maxScoreRows));
        EXPECT_NE(r.down(key, ctrlMod).changes & changeCursorRow, 0u);
        EXPECT_LE(r.ed.state().cursorRow, int(r.score.scoreLength));
    }
}

TEST(InstrumentName, StoredForTheCurrentInstrumentAtMost32Characters) {
    EditorRig r;
    (void)r.ed.selectInstrument(3);
    // Read before the store, to show that the 40 characters given for instrument 3 leave
    // instrument 2's name as it was.
    const std::string neighbour = r.studio->bank().instrumentNames[2];
    EXPECT_EQ(r.ed.storeInstrumentName(std::string(40, 'x')), changeInstrument | changeFocusScore);
    EXPECT_EQ(r.ed.instrumentName(), std::string(32, 'x'));
    EXPECT_EQ(r.studio->bank().instrumentNames[3], std::string(32, 'x'));
    EXPECT_EQ(r.studio->bank().instrumentNames[2], neighbour);
}

// Colours go by the order in which blocks are made, while the list is sorted by row. The block
// 20..30 comes first and takes palette entry 0; 2..5 takes entry 1 yet stands in front.
TEST(ColourBlock, AppendsInOrderAndRefusesOverlaps) {
    EditorRig r;
    setMark(r, {complete, 20, 30});
    (void)r.down(vk::keyC, ctrlMod);
    setMark(r, {complete, 2, 5});
    (void)r.down(vk::keyC, ctrlMod);
    ASSERT_EQ(r.ed.state().cueList.size(), 2u);
    EXPECT_EQ(r.ed.state().cueList[0].begin, 2) << "moved in front";
    EXPECT_EQ(r.ed.state().cueList[0].colour, cuePalette[1]);
    EXPECT_EQ(r.ed.state().rowColours[25], cuePalette[0]);
    EXPECT_EQ(r.ed.state().rowColours[3], cuePalette[1]);
    EXPECT_EQ(r.ed.state().rowColours[10], defaultRowColour);
    // The three refusals overlap 20..30 at its end, at its begin and entirely.
    for (Mark refused : {Mark{complete, 25, 40}, Mark{complete, 10, 22}, Mark{complete, 20, 30}}) {
        setMark(r, refused);
        (void)r.down(vk::keyC, ctrlMod);
        EXPECT_EQ(r.ed.state().cueList.size(), 2u) << refused.begin;
    }
    (void)r.ed.clearCues();
    EXPECT_TRUE(r.ed.state().cueList.empty());
    EXPECT_EQ(r.ed.state().rowColours[25], defaultRowColour);
}

TEST(Parameters, LimitsAndTheScoreChangedFlag) {
    struct Case {
        const char* name;
        // A pointer to the member function lets one loop drive all six parameters through the same
        // checks.
        EditorChanges (ScoreEditor::*change)(int);
        int delta;
        bool marksScore;
    };
    // Each delta is large enough to hit the limit in one call, so repeating it must report no
    // change. Key jump and octave only steer note entry and leave the score unmarked.
    const Case cases[] = {
        {"bar size", &ScoreEditor::changeBarSize, 200, true},
        {"row highlight", &ScoreEditor::changeRowHighlight, -200, true},
        {"sound speed", &ScoreEditor::changeSoundSpeed, -200, true},
        {"tempo", &ScoreEditor::changeTempo, 300, true},
        {"key jump", &ScoreEditor::changeKeyJump, 100, false},
        {"octave", &ScoreEditor::changeOctave, -9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.score.scoreChanged = false;
        EXPECT_NE((r.ed.*c.change)(c.delta), 0u);
        EXPECT_EQ(r.score.scoreChanged.load(), c.marksScore);
        r.score.scoreChanged = false;
        EXPECT_EQ((r.ed.*c.change)(c.delta), 0u) << "at the limit nothing changes";
        EXPECT_FALSE(r.score.scoreChanged.load());
    }
}

TEST(Parameters, AltKeysAndTheirLimits) {
    EditorRig r;
    // Five presses from octave 3 would give 8, but the octave stops at 6.
    for (int i = 0; i < 5; ++i) (void)r.down(vk::up, altMod);
    EXPECT_EQ(r.ed.state().entryOctave, 6);
    (void)r.down(vk::left, altMod);
    (void)r.down(vk::left, altMod);
    // The key jump starts at 1, so the second press finds it at 0 and must not take it below.
    EXPECT_EQ(r.ed.state().keyJump, 0);
    (void)r.down(vk::pageUp, altMod);
    EXPECT_EQ(r.score.barSize, 15u);
    EXPECT_NE(r.down(vk::digit2, altMod).changes & changeChannelHeader, 0u);
    EXPECT_TRUE(r.ed.channelMuted(1));
    (void)r.down(vk::scrollLock, altMod);
    EXPECT_TRUE(r.ed.instrumentFollow());
    (void)r.down(vk::scrollLock);
    EXPECT_TRUE(r.ed.state().scoreFollow);
    (void)r.down(vk::backspace);
    EXPECT_TRUE(r.ed.state().editMode);
}

TEST(Parameters, TitlesMarkTheScoreOnlyWhenChanged) {
    EditorRig r;
    r.score.scoreChanged = false;
    // The rig's titles are already empty, so storing empty ones is no change.
    EXPECT_EQ(r.ed.setTitles("", "", ""), 0u);
    EXPECT_FALSE(r.score.scoreChanged.load());
    EXPECT_EQ(r.ed.setTitles("Song", "", ""), changeTitles);
    EXPECT_TRUE(r.score.scoreChanged.load());
    EXPECT_EQ(r.score.songName, "Song");
}

TEST(PanelTexts, ValuesAsTheEditorPanelShowsThem) {
    EditorRig r;
    EXPECT_EQ(r.ed.editModeText(), ":  OFF ");
    (void)r.ed.toggleEditMode();
    EXPECT_EQ(r.ed.editModeText(), ":  ON  ");
    EXPECT_EQ(r.ed.scoreFollowText(), ":  OFF ");
    EXPECT_EQ(r.ed.instrumentFollowText(), ":  OFF ");
    struct Case {
        EditorChanges (ScoreEditor::*change)(int);
        int delta;
        std::string (ScoreEditor::*text)() const;
        const char* expected;
    };
    // The cases share one editor and build on each other, so their order matters: the bar size
    // runs 16, 6, 126, 46. A delta of 0 shows the starting value. Bar size is padded to three
    // digits and key jump to two, while a row highlight of 0 reads OFF.
    const Case cases[] = {
        {&ScoreEditor::changeBarSize, 0, &ScoreEditor::barSizeText, ":  016"},
        {&ScoreEditor::changeBarSize, -10, &ScoreEditor::barSizeText, ":  006"},
        {&ScoreEditor::changeBarSize, 120, &ScoreEditor::barSizeText, ":  126"},
        {&ScoreEditor::changeBarSize, -80, &ScoreEditor::barSizeText, ":  046"},
        {&ScoreEditor::changeKeyJump, 0, &ScoreEditor::keyJumpText, ":  01"},
        {&ScoreEditor::changeKeyJump, 20, &ScoreEditor::keyJumpText, ":  21"},
        {&ScoreEditor::changeRowHighlight, 0, &ScoreEditor::rowHighlightText, ":  4    "},
        {&ScoreEditor::changeRowHighlight, -4, &ScoreEditor::rowHighlightText, ":  OFF  "},
        {&ScoreEditor::changeRowHighlight, 12, &ScoreEditor::rowHighlightText, ":  12    "},
        {&ScoreEditor::changeOctave, 0, &ScoreEditor::octaveText, ":  3"},
        {&ScoreEditor::changeSoundSpeed, 0, &ScoreEditor::soundSpeedText, "x  6"},
        {&ScoreEditor::changeSoundSpeed, -4, &ScoreEditor::soundSpeedText, "x  2"},
        {&ScoreEditor::changeTempo, 0, &ScoreEditor::tempoText, ":  4     "},
        {&ScoreEditor::changeTempo, 251, &ScoreEditor::tempoText, ":  255     "},
    };
    for (const Case& c : cases) {
        (void)(r.ed.*c.change)(c.delta);
        EXPECT_EQ((r.ed.*c.text)(), c.expected);
    }
}

TEST(ScoreFollow, PlayCommandsReadAndMoveTheEditorsCursor) {
    EditorRig r;
    r.fillFixture(64);
    r.at(12, 0);
    r.studio->scoreCommand(ScoreCommand::PlayFromCursor);
    EXPECT_EQ(r.score.playRow.load(), 12u);
    r.frames(40);
    // Taken before the stop command, so the cursor is compared with the row that was playing when
    // it was given.
    const uint32_t playRow = r.score.playRow.load();
    r.studio->scoreCommand(ScoreCommand::StopJumpToPosition);
    EXPECT_EQ(r.ed.state().cursorRow, int(playRow));
}

}  // namespace
}  // namespace ym
