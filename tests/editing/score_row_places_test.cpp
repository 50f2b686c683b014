// What the six row commands do to everything around the rows they move: the
// mark, the play range and play row, the length, the cursor and the muted
// channels' new rows at the end. One table: each command with its rows
// inserted or removed above, on and inside the mark, at the play row, below
// everything, on the End line, and with a channel muted. Undo and redo of
// each put back what it moved, and only that.
#include <gtest/gtest.h>

#include "editing/score_editor_rig.h"
#include "support/scripted_prompt.h"

namespace ym {
namespace {

constexpr MarkState none = MarkState::None, complete = MarkState::Complete;
constexpr std::array<bool, 3> noMutes{}, bMuted{false, true, false};

enum class Command { insertRow, deleteRow, truncate, insertBar, insertMark, deleteMark };

struct Mark {
    MarkState state;
    int begin, end;
    bool operator==(const Mark&) const = default;
};

struct Play {
    uint32_t from, to, row;
    bool operator==(const Play&) const = default;
};

// The block 10..20 playing at row 15 of a 64-row score, or the whole score
// looping at row 40.
constexpr Mark block{complete, 10, 20};
constexpr Play blockLoop{10, 21, 15}, wholeLoop{0, 64, 40};
constexpr int barRows = 4;

struct Case {
    const char* name;
    Command command;
    std::array<bool, 3> muted;
    int cursor;
    Mark mark;
    Play play;
    Mark markAfter;
    Play playAfter;
    uint32_t lengthAfter;
    int cursorAfter;
};

using enum Command;
const Case cases[] = {
    // Ctrl+Insert: one empty row at the cursor.
    {"insert row above the mark", insertRow, noMutes, 5, block, blockLoop, {complete, 11, 21}, {11, 22, 16}, 65, 5},
    {"insert row on the begin", insertRow, noMutes, 10, block, blockLoop, {complete, 11, 21}, {11, 22, 16}, 65, 10},
    {"insert row inside the mark", insertRow, noMutes, 12, block, blockLoop, {complete, 10, 21}, {10, 22, 16}, 65, 12},
    {"insert row at the play row", insertRow, noMutes, 15, block, blockLoop, {complete, 10, 21}, {10, 22, 15}, 65, 15},
    {"insert row just below the mark", insertRow, noMutes, 21, block, blockLoop, block, blockLoop, 65, 21},
    {"insert row on the End line", insertRow, noMutes, 64, block, blockLoop, block, blockLoop, 65, 64},
    {"insert row, whole loop", insertRow, noMutes, 5, block, wholeLoop, {complete, 11, 21}, {0, 65, 41}, 65, 5},
    {"insert row, B muted: all moves", insertRow, bMuted, 5, block, blockLoop, {complete, 11, 21}, {11, 22, 16}, 65, 5},
    // Ctrl+Delete: the cursor's row goes (on the End line the last row).
    {"delete row above the mark", deleteRow, noMutes, 5, block, blockLoop, {complete, 9, 19}, {9, 20, 14}, 63, 5},
    {"delete row on the begin", deleteRow, noMutes, 10, block, blockLoop, {complete, 10, 19}, {10, 20, 14}, 63, 10},
    {"delete row inside the mark", deleteRow, noMutes, 12, block, blockLoop, {complete, 10, 19}, {10, 20, 14}, 63, 12},
    {"delete row at the play row", deleteRow, noMutes, 15, block, blockLoop, {complete, 10, 19}, {10, 20, 15}, 63, 15},
    {"delete the mark's only row", deleteRow, noMutes, 10, {complete, 10, 10}, {10, 11, 10},
     {none, 10, 9}, {0, 63, 10}, 63, 10},
    {"delete row below the mark", deleteRow, noMutes, 30, block, blockLoop, block, blockLoop, 63, 30},
    {"delete row on the End line", deleteRow, noMutes, 64, block, blockLoop, block, blockLoop, 63, 63},
    {"delete row, whole loop", deleteRow, noMutes, 5, block, wholeLoop, {complete, 9, 19}, {0, 63, 39}, 63, 5},
    {"delete row, B muted: same length", deleteRow, bMuted, 5, block, blockLoop, {complete, 9, 19}, {9, 20, 14}, 64, 5},
    // Ctrl+End: the score ends at the cursor, whatever is muted.
    {"truncate above the mark", truncate, noMutes, 5, block, blockLoop, {none, 0, 0}, {0, 5, 0}, 5, 5},
    {"truncate on the begin", truncate, noMutes, 10, block, blockLoop, {none, 0, 0}, {0, 10, 0}, 10, 10},
    {"truncate inside the mark", truncate, noMutes, 12, block, blockLoop, {complete, 10, 11}, {10, 12, 10}, 12, 12},
    {"truncate at the play row", truncate, noMutes, 15, block, blockLoop, {complete, 10, 14}, {10, 15, 10}, 15, 15},
    {"truncate below the mark", truncate, noMutes, 30, block, blockLoop, block, blockLoop, 30, 30},
    {"truncate on the End line", truncate, noMutes, 64, block, blockLoop, block, blockLoop, 64, 64},
    {"truncate, whole loop", truncate, noMutes, 30, block, wholeLoop, block, {0, 30, 0}, 30, 30},
    {"truncate, B muted: a cut too", truncate, bMuted, 12, block, blockLoop, {complete, 10, 11}, {10, 12, 10}, 12, 12},
    // Insert Bar: a bar of empty rows at the cursor.
    {"insert bar above the mark", insertBar, noMutes, 5, block, blockLoop, {complete, 14, 24}, {14, 25, 19}, 68, 5},
    {"insert bar on the begin", insertBar, noMutes, 10, block, blockLoop, {complete, 14, 24}, {14, 25, 19}, 68, 10},
    {"insert bar inside the mark", insertBar, noMutes, 12, block, blockLoop, {complete, 10, 24}, {10, 25, 19}, 68, 12},
    {"insert bar at the play row", insertBar, noMutes, 15, block, blockLoop, {complete, 10, 24}, {10, 25, 15}, 68, 15},
    {"insert bar below the mark", insertBar, noMutes, 30, block, blockLoop, block, blockLoop, 68, 30},
    {"insert bar on the End line", insertBar, noMutes, 64, block, blockLoop, block, blockLoop, 68, 64},
    {"insert bar, B muted: the places stay", insertBar, bMuted, 5, block, blockLoop, block, blockLoop, 68, 5},
    {"insert bar, B muted: a whole loop grows", insertBar, bMuted, 5, block, wholeLoop, block, {0, 68, 40}, 68, 5},
    // Insert Mark: a copy of the block at the cursor (never inside the block).
    {"insert mark above the block", insertMark, noMutes, 5, block, blockLoop, {complete, 21, 31}, {21, 32, 26}, 75, 5},
    {"insert mark on the begin", insertMark, noMutes, 10, block, blockLoop, {complete, 21, 31}, {21, 32, 26}, 75, 10},
    {"insert mark inside the block is refused", insertMark, noMutes, 15, block, blockLoop, block, blockLoop, 64, 15},
    {"insert mark at the play row", insertMark, noMutes, 15, {complete, 30, 33}, {0, 64, 15},
     {complete, 34, 37}, {0, 68, 15}, 68, 15},
    {"insert mark just below the block", insertMark, noMutes, 21, block, blockLoop, block, blockLoop, 75, 21},
    {"insert mark on the End line", insertMark, noMutes, 64, block, blockLoop, block, blockLoop, 75, 64},
    {"insert mark, B muted: the places stay", insertMark, bMuted, 5, block, blockLoop, block, blockLoop, 75, 5},
    // Delete Mark: the block's rows go; the cursor goes to where it began.
    {"delete mark while it plays", deleteMark, noMutes, 40, block, blockLoop, {none, 0, 0}, {10, 53, 10}, 53, 10},
    {"delete mark, the play row below", deleteMark, noMutes, 40, block, wholeLoop, {none, 0, 0}, {0, 53, 29}, 53, 10},
    {"delete mark, the play row above", deleteMark, noMutes, 40, block, {0, 64, 5}, {none, 0, 0}, {0, 53, 5}, 53, 10},
    {"delete mark, a range below: to the end", deleteMark, noMutes, 40, block, {30, 40, 35},
     {none, 0, 0}, {30, 53, 24}, 53, 10},
    {"delete mark at row 0", deleteMark, noMutes, 40, {complete, 0, 3}, {0, 64, 2}, {none, 0, 0}, {0, 60, 0}, 60, 0},
    {"delete mark, B muted: the places stay", deleteMark, bMuted, 40, block, blockLoop, block, blockLoop, 64, 40},
};

void run(EditorRig& r, Command command) {
    ScriptedPrompt yes;
    switch (command) {
    case Command::insertRow: (void)r.down(vk::insert, ctrlMod); break;
    case Command::deleteRow: (void)r.down(vk::del, ctrlMod); break;
    case Command::truncate: (void)r.down(vk::end, ctrlMod); break;
    case Command::insertBar: (void)r.ed.insertBar(); break;
    case Command::insertMark: (void)r.ed.insertMark(); break;
    case Command::deleteMark: (void)r.ed.deleteMark(yes); break;
    }
}

void setUp(EditorRig& r, const Case& c) {
    // Rows 64..79 hold stale bytes, as a shorter score loaded over a longer one leaves them.
    r.fillFixture(80);
    r.score.barSize = barRows;
    r.editOn();
    r.muteOnly(c.muted);
    r.at(c.cursor, 0);
    r.setMark(c.mark.state, c.mark.begin, c.mark.end);
    r.setPlayRange(c.play.from, c.play.to, c.play.row);
}

Mark markOf(const EditorRig& r) {
    const ScoreEditorState& st = r.ed.state();
    return {st.markState, st.markBegin, st.markEnd};
}

Play playOf(const EditorRig& r) {
    return {r.score.playFromRow.load(), r.score.playToRow.load(), r.score.playRow.load()};
}

TEST(RowPlaces, EachRowCommandMovesWhatLiesAroundItsRows) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        setUp(r, c);
        run(r, c.command);
        const ScoreEditorState& st = r.ed.state();
        EXPECT_EQ(markOf(r), c.markAfter);
        EXPECT_EQ(playOf(r), c.playAfter);
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);
        EXPECT_EQ(st.cursorRow, c.cursorAfter);
        // The rows a longer score gets at its end are empty in the muted channels.
        for (uint32_t row = 64; row < c.lengthAfter; ++row) {
            for (int ch = 0; ch < scoreChannels; ++ch) {
                if (c.muted[size_t(ch)]) {
                    EXPECT_EQ(r.cell(row, ch), ScoreCell{}) << "row " << row << " channel " << ch;
                }
            }
        }
    }
}

