// The Edit and File menus' block and bank commands: Insert Bar, Insert Mark,
// Delete Mark, Copy Instruments, Delete Instrument, New Score, Clear All, and
// the one editor reset every arriving score goes through.
#include <gtest/gtest.h>

#include <optional>

#include "editing/score_editor_rig.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

// Each test builds a fresh EditorRig, fills the score with rows whose note tells their number,
// sets a mark, a cursor or mutes, and runs one command on its ScoreEditor. The notes then show
// which old row ended up where, while the mark, the length, the play rows, scoreChanged and the
// undo state show the side effects. Commands that ask first get a ScriptedPrompt, which gives a
// fixed answer and records the questions. The closing tests bring a used editor to the point where
// its score is replaced by several routes and expect the same clean state after each.
constexpr MarkState none = MarkState::None, complete = MarkState::Complete;

// Gives 1 to 100 and never 0, so a fixture row can't be mistaken for an emptied one: row 16 has
// note 17, row 63 has note 64. Rows 100 apart share a note, which matters when picking rows to
// compare.
uint8_t noteOfRow(int r) { return uint8_t(r % 100 + 1); }

// Begin and end are both part of the block: 2 to 5 is four rows. The play range differs, as its
// end is the first row no longer played.
struct Mark {
    MarkState state;
    int begin, end;
    bool operator==(const Mark&) const = default;
};
Mark markOf(const ScoreEditor& ed) { return {ed.state().markState, ed.state().markBegin, ed.state().markEnd}; }

// ---------------------------------------------------------------- Insert Bar

TEST(InsertBar, ABarOfEmptyRowsAtTheCursor) {
    EditorRig r;
    r.fillFixture(64);
    // The spare bytes belong to the row's place in the array, not to its contents. Commands that
    // shift rows have to move the cells and leave these bytes where they are.
    r.fillSpareBytes();
    r.at(16, 0);
    EXPECT_NE(r.ed.insertBar() & changeLength, 0u);
    // A bar is 16 rows here: 64 + 16 = 80. Rows 16 to 31 become the empty bar, old row 16 lands on
    // 32 and old row 63 on 79, while row 15 above the cursor is untouched.
    EXPECT_EQ(r.score.scoreLength, 80u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(r.cell(16, c), ScoreCell{});
        EXPECT_EQ(r.cell(31, c), ScoreCell{});
        EXPECT_EQ(r.cell(32, c).note, noteOfRow(16));
        EXPECT_EQ(r.cell(79, c).note, noteOfRow(63));
        EXPECT_EQ(r.cell(15, c).note, noteOfRow(15));
    }
    EXPECT_TRUE(r.spareBytesKept());
    EXPECT_TRUE(r.score.scoreChanged.load());
}

TEST(InsertBar, WithChannelCMutedTheMarksStay) {
    EditorRig r;
    r.fillFixture(64);
    r.setMark(complete, 20, 30);
    // A mark covers whole rows across all three channels. Once one channel stays behind, no single
    // shift is right for the block, so begin and end keep their rows although A and B move.
    r.studio->setChannelMuted(2, true);
    r.at(16, 0);
    (void)r.ed.insertBar();
    EXPECT_EQ(r.score.scoreLength, 80u);
    EXPECT_EQ(r.cell(32, 0).note, noteOfRow(16)) << "A moved";
    EXPECT_EQ(r.cell(32, 1).note, noteOfRow(16)) << "B moved";
    EXPECT_EQ(r.cell(32, 2).note, noteOfRow(32)) << "C stayed";
    // The length is shared by the channels, so it grows to 80 for C too. C has nothing to move
    // into rows 64 to 79, and they must be empty there.
    for (uint32_t row = 64; row < 80; ++row) EXPECT_EQ(r.cell(row, 2), ScoreCell{}) << row;
    EXPECT_EQ(markOf(r.ed), (Mark{complete, 20, 30}));
}

