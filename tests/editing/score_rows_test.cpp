// Row commands at their edges: Ctrl+Insert and Ctrl+Delete with mutes, on
// the End line and at the array's limits; deletion and truncation while the
// score plays (through the player's own ticks); play from a mark that lies
// outside the score.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editing/score_editor_rig.h"
#include "pictures/score_lines.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

// The row commands are sent as key presses to an EditorRig whose cursor, length and mutes lie at
// the edges: row 0, the End line, one row, a full array. For the tests that play, PlayingRig puts
// EndLineWatch between the chip and the player, so each tick passes through the watch, which notes
// the row about to be read and counts those at or past the End line. Editing and running frames
// take turns there, and the play range must stay inside the shrinking score. The rest checks the
// picture of an empty score and a mark that reaches beyond the last row.
constexpr MarkState none = MarkState::None, begun = MarkState::Begun, complete = MarkState::Complete;
constexpr std::array<bool, 3> noMutes{}, bMuted{false, true, false}, allMuted{true, true, true};

// The fixture's note of row r (row % 100 + 1).
uint8_t noteOfRow(int r) { return uint8_t(r % 100 + 1); }

TEST(RowEdges, CtrlInsertAndCtrlDelete) {
    struct Case {
        const char* name;
        int key;
        std::array<bool, 3> muted;
        uint32_t length;
        // A cursor equal to the length is on the End line, one below the last row.
        int cursor;
        uint32_t lengthAfter;
        int cursorAfter;
        // Notes of channels A and B in row `probe` afterwards.
        int probe;
        uint8_t aAfter, bAfter;
    };
    // A muted channel keeps its rows. Deleting row 5 with B muted brings A's note 7 up from row 6
    // while B still has 6 there, and the length stays 64 because B has lost nothing. Inserting
    // does lengthen the score, and the new row 64 is empty in B. A single row may be added until
    // the array is full.
    const Case cases[] = {
        {"delete, B muted: A and C move up", vk::del, bMuted, 64, 5, 64, 5, 5, noteOfRow(6), noteOfRow(5)},
        {"delete, B muted: A's last row emptied", vk::del, bMuted, 64, 5, 64, 5, 63, 0, noteOfRow(63)},
        {"insert, B muted: the score grows", vk::insert, bMuted, 64, 5, 65, 5, 6, noteOfRow(5), noteOfRow(6)},
        {"insert, B muted: B's new last row empty", vk::insert, bMuted, 64, 5, 65, 5, 64, noteOfRow(63), 0},
        {"delete on the End line drops the last row", vk::del, noMutes, 64, 64, 63, 63, 62, noteOfRow(62), noteOfRow(62)},
        {"insert on the End line appends a row", vk::insert, noMutes, 64, 64, 65, 64, 64, 0, 0},
        {"delete with one row does nothing", vk::del, noMutes, 1, 0, 1, 0, 0, noteOfRow(0), noteOfRow(0)},
        {"insert at 40960 rows does nothing", vk::insert, noMutes, maxScoreRows, 100, maxScoreRows, 100, 100,
         noteOfRow(100), noteOfRow(100)},
        {"delete at 40960 rows on the End line", vk::del, noMutes, maxScoreRows, int(maxScoreRows), maxScoreRows - 1,
         int(maxScoreRows) - 1, int(maxScoreRows) - 2, noteOfRow(int(maxScoreRows) - 2),
         noteOfRow(int(maxScoreRows) - 2)},
        {"all muted: no delete", vk::del, allMuted, 64, 5, 64, 5, 5, noteOfRow(5), noteOfRow(5)},
        {"all muted: no insert", vk::insert, allMuted, 64, 5, 64, 5, 5, noteOfRow(5), noteOfRow(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.setLength(c.length);
        r.fillFixture(c.length);
        r.fillSpareBytes();
        r.editOn();
        r.muteOnly(c.muted);
        r.at(c.cursor, 0);
        (void)r.down(c.key, ctrlMod);
        EXPECT_EQ(r.score.scoreLength, c.lengthAfter);
        EXPECT_EQ(r.ed.state().cursorRow, c.cursorAfter);
        EXPECT_EQ(r.cell(uint32_t(c.probe), 0).note, c.aAfter);
        EXPECT_EQ(r.cell(uint32_t(c.probe), 1).note, c.bAfter);
        EXPECT_TRUE(r.spareBytesKept()) << "byte 15 never moves";
        // The end of the play range is exclusive, so it may equal the length but not exceed it.
        EXPECT_LE(r.score.playToRow.load(), r.score.scoreLength);
    }
}

TEST(RowEdges, DeleteOnTheEndLineThenInsertStaysInsideTheArray) {
    // A full score: the cursor on the End line, a row dropped, then one added
    // again at the cursor, which must be on the new End line (row 40959).
    EditorRig r;
    r.setLength(maxScoreRows);
    r.fillFixture(maxScoreRows);
    r.editOn();
    r.at(int(maxScoreRows), 0);
    (void)r.down(vk::del, ctrlMod);
    // The cursor has to follow the End line from 40960 to 40959. Left on 40960, the next insertion
    // would write beyond the array.
    ASSERT_EQ(r.ed.state().cursorRow, int(maxScoreRows) - 1);
    (void)r.down(vk::insert, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, maxScoreRows);
    EXPECT_EQ(r.score.row(maxScoreRows - 1), ScoreRow{}) << "the appended row";
    EXPECT_EQ(r.cell(maxScoreRows - 2, 0).note, noteOfRow(int(maxScoreRows) - 2));
    (void)r.down(vk::insert, ctrlMod);
    EXPECT_EQ(r.score.scoreLength, maxScoreRows) << "refused at the limit";
}

// Counts the rows the player reads at or past the End line.
class EndLineWatch : public TickClient {
public:
    explicit EndLineWatch(ScorePlayer& player) : player_(player) {}
    void frameStart() override { player_.frameStart(); }
    void trackerTick() override {
        // Read before the tick is passed on, since the player may advance playRow during it.
        const uint32_t row = player_.score.playRow.load();
        const uint64_t before = player_.rowsRead;
        player_.trackerTick();
        // Not every tick reads a row; the player's own counter tells whether this one did. With a
        // length of 64 the last valid row is 63, so a read at 64 already counts as past the end.
        if (player_.rowsRead != before) {
            ++rowsRead;
            if (row >= player_.score.scoreLength) ++pastTheEnd;
        }
    }
    // A pastTheEnd of 0 means something only when rowsRead shows that the player was really
    // reading.
    int rowsRead = 0, pastTheEnd = 0;

private:
    ScorePlayer& player_;
};

struct PlayingRig : EditorRig {
    // The base class is constructed first, so the player exists by the time the watch takes a
    // reference to it.
    EndLineWatch watch{player};
    explicit PlayingRig(uint32_t length) {
        setLength(length);
        fillFixture(length);
        // No effects: the fixture's "T" cells would slow the rows down.
        for (uint32_t row = 0; row < length; ++row)
            for (ScoreCell& c : score.row(row).cell) c.effect = 0;
        testEdits::setScoreTempo(*studio, 0);  // a row every frame step
        studio->enterTracker();
        StudioProbe::chip(*studio).setTickClient(&watch);
        editOn();
    }
    // Members are destroyed before the base, so the watch goes while the chip is still alive.
    // Handing the ticks back to the player first keeps the chip from holding a pointer to a dead
    // object.
    ~PlayingRig() { StudioProbe::chip(*studio).setTickClient(&player); }
};

TEST(RowEdges, DeletingWhileTheWholeScorePlaysNeverReadsPastTheEnd) {
    for (int key : {vk::del, vk::end}) {
        SCOPED_TRACE(key);
        PlayingRig r(64);
        r.studio->scoreCommand(ScoreCommand::PlayFromStart);
        // The score shrinks under the playing row, at the row played and at the End line.
        for (int i = 0; i < 40; ++i) {
            r.frames(1);
            const int length = int(r.score.scoreLength);
            // Even rounds edit at the End line, odd rounds just above the play row: with playRow
            // at 12 the cursor goes to 11. The lower bound keeps it at 0 when the play row is 0.
            r.at(i % 2 == 0 ? length : std::max(0, int(r.score.playRow.load()) - 1), 0);
            // Truncating stops at 8 rows, so that there is still a score to play in the remaining
            // rounds. Deleting needs no such floor, as 40 single rows leave at least 24 of the 64.
            if (key == vk::end && r.ed.state().cursorRow < 8) r.at(8, 0);
            (void)r.down(key, ctrlMod);
            (void)r.up(key);  // Ctrl let go: moving the cursor does not move the play row
            EXPECT_LE(r.score.playToRow.load(), r.score.scoreLength);
            EXPECT_LT(r.score.playRow.load(), std::max<uint32_t>(1, r.score.playToRow.load()));
        }
        r.frames(20);
        // 40 + 20 = 60 frames have run at about a row each. More than 50 reads shows that playback
        // went on through the edits.
        EXPECT_GT(r.watch.rowsRead, 50);
        EXPECT_EQ(r.watch.pastTheEnd, 0);
    }
}

TEST(Truncate, AtRowZeroLeavesOnlyTheEndLineWithItsThreeBoxes) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.at(0, 0);
    (void)r.down(vk::end, ctrlMod);
    ASSERT_EQ(r.score.scoreLength, 0u);
    ScoreViewInput in;
    in.cursorRow = r.ed.state().cursorRow;
    in.cursorColumn = r.ed.state().cursorColumn;
    in.scoreLength = int(r.score.scoreLength);
    const ScoreViewPicture p = scoreViewPicture(in, r.score);
    EXPECT_EQ(p.lines[16].kind, ScoreLineKind::end);
    EXPECT_EQ(p.boxes.size(), 6u) << "a yellow and a white box around each End";
    for (const ScoreCursorBox& b : p.boxes) EXPECT_EQ(b.line, 16);
}

TEST(Truncate, AStaleMarkEndDoesNotCutTheRangeThatPlays) {
    // A block 10..29 plays; the mark has since gone back to "begin set" with
    // an old end above the range.
    struct Case {
        const char* name;
        int cursor;
        uint32_t from, to;
        uint32_t playRowBefore, playRowAfter;
    };
    // The range 10 to 30 is cut by its own bounds, not by the mark. A cut at 25 leaves play row 20
    // inside, a cut at 15 sends it back to the start of the range at 10, and a cut at 5 leaves
    // nothing of the range, so the whole shortened score plays from row 0.
    const Case cases[] = {
        {"cut below the range", 40, 10, 30, 20, 20},
        {"cut through the range", 25, 10, 25, 20, 20},
        {"cut through the range above the play row", 15, 10, 15, 20, 10},
        {"cut above the range: the whole score", 5, 0, 5, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingRig r(64);
        r.studio->scoreCommand(ScoreCommand::PlayFromStart);
        r.setMark(begun, 2, 5);
        // Set after PlayFromStart, which sets a play range of its own.
        r.setPlayRange(10, 30, c.playRowBefore);
        r.at(c.cursor, 0);
        (void)r.down(vk::end, ctrlMod);
        EXPECT_EQ(r.score.playFromRow.load(), c.from);
        EXPECT_EQ(r.score.playToRow.load(), c.to);
        EXPECT_EQ(r.score.playRow.load(), c.playRowAfter);
        r.frames(30);
        EXPECT_EQ(r.watch.pastTheEnd, 0);
    }
}

TEST(Truncate, TheWholeScoreLoopFollowsTheLength) {
    PlayingRig r(64);
    r.studio->scoreCommand(ScoreCommand::PlayFromStart);
    r.setMark(complete, 10, 20);
    r.setPlayRange(0, 64, 50);
    r.at(30, 0);
    (void)r.down(vk::end, ctrlMod);
    EXPECT_EQ(r.score.playFromRow.load(), 0u);
    EXPECT_EQ(r.score.playToRow.load(), 30u);
    // Row 50 is beyond the new end of 30, so playback returns to the start of the range, here row
    // 0 and not the mark's row 10.
    EXPECT_EQ(r.score.playRow.load(), 0u);
    EXPECT_EQ(r.ed.state().markState, complete) << "the block above the cut stays";
}

TEST(BlockOutsideTheScore, BlockCommandsDoNothingAndPlayFromTheMarkPlaysWithoutIt) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.setMark(complete, 60, 70);  // a mark left from a longer score
    r.at(10, 0);
    // A copy of all 64 rows at 16 bytes each, so that the comparison below also catches a change
    // outside the notes.
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(r.score.scoreRows->data()),
                                      reinterpret_cast<const uint8_t*>(r.score.scoreRows->data()) + 64 * 16);
    (void)r.down(vk::numpadPlus, altMod);
    (void)r.down(vk::keyC, ctrlMod);
    EXPECT_EQ(r.ed.insertMark(), 0u);
    ScriptedPrompt prompt;
    EXPECT_EQ(r.ed.deleteMark(prompt), 0u);
    // An unusable block has to be noticed before the question is asked.
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(r.score.scoreLength, 64u);
    EXPECT_TRUE(r.ed.state().cueList.empty());
    EXPECT_EQ(std::memcmp(before.data(), r.score.scoreRows->data(), before.size()), 0);
    EXPECT_FALSE(r.score.scoreChanged.load());
    // Both commands drop the mark altogether and play rows 0 to 64; they do not shorten it to the
    // part from row 60 that still exists.
    for (ScoreCommand command : {ScoreCommand::PlayFromBeginMark, ScoreCommand::PlayFromCursorMark}) {
        r.studio->scoreCommand(command);
        EXPECT_EQ(r.score.playFromRow.load(), 0u);
        EXPECT_EQ(r.score.playToRow.load(), 64u);
    }
}

}  // namespace
}  // namespace ym
