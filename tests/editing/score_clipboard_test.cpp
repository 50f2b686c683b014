// The block clipboard on the largest score: copy and paste at the last rows,
// a block over the end, one channel into another, Cut, Paste Mix's empty
// fields, a clipboard kept across another score, and undo back to the exact
// bytes; the clipboard's keys collide with no key of the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "editing/score_editor_rig.h"
#include "support/scripted_prompt.h"

namespace ym {
namespace {

// Drives the block clipboard by menu keys or direct editor calls and compares the score with
// copies taken beforehand. An editing test builds its own EditorRig, fills it, sets the mark,
// places the cursor, then copies and pastes. With the clipboard set to one channel, the cursor's
// column at the copy picks the source channel and its column at the paste picks the target.
// Comparing cells shows where fields went; comparing raw row bytes shows that undo and redo
// restore everything.
constexpr MarkState complete = MarkState::Complete;
constexpr int lastRow = int(maxScoreRows) - 1;

// Takes the whole row array whatever the score's length, so a comparison also covers the spare
// bytes, which no ScoreCell shows.
std::vector<uint8_t> rowBytes(const EditorRig& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(r.score.scoreRows->data());
    return {p, p + sizeof(ScoreRowArray)};
}

KeyOutcome menuKey(EditorRig& r, int key, int mods) {
    ScriptedPrompt yes;
    return editMenuKey(r.ed, EditorRig::input(key, mods), yes);
}

// The 40960-row fixture, every cell telling where it is, byte 15 filled too.
void fullScore(EditorRig& r) {
    r.setLength(maxScoreRows);
    r.fillFixture(maxScoreRows);
    r.fillSpareBytes();
}

TEST(Clipboard, PasteOverOnTheLargestScoreAndItsUndo) {
    struct Case {
        const char* name;
        int markBegin, markEnd;  // the block copied
        bool cursorChannelOnly;
        int copyColumn;          // the cursor's column at the copy
        int pasteRow, pasteColumn;
        // The smaller of the block's rows and the rows from pasteRow to the end: ten rows pasted
        // at lastRow - 2 reach only three.
        int rowsWritten;         // the rows the paste reaches before the end
        // Three channels land from channel 0 whatever the paste column; a single channel lands in
        // the one under pasteColumn, so column 26 gives channel 2.
        int firstChannel, channels;  // where the cells land
    };
    const Case cases[] = {
        {"three channels at the last rows", 100, 109, false, 0, lastRow - 4, 0, 5, 0, 3},
        {"a block from the end over the end", lastRow - 9, lastRow, false, 13, lastRow - 2, 30, 3, 0, 3},
        {"the first row onto the last", 0, 0, false, 0, lastRow, 0, 1, 0, 3},
        {"channel A into channel C", 200, 299, true, 4, 1000, 26, 100, 2, 1},
        {"channel B onto the last rows of B", 5, 24, true, 17, lastRow - 9, 13, 10, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        fullScore(r);
        r.editOn();
        if (c.cursorChannelOnly) (void)menuKey(r, 'K', altMod);
        r.setMark(complete, c.markBegin, c.markEnd);
        r.at(c.markBegin, c.copyColumn);
        ASSERT_TRUE(menuKey(r, vk::keyC, altMod).consumed);
        EXPECT_FALSE(r.ed.canUndo()) << "a copy changes nothing";
        const int sourceChannel = c.cursorChannelOnly ? channelOfColumn(c.copyColumn) : 0;
        // Taken before the paste because source and target may overlap: in the second case the
        // paste writes over the last three rows of the block it came from.
        const ScoreContent before = r.score;
        const std::vector<uint8_t> bytesBefore = rowBytes(r);
        r.at(c.pasteRow, c.pasteColumn);
        (void)menuKey(r, 'V', altMod);
        EXPECT_EQ(r.score.scoreLength, maxScoreRows) << "a paste never lengthens the score";
        for (int row = 0; row < int(maxScoreRows); ++row) {
            const bool inPaste = row >= c.pasteRow && row < c.pasteRow + c.rowsWritten;
            for (int ch = 0; ch < scoreChannels; ++ch) {
                const bool written = inPaste && ch >= c.firstChannel && ch < c.firstChannel + c.channels;
                // The offset into the paste is the offset into the block: in the first case row
                // lastRow - 1 is three below pasteRow and wants row 103. For channel A into C,
                // channel 2 wants 0 + 2 - 2 = 0.
                const ScoreCell want =
                    written ? before.cell(uint32_t(c.markBegin + row - c.pasteRow), sourceChannel + ch - c.firstChannel)
                            : before.cell(uint32_t(row), ch);
                if (r.score.cell(uint32_t(row), ch) != want) {
                    ADD_FAILURE() << "row " << row << " channel " << ch;
                    // The break leaves only the channel loop; this ends the row loop too, so a
                    // wrong paste gives one failure and not thousands.
                    row = int(maxScoreRows);
                    break;
                }
            }
        }
        EXPECT_TRUE(r.spareBytesKept());
        EXPECT_EQ(r.ed.undoName(), "Paste Over");
        const std::vector<uint8_t> bytesAfter = rowBytes(r);
        (void)menuKey(r, vk::keyZ, ctrlMod);
        EXPECT_TRUE(rowBytes(r) == bytesBefore) << "undo gives back the exact bytes";
        EXPECT_EQ(r.ed.state().cursorRow, c.pasteRow);
        (void)menuKey(r, vk::keyY, ctrlMod);
        EXPECT_TRUE(rowBytes(r) == bytesAfter) << "redo puts the paste back";
    }
}

TEST(Clipboard, CutEmptiesTheBlockInTheChosenChannelsAsOneStep) {
    for (const bool oneChannel : {false, true}) {
        SCOPED_TRACE(oneChannel ? "cursor channel" : "all channels");
        EditorRig r;
        fullScore(r);
        r.editOn();
        if (oneChannel) (void)r.ed.toggleClipboardChannel();
        r.setMark(complete, lastRow - 19, lastRow);
        // The cursor stands above the block: the cut takes its rows from the mark and only the
        // channel from the cursor.
        r.at(lastRow - 30, 13);  // channel B
        const ScoreContent before = r.score;
        const std::vector<uint8_t> bytesBefore = rowBytes(r);
        (void)menuKey(r, 'X', altMod);
        EXPECT_EQ(r.ed.clipboard().rowCount, 20);
        for (int row = lastRow - 25; row <= lastRow; ++row)
            for (int ch = 0; ch < scoreChannels; ++ch) {
                const bool emptied = row >= lastRow - 19 && (!oneChannel || ch == 1);
                EXPECT_EQ(r.score.cell(uint32_t(row), ch), emptied ? ScoreCell{} : before.cell(uint32_t(row), ch))
                    << "row " << row << " channel " << ch;
            }
        EXPECT_EQ(r.ed.state().markState, complete) << "the block stays marked";
        // The cut block pasted back where it was gives the score it was.
        r.at(lastRow - 19, 13);
        (void)r.ed.pasteOver();
        EXPECT_TRUE(rowBytes(r) == bytesBefore);
        (void)r.ed.undo();
        (void)r.ed.undo();
        // One undo takes back the paste, the other the cut.
        EXPECT_TRUE(rowBytes(r) == bytesBefore);
        EXPECT_FALSE(r.ed.canUndo()) << "the cut was one step";
    }
}

// The source cells are all alike, so a difference between results comes from what stood in the
// target cell. Note and instrument are filled separately, but the command and its two parameters
// go as one unit.
TEST(Clipboard, PasteMixFillsOnlyTheEmptyFields) {
    EditorRig r;
    // Rows 0 to 3 are the source and rows 4 to 7 the targets, one row for each case.
    r.setLength(8);
    r.editOn();
    const ScoreCell full{40, 7, effectArpeggio, 4, 7};
    r.cell(0, 0) = full;
    r.cell(1, 0) = full;
    r.cell(2, 0) = full;
    r.cell(3, 0) = full;
    r.setMark(complete, 0, 3);
    r.at(0, 0);
    (void)r.ed.toggleClipboardChannel();
    (void)r.ed.copyBlock();
    struct Case {
        const char* name;
        ScoreCell into, want;
    };
    const Case cases[] = {
        {"an empty cell takes all", {}, full},
        {"a note is kept", {12, 0, 0, 0, 0}, {12, 7, effectArpeggio, 4, 7}},
        {"an instrument is kept", {0, 3, 0, 0, 0}, {40, 3, effectArpeggio, 4, 7}},
        {"parameters without a command count as empty", {noteRelease, 0, effectNone, 9, 9}, {noteRelease, 7, effectArpeggio, 4, 7}},
    };
    // Written after the copy and straight into the cells, in channel 2, where column 26 then aims
    // the paste.
    for (size_t k = 0; k < std::size(cases); ++k) r.cell(uint32_t(4 + k), 2) = cases[k].into;
    r.at(4, 26);
    (void)menuKey(r, 'M', altMod);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(r.cell(uint32_t(4 + k), 2), cases[k].want);
    }
    // A command already there keeps its own parameters.
    r.cell(4, 1) = {0, 0, effectVolume, 0, 3};
    r.at(4, 13);
    (void)r.ed.pasteMix();
    // Note 40 and instrument 7 fill empty fields, but effectVolume must not pick up the
    // clipboard's 4 and 7.
    EXPECT_EQ(r.cell(4, 1), (ScoreCell{40, 7, effectVolume, 0, 3}));
    EXPECT_EQ(r.ed.undoName(), "Paste Mix");
}

TEST(Clipboard, KeptAcrossAnotherScoreAndNothingWithoutABlockOrOnTheEndLine) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.at(0, 0);
    EXPECT_EQ(r.ed.copyBlock(), 0u) << "no block, nothing copied";
    EXPECT_TRUE(r.ed.clipboard().empty());
    r.setMark(complete, 10, 11);
    (void)r.ed.copyBlock();
    // Read before New Score empties the cell. Channel 1 is in the clipboard although the cursor is
    // at column 0, as all three channels are copied by default.
    const ScoreCell ten = r.cell(10, 1);
    ASSERT_TRUE(menuKey(r, vk::f7, noMod).consumed);  // New Score, answered Yes
    EXPECT_EQ(r.cell(10, 1), ScoreCell{});
    r.at(3, 0);
    (void)r.ed.pasteOver();
    // The block's first row lands on the cursor's row, so old row 10 is now row 3.
    EXPECT_EQ(r.cell(3, 1), ten) << "pasted into the new score";
    r.at(int(r.ed.scoreLength()), 0);
    const size_t steps = r.ed.history().undoCount();
    (void)r.ed.pasteOver();
    EXPECT_EQ(r.ed.history().undoCount(), steps) << "the End line takes nothing";
}

// Tries every menu item against every key of every table. A clash needs the same key and the same
// modifiers, and the modifiers belong to the whole table, so a menu key may still appear in a
// table with other modifiers.
TEST(Clipboard, ItsKeysAreTheMenusAndNoTableUsesThem) {
    for (const EditMenuItem& item : editMenuItems)
        for (const ScoreKeyTable& table : scoreKeyTables())
            for (const KeyAction& a : table.keys)
                EXPECT_FALSE(a.key == item.key && table.modifiers == item.modifiers)
                    << item.caption << " is also " << a.name;
    const std::pair<int, EditMenuCommand> keys[] = {
        {vk::keyC, EditMenuCommand::CopyBlock}, {'X', EditMenuCommand::CutBlock},
        {'V', EditMenuCommand::PasteOver},      {'M', EditMenuCommand::PasteMix},
        {'K', EditMenuCommand::ClipboardChannel},
    };
    for (const auto& [key, command] : keys)
        EXPECT_EQ(editMenuCommandFor(EditorRig::input(key, altMod)), command);
}

}  // namespace
}  // namespace ym