TEST(InsertBar, ABlockBelowTheCursorMovesWhileItPlays) {
    EditorRig r;
    r.fillFixture(64);
    r.studio->enterTracker();
    r.setMark(complete, 30, 40);
    r.studio->scoreCommand(ScoreCommand::PlayFromBeginMark);
    r.frames(5);
    const uint32_t playRow = r.score.playRow.load();
    // The play row has to be inside the block, and so below the cursor, or the shift checked at
    // the end would not apply to it.
    ASSERT_GE(playRow, 30u);
    r.at(16, 0);
    (void)r.ed.insertBar();
    // Everything below the cursor moves by 16: the mark 30 to 40 becomes 46 to 56, and the play
    // range, whose end is exclusive, ends at 57. No frame runs between reading playRow and the
    // last check, so the difference of 16 comes from the insertion alone.
    EXPECT_EQ(markOf(r.ed), (Mark{complete, 46, 56}));
    EXPECT_EQ(r.score.playFromRow.load(), 46u);
    EXPECT_EQ(r.score.playToRow.load(), 57u);
    EXPECT_EQ(r.score.playRow.load(), playRow + 16);
}

TEST(InsertBar, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        uint32_t length;
        bool allMuted;
    };
    // The new length must stay below maxScoreRows. With 16 rows to add, a score of maxScoreRows -
    // 16 would reach the limit exactly and is refused, while maxScoreRows - 17 ends at
    // maxScoreRows - 1 and is accepted after the loop.
    const Case cases[] = {
        {"a bar would reach the array's last row", maxScoreRows - 16, false},
        {"all channels muted", 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.setLength(c.length);
        // Starts from an unchanged score, so that the check below shows whether a refused command
        // wrongly reports a change.
        r.score.scoreChanged = false;
        if (c.allMuted) r.muteOnly({true, true, true});
        r.at(10, 0);
        (void)r.ed.insertBar();
        EXPECT_EQ(r.score.scoreLength, c.length);
        EXPECT_FALSE(r.score.scoreChanged.load());
        EXPECT_FALSE(r.ed.canUndo());
    }
    EditorRig r;
    r.setLength(maxScoreRows - 17);
    (void)r.ed.insertBar();
    EXPECT_EQ(r.score.scoreLength, maxScoreRows - 1) << "one row short of the limit still fits";
}

// ---------------------------------------------------------------- Insert Mark