TEST(RowPlaces, UndoAndRedoPutBackOnlyWhatTheCommandMoved) {
    // A block marked and played after the command (rows every score of the
    // table still has), as the mark keys and a play command leave them.
    constexpr Mark laterMark{complete, 2, 3};
    constexpr Play laterPlay{2, 4, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        setUp(r, c);
        run(r, c.command);
        if (!r.ed.canUndo()) continue;  // refused: no step
        (void)r.ed.undo();
        EXPECT_EQ(markOf(r), c.mark);
        EXPECT_EQ(playOf(r), c.play);
        EXPECT_EQ(r.score.scoreLength, 64u);
        (void)r.ed.redo();
        EXPECT_EQ(markOf(r), c.markAfter);
        EXPECT_EQ(playOf(r), c.playAfter);
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);

        // What the user set after the step is theirs: undo and redo keep it.
        r.setMark(laterMark.state, laterMark.begin, laterMark.end);
        r.setPlayRange(laterPlay.from, laterPlay.to, laterPlay.row);
        (void)r.ed.undo();
        EXPECT_EQ(markOf(r), laterMark) << "undo";
        EXPECT_EQ(playOf(r), laterPlay) << "undo";
        EXPECT_EQ(r.score.scoreLength, 64u);
        (void)r.ed.redo();
        EXPECT_EQ(markOf(r), laterMark) << "redo";
        EXPECT_EQ(playOf(r), laterPlay) << "redo";
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);
    }
}

}  // namespace
}  // namespace ym