TEST(InsertMark, CopiesTheBlockToTheCursor) {
    struct Case {
        const char* name;
        Mark mark;
        int cursor;
        uint32_t lengthAfter;
        int copyFrom;  // fixture row the copy at the cursor came from
        Mark after;
    };
    // The blocks are four rows long, so an accepted insertion takes 64 rows to 68. A block that
    // starts at or below the cursor is pushed down with its rows: 20 to 23 becomes 24 to 27, and
    // 10 to 13 with the cursor on 10 becomes 14 to 17. A cursor past the block's first row, up to
    // and including its last, would split the block, and the command is refused.
    const Case cases[] = {
        {"block above the cursor", {complete, 2, 5}, 10, 68, 2, {complete, 2, 5}},
        {"block below the cursor", {complete, 20, 23}, 10, 68, 20, {complete, 24, 27}},
        {"block at the cursor", {complete, 10, 13}, 10, 68, 10, {complete, 14, 17}},
        {"on the End line", {complete, 2, 5}, 64, 68, 2, {complete, 2, 5}},
        {"cursor inside the block", {complete, 10, 13}, 12, 64, -1, {complete, 10, 13}},
        {"cursor on the block's last row", {complete, 10, 13}, 13, 64, -1, {complete, 10, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.fillFixture(64);
        r.fillSpareBytes();
        r.setMark(c.mark.state, c.mark.begin, c.mark.end);
        r.at(c.cursor, 0);
        (void)r.ed.insertMark();
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);
        EXPECT_EQ(markOf(r.ed), c.after);
        EXPECT_TRUE(r.spareBytesKept());
        // A copyFrom of -1 stands for a refusal: the length and mark were checked above, and there
        // is no copy to look at.
        if (c.copyFrom < 0) {
            EXPECT_FALSE(r.score.scoreChanged.load());
            continue;
        }
        // The copy must hold the block as it was before the shift. With the block at 20 and the
        // cursor on 10, the source itself moves to 24, yet rows 10 to 13 must read the notes of
        // old rows 20 to 23.
        for (int k = 0; k < 4; ++k)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(r.cell(uint32_t(c.cursor + k), ch).note, noteOfRow(c.copyFrom + k)) << k;
        // With the cursor on the End line there is no old row below it to be pushed down, so this
        // check is left out.
        if (c.cursor < 64) {
            EXPECT_EQ(r.cell(uint32_t(c.cursor + 4), 0).note, noteOfRow(c.cursor)) << "moved down";
        }
    }
}

TEST(InsertMark, WithAMutedChannelTheMarksStay) {
    EditorRig r;
    r.fillFixture(64);
    r.setMark(complete, 20, 23);
    // One muted channel is enough to hold the mark at 20 to 23, although A's copy of those notes
    // has moved down to 24 to 27. The score still grows by four rows, which are empty in B.
    r.studio->setChannelMuted(1, true);
    r.at(10, 0);
    (void)r.ed.insertMark();
    EXPECT_EQ(markOf(r.ed), (Mark{complete, 20, 23}));
    EXPECT_EQ(r.cell(10, 0).note, noteOfRow(20));
    EXPECT_EQ(r.cell(10, 1).note, noteOfRow(10)) << "B is left alone";
    for (uint32_t row = 64; row < 68; ++row) EXPECT_EQ(r.cell(row, 1), ScoreCell{});
}

TEST(InsertMark, NearTheLimitNothingIsWrittenPastTheArray) {
    EditorRig r;
    r.setLength(maxScoreRows - 5);
    r.fillFixture(8);
    r.setMark(complete, 0, 3);
    // The cursor is on the End line, and four more rows bring the length to maxScoreRows - 1, the
    // most this command allows.
    r.at(int(maxScoreRows) - 5, 0);
    (void)r.ed.insertMark();
    EXPECT_EQ(r.score.scoreLength, maxScoreRows - 1);
    EXPECT_EQ(r.cell(maxScoreRows - 5, 0).note, noteOfRow(0));
    // The insertion that fitted has changed the score, so the flag is cleared before the second
    // try. That one would need four rows where one is left, and it must be refused whole, not cut
    // to fit.
    r.score.scoreChanged = false;
    r.at(int(maxScoreRows) - 1, 0);
    (void)r.ed.insertMark();
    EXPECT_EQ(r.score.scoreLength, maxScoreRows - 1) << "refused at the limit";
    EXPECT_FALSE(r.score.scoreChanged.load());
}

// ---------------------------------------------------------------- Delete Mark

TEST(DeleteMark, AsksAndNoChangesNothing) {
    EditorRig r;
    r.fillFixture(64);
    r.setMark(complete, 10, 13);
    ScriptedPrompt no(false);
    // A return of 0 means that no change bit is set, so the caller has nothing to refresh after a
    // No.
    EXPECT_EQ(r.ed.deleteMark(no), 0u);
    ASSERT_EQ(no.questions.size(), 1u);
    // The trailing blanks are part of the question and are compared too.
    EXPECT_EQ(no.questions[0], "Delete Mark                ");
    EXPECT_EQ(r.score.scoreLength, 64u);
    EXPECT_EQ(r.cell(10, 0).note, noteOfRow(10));
    EXPECT_FALSE(r.score.scoreChanged.load());
}

TEST(DeleteMark, YesRemovesTheBlock) {
    EditorRig r;
    r.fillFixture(64);
    r.fillSpareBytes();
    r.setMark(complete, 10, 13);
    r.at(40, 0);
    ScriptedPrompt yes;
    (void)r.ed.deleteMark(yes);
    EXPECT_EQ(r.score.scoreLength, 60u);
    // The cursor goes to the row where the block began, wherever it was before. Old row 14 closes
    // up to row 10 and old row 63 to row 59, and the four rows left over at the end are emptied,
    // so that no old notes lie beyond the new length.
    EXPECT_EQ(r.ed.state().cursorRow, 10);
    EXPECT_EQ(markOf(r.ed), (Mark{none, 0, 0}));
    EXPECT_EQ(r.cell(10, 0).note, noteOfRow(14));
    EXPECT_EQ(r.cell(59, 2).note, noteOfRow(63));
    for (uint32_t row = 60; row < 64; ++row) EXPECT_EQ(r.cell(row, 0), ScoreCell{});
    EXPECT_TRUE(r.spareBytesKept());
    EXPECT_EQ(r.score.playToRow.load(), 60u);
}

TEST(DeleteMark, ThePlayRowInsideABlockAtRowZeroGoesToItsStart) {
    struct Case {
        uint32_t playRow, after;
    };
    // playRow is unsigned, so taking the block's four rows from row 2 would wrap round to a huge
    // number. A play row inside the block therefore goes to the block's start, and one below it
    // moves up: 10 - 4 = 6.
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 0}, Case{10, 6}}) {
        SCOPED_TRACE(c.playRow);
        EditorRig r;
        r.fillFixture(64);
        r.setMark(complete, 0, 3);
        r.setPlayRange(0, 64, c.playRow);
        ScriptedPrompt yes;
        (void)r.ed.deleteMark(yes);
        EXPECT_EQ(r.score.playRow.load(), c.after);
        EXPECT_LT(r.score.playRow.load(), r.score.playToRow.load());
    }
}

TEST(DeleteMark, WithAMutedChannelTheLengthAndMarksStay) {
    EditorRig r;
    r.fillFixture(64);
    r.setMark(complete, 10, 13);
    r.studio->setChannelMuted(0, true);
    ScriptedPrompt yes;
    (void)r.ed.deleteMark(yes);
    // A keeps all its 64 rows, so the score can't get shorter. B closes the gap instead, and its
    // freed rows at the end are emptied, row 63 among them.
    EXPECT_EQ(r.score.scoreLength, 64u);
    EXPECT_EQ(markOf(r.ed), (Mark{complete, 10, 13}));
    EXPECT_EQ(r.cell(10, 0).note, noteOfRow(10));
    EXPECT_EQ(r.cell(10, 1).note, noteOfRow(14));
    EXPECT_EQ(r.cell(63, 1), ScoreCell{});
    // With every channel muted there is nothing to delete, so the command has to give up before it
    // asks.
    r.muteOnly({true, true, true});
    ScriptedPrompt asked;
    EXPECT_EQ(r.ed.deleteMark(asked), 0u);
    EXPECT_TRUE(asked.questions.empty()) << "nothing to ask about with every channel muted";
}

// ---------------------------------------------------------------- instruments

void nameAndFill(EditorRig& r, int n, const std::string& name, uint8_t volume) {
    // All fields but the volume are zero, so a non-zero volume is what tells this record from an
    // empty one.
    InstrumentRecord rec{};
    rec.instVolume = volume;
    testEdits::storeInstrument(*r.studio, n, rec);
    // The name is held in the bank beside the record, so storing the record does not set it.
    // Neither write may leave an undo step, as a later test expects canUndo() to be false after
    // this helper.
    StudioProbe::bank(*r.studio).instrumentNames[size_t(n)] = name;
}

TEST(CopyInstruments, TwoPressesCopyTheSourceOntoTheCurrentInstrument) {
    EditorRig r;
    nameAndFill(r, 3, "Bass", 9);
    (void)r.ed.selectInstrument(3);
    // The first press only remembers instrument 3 as the source and turns the mode on. Ctrl+Down
    // twice then makes 5 the current instrument, and the second press copies 3 onto it and ends
    // the mode.
    EXPECT_NE(r.ed.copyInstruments() & changeInstrument, 0u);
    EXPECT_TRUE(r.ed.state().copyInstrumentMode);
    (void)r.down(vk::down, ctrlMod);
    (void)r.down(vk::down, ctrlMod);
    (void)r.ed.copyInstruments();
    EXPECT_FALSE(r.ed.state().copyInstrumentMode);
    EXPECT_EQ(r.ed.state().currentInstrument, 5);
    EXPECT_EQ(r.studio->bank().record(5), r.studio->bank().record(3));
    EXPECT_EQ(r.studio->bank().instrumentNames[5], "Bass");
}

TEST(CopyInstruments, TwiceWithoutMovingCopiesOntoItselfAndEscEndsTheMode) {
    EditorRig r;
    nameAndFill(r, 1, "Lead", 7);
    const InstrumentRecord before = r.studio->bank().record(1);
    (void)r.ed.copyInstruments();
    (void)r.ed.copyInstruments();
    EXPECT_FALSE(r.ed.state().copyInstrumentMode);
    EXPECT_EQ(r.studio->bank().record(1), before);
    EXPECT_EQ(r.studio->bank().instrumentNames[1], "Lead");
    // Copying an instrument onto itself must not add a step, or the user would have an Undo with
    // no visible effect.
    EXPECT_FALSE(r.ed.canUndo()) << "nothing changed";
    // Esc between the presses: no copy, and the next press starts over.
    (void)r.ed.copyInstruments();
    (void)r.down(vk::down, ctrlMod);
    EXPECT_TRUE(r.down(vk::escape).consumed);
    EXPECT_FALSE(r.ed.state().copyInstrumentMode);
    // Ctrl+Down had moved to instrument 2 before Esc. If Esc had let the copy through, record 2
    // would now equal the source.
    EXPECT_NE(r.studio->bank().record(2), before) << "nothing was copied";
    (void)r.ed.copyInstruments();
    // After Esc a press counts as the first one again, so it takes the current instrument, 2, as
    // the new source.
    EXPECT_EQ(r.ed.state().copySource, 2);
}

TEST(DeleteInstrument, YesEmptiesTheCurrentInstrumentNoKeepsIt) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        EditorRig r;
        nameAndFill(r, 4, "Snare", 12);
        // Held by value, because the record in the bank is emptied when the answer is yes.
        const InstrumentRecord before = r.studio->bank().record(4);
        (void)r.ed.selectInstrument(4);
        ScriptedPrompt prompt(answer);
        (void)r.ed.deleteInstrument(prompt);
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0], "Delete Instrument          ");
        EXPECT_EQ(r.studio->bank().instrumentNames[4], answer ? "" : "Snare");
        EXPECT_EQ(r.studio->bank().record(4), answer ? InstrumentRecord{} : before);
    }
}

// ---------------------------------------------------------------- New Score and Clear All

struct BusyEditor : EditorRig {
    // Gives a non-default value to the things New Score and Clear All have to reset: rows, titles,
    // file name, an instrument, playback, a coloured block and an undo step. The mark has to be
    // set before colourBlock(), which works on the marked rows, and the typed note at the end
    // supplies the undo step.
    BusyEditor() {
        fillFixture(100);
        setLength(100);
        (void)ed.setTitles("Song", "Composer", "Converter");
        studio->trackerFiles().lastScoreName = "tune";
        nameAndFill(*this, 2, "Pad", 5);
        studio->enterTracker();
        studio->scoreCommand(ScoreCommand::PlayFromStart);
        setMark(complete, 4, 8);
        (void)ed.colourBlock();
        at(50, 0);
        editOn();
        (void)down(vk::keyZ);
    }
};

TEST(NewScore, NoKeepsEverything) {
    for (bool clearAll : {false, true}) {
        BusyEditor r;
        ScriptedPrompt no(false);
        EXPECT_EQ(clearAll ? r.ed.clearAll(no) : r.ed.newScore(no), 0u);
        EXPECT_EQ(no.questions.at(0), clearAll ? "Clear Score and Instrument Bank      " : "Clear Score                 ");
        EXPECT_EQ(r.score.scoreLength, 100u);
        EXPECT_EQ(r.score.songName, "Song");
        // The step from the note typed in the set-up must survive a No, just as the score does.
        EXPECT_TRUE(r.ed.canUndo());
    }
}

TEST(NewScore, YesGivesAnEmptyStoppedScoreOf64Rows) {
    for (bool clearAll : {false, true}) {
        SCOPED_TRACE(clearAll ? "Clear All" : "New Score");
        BusyEditor r;
        // Without this, the check for Stopped below would also pass if playback had never begun.
        ASSERT_EQ(r.studio->playback().playState(), PlayState::Playing);
        ScriptedPrompt yes;
        const EditorChanges changes = clearAll ? r.ed.clearAll(yes) : r.ed.newScore(yes);
        EXPECT_NE(changes & changeStopped, 0u);
        EXPECT_NE(changes & changeTitles, 0u);
        EXPECT_EQ(r.studio->playback().playState(), PlayState::Stopped);
        EXPECT_EQ(r.score.scoreLength, 64u);
        EXPECT_EQ(r.score.songName, "");
        EXPECT_EQ(r.score.composerName, "");
        EXPECT_EQ(r.score.converterName, "");
        EXPECT_EQ(r.score.barSize, 16u);
        EXPECT_FALSE(r.score.scoreChanged.load());
        EXPECT_EQ(r.studio->trackerFiles().lastScoreName, "");
        // Goes past the new length of 64 on purpose: the old score had 100 rows, and rows 64 to 99
        // must be emptied as well.
        for (uint32_t row = 0; row < 100; ++row) EXPECT_EQ(r.score.row(row), ScoreRow{}) << row;
        EXPECT_EQ(r.score.playToRow.load(), 64u);
        EXPECT_EQ(r.ed.state().cursorRow, 0);
        EXPECT_EQ(markOf(r.ed), (Mark{none, 0, 0}));
        EXPECT_TRUE(r.ed.state().cueList.empty());
        // Row 5 is inside the block 4 to 8 that BusyEditor coloured.
        EXPECT_EQ(r.ed.state().rowColours[5], defaultRowColour);
        EXPECT_FALSE(r.ed.canUndo());
        // This is where the two commands differ: New Score leaves the instruments alone, Clear All
        // empties them too.
        EXPECT_EQ(r.studio->bank().instrumentNames[2], clearAll ? "" : "Pad");
        EXPECT_EQ(r.studio->bank().record(2).instVolume, clearAll ? 0 : 5);
        // Colouring starts again with the first colour.
        r.setMark(complete, 1, 2);
        (void)r.ed.colourBlock();
        EXPECT_EQ(r.ed.state().cueList.at(0).colour, cuePalette[0]);
    }
}

// ---------------------------------------------------------------- menu shortcuts

TEST(EditMenuKeys, ShortcutsAndTheirSecondBindings) {
    struct Case {
        int key, mods;
        std::optional<EditMenuCommand> command;
    };
    using C = EditMenuCommand;
    // The modifiers have to match as a whole: Alt+F6 is no shortcut, although F6 with Ctrl+Alt or
    // with Shift+Alt is Delete Mark. An empty optional means that the key is not one of this
    // menu's.
    const Case cases[] = {
        {vk::f4, altMod, C::InsertBar},          {vk::f4, shiftMod | altMod, C::InsertBar},
        {vk::f6, noMod, C::InsertMark},          {vk::f6, ctrlMod | altMod, C::DeleteMark},
        {vk::f6, shiftMod | altMod, C::DeleteMark}, {vk::f5, noMod, C::CopyInstruments},
        {vk::f5, altMod, C::DeleteInstrument},   {vk::f5, shiftMod | altMod, C::DeleteInstrument},
        {vk::f7, noMod, C::NewScore},            {vk::f7, altMod, C::ClearAll},
        {vk::f7, shiftMod | altMod, C::ClearAll}, {vk::keyZ, ctrlMod, C::Undo},
        {vk::keyY, ctrlMod, C::Redo},            {vk::f4, noMod, std::nullopt},
        {vk::f6, altMod, std::nullopt},          {vk::keyZ, noMod, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " with " << c.mods);
        EXPECT_EQ(editMenuCommandFor(EditorRig::input(c.key, c.mods)), c.command);
    }
}

TEST(EditMenuKeys, RunTheirCommands) {
    EditorRig r;
    r.fillFixture(64);
    r.at(16, 0);
    ScriptedPrompt no(false);
    EXPECT_TRUE(editMenuKey(r.ed, EditorRig::input(vk::f4, altMod), no).consumed);
    EXPECT_EQ(r.score.scoreLength, 80u);
    EXPECT_TRUE(editMenuKey(r.ed, EditorRig::input(vk::keyZ, ctrlMod), no).consumed);
    EXPECT_EQ(r.score.scoreLength, 64u);
    EXPECT_TRUE(editMenuKey(r.ed, EditorRig::input(vk::keyY, ctrlMod), no).consumed);
    EXPECT_EQ(r.score.scoreLength, 80u);
    EXPECT_TRUE(editMenuKey(r.ed, EditorRig::input(vk::f7, noMod), no).consumed);
    // Being the first recorded question also shows that Insert Bar, Undo and Redo asked nothing.
    // F7 counts as consumed even though the answer was no.
    EXPECT_EQ(no.questions.at(0), "Clear Score                 ");
    EXPECT_FALSE(editMenuKey(r.ed, EditorRig::input('Q', noMod), no).consumed);
    // The key handler alone swallows Alt+F4 without inserting a bar (the menu's shortcut does that).
    EXPECT_TRUE(r.down(vk::f4, altMod).consumed);
    EXPECT_EQ(r.score.scoreLength, 80u);
}

// ---------------------------------------------------------------- the one reset

struct ScoreFiles {
    // Used for a path to a file that is never created, which makes a load fail.
    ymtest::TempDir dir;
    std::string score = YM_SOURCE_DIR "/data/Tracker Score/Startup.sco";
};

// Leaves the editor as a composer would before another score comes.
void dirty(EditorRig& r) {
    r.fillFixture(20);
    r.setMark(complete, 2, 5);
    (void)r.ed.colourBlock();
    r.editOn();
    // Typing the note moves the cursor on by one, so the editor is left on row 11.
    r.at(10, 0);
    (void)r.down(vk::keyZ);
    r.score.scoreChanged = false;  // no question in the way
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_TRUE(r.ed.canUndo());
}

void expectReset(const EditorRig& r) {
    EXPECT_EQ(r.ed.state().cursorRow, 0);
    EXPECT_EQ(r.ed.state().markState, MarkState::None);
    EXPECT_TRUE(r.ed.state().cueList.empty());
    // Row 3 is within the block 2 to 5 that dirty() coloured, so a default colour here shows that
    // the colours were reset.
    EXPECT_EQ(r.ed.state().rowColours[3], defaultRowColour);
    EXPECT_FALSE(r.ed.canUndo());
    EXPECT_FALSE(r.ed.canRedo());
}

TEST(EditorReset, EveryWayAScoreArrivesOrGoes) {
    ScoreFiles files;
    struct Case {
        const char* name;
        // Returns void because gtest's ASSERT macros can be used only in functions that return
        // nothing. The last two cases need no file and ignore the path.
        void (*arrive)(EditorRig&, const std::string&);
    };
    const Case cases[] = {
        {"load", [](EditorRig& r, const std::string& p) {
             ScriptedPrompt no(false);
             ASSERT_TRUE(r.studio->loadScore(p, no).ok);
         }},
        {"start file", [](EditorRig& r, const std::string& p) {
             ScriptedPrompt no(false);
             ASSERT_TRUE(r.studio->openStartFile(p, no).ok);
         }},
        {"command line score", [](EditorRig& r, const std::string& p) {
             ScriptedPrompt no(false);
             ASSERT_TRUE(r.studio->startScore(p, "", no).ok);
         }},
        {"playlist entry", [](EditorRig& r, const std::string& p) {
             ScriptedPrompt no(false);
             ASSERT_TRUE(r.studio->playlist().addFiles({p}, no).ok);
             ASSERT_TRUE(r.studio->playEntry(0, no).ok);
         }},
        {"start-up tune taken away", [](EditorRig& r, const std::string&) { r.studio->undoStartupScore(); }},
        {"score cleared", [](EditorRig& r, const std::string&) { testEdits::clearScore(*r.studio); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        dirty(r);
        c.arrive(r, files.score);
        expectReset(r);
    }
}

TEST(EditorReset, AFailedLoadKeepsTheEditorAsItWas) {
    ScoreFiles files;
    EditorRig r;
    dirty(r);
    ScriptedPrompt no(false);
    EXPECT_FALSE(r.studio->loadScore(files.dir.path() + "/missing.sco", no).ok);
    EXPECT_EQ(r.ed.state().cursorRow, 11);
    EXPECT_TRUE(r.ed.canUndo());
}

TEST(EditorReset, StepsOfAScoreTheAudioThreadReplacedAreNeverApplied) {
    EditorRig r;
    dirty(r);
    {
        // What the playlist advance does on the audio thread: it may not touch the editor's own state.
        LockHolder lock(StudioProbe::chip(*r.studio).chipLock);
        // Both calls are made while the chip lock is held. The scope closes before undo is tried,
        // so the lock is free again by then.
        r.ed.chipLockHeld();
        r.ed.scoreReplacedLocked();
    }
    EXPECT_FALSE(r.ed.canUndo());
    EXPECT_EQ(r.ed.undo(), 0u);
    // The fixture's note in row 10 is 11. Reading 11 here would mean that the old step had been
    // applied to a score it does not belong to.
    EXPECT_EQ(r.cell(10, 0).note, 37) << "the typed note stays";
}

}  // namespace
}  // namespace ym
