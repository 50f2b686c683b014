// The score editor's cursor: columns, rows, bars, the screen line, and what
// moving the cursor does to the player.
#include <gtest/gtest.h>

#include "editing/score_editor_rig.h"

namespace ym {
namespace {

// Moves the cursor by key presses or direct calls and checks the editor's state, the change flags
// returned and the fields shared with the player. Table tests build a new EditorRig for each case,
// so no case starts from another's cursor. The later tests cross over to the player: scrolling can
// carry the play row along, a stop in step mode sounds the row the cursor leaves, and an
// instrument the player writes can become the current one.
TEST(CursorKeys, MovesFromAStartingPlace) {
    // Bar size 16, score of 64 rows.
    struct Case {
        const char* name;
        int key, mods;
        int row, column;
        int rowAfter, columnAfter;
    };
    // Rows stop at the ends while columns wrap: with a bar of 16, PgUp takes 20 to 4 and 5 to 0,
    // and PgDn takes 60 to 64, the End line. Shift goes to a bar start instead, so 20 gives 16,
    // and 32, already a bar start, gives 16 too.
    const Case cases[] = {
        {"Right", vk::right, noMod, 3, 0, 3, 4},
        {"Right wraps", vk::right, noMod, 3, 37, 3, 0},
        {"Left wraps", vk::left, noMod, 3, 0, 3, 37},
        {"Right from a mouse-only column", vk::right, noMod, 3, 14, 3, 17},
        {"Shift+Right moves too", vk::right, shiftMod, 3, 4, 3, 5},
        {"Ctrl+Right", vk::right, ctrlMod, 3, 5, 3, 7},
        {"Ctrl+Left", vk::left, ctrlMod, 3, 30, 3, 26},
        {"Alt+Right is key jump, not a move", vk::right, altMod, 3, 5, 3, 5},
        {"PgUp", vk::pageUp, noMod, 20, 0, 4, 0},
        {"PgUp stops at 0", vk::pageUp, noMod, 5, 0, 0, 0},
        {"PgDn", vk::pageDown, noMod, 20, 0, 36, 0},
        {"PgDn stops on the End line", vk::pageDown, noMod, 60, 0, 64, 0},
        {"Shift+PgUp to the bar start", vk::pageUp, shiftMod, 20, 0, 16, 0},
        {"Shift+PgUp from a bar start", vk::pageUp, shiftMod, 32, 0, 16, 0},
        {"Shift+PgUp stops at 0", vk::pageUp, shiftMod, 0, 0, 0, 0},
        {"Shift+PgDn to the next bar", vk::pageDown, shiftMod, 20, 0, 32, 0},
        {"Shift+PgDn from a bar start", vk::pageDown, shiftMod, 32, 0, 48, 0},
        {"Shift+PgDn stops on the End line", vk::pageDown, shiftMod, 50, 0, 64, 0},
        {"Up is left to the view", vk::up, noMod, 20, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.at(c.row, c.column);
        (void)r.down(c.key, c.mods);
        EXPECT_EQ(r.ed.state().cursorRow, c.rowAfter);
        EXPECT_EQ(r.ed.state().cursorColumn, c.columnAfter);
        // The byte and digit kind are kept beside the column and must change with it; a stale one
        // would describe another field.
        EXPECT_EQ(r.ed.state().cursorFieldByte, columnTable[size_t(c.columnAfter)].byte);
        EXPECT_EQ(r.ed.state().cursorDigitKind, columnTable[size_t(c.columnAfter)].kind);
    }
}

// A bar of one row makes each row a bar start, so Shift gives the same steps as the plain keys: 20
// to 19 and back to 20.
TEST(CursorKeys, ABarSizeOfZeroFromAFileMovesByOneRow) {
    // Nothing divides by it: the page keys move by one row, the file's value stays.
    for (int mods : {noMod, shiftMod}) {
        SCOPED_TRACE(mods);
        EditorRig r;
        r.score.barSize = 0;
        r.at(20, 0);
        (void)r.down(vk::pageUp, mods);
        EXPECT_EQ(r.ed.state().cursorRow, 19);
        (void)r.down(vk::pageDown, mods);
        EXPECT_EQ(r.ed.state().cursorRow, 20);
        EXPECT_EQ(r.score.barSize, 0u);
    }
}

TEST(CursorKeys, CtrlPageKeysMoveTheScreenLine) {
    EditorRig r;
    EXPECT_EQ(r.ed.state().cursorScreenLine, 16);
    for (int i = 0; i < 20; ++i) (void)r.down(vk::pageDown, ctrlMod);
    EXPECT_EQ(r.ed.state().cursorScreenLine, 29);
    (void)r.ed.setSmallView(true);
    EXPECT_EQ(r.ed.state().cursorScreenLine, 20);
    (void)r.down(vk::pageDown, ctrlMod);
    EXPECT_EQ(r.ed.state().cursorScreenLine, 20);
    for (int i = 0; i < 30; ++i) (void)r.down(vk::pageUp, ctrlMod);
    EXPECT_EQ(r.ed.state().cursorScreenLine, 0);
}

TEST(CursorKeys, ScreenLineIsSetAtOnceAndHeldToTheLinesShown) {
    struct Case {
        bool small;
        int asked, line;
    };
    const Case cases[] = {{false, 7, 7}, {false, -3, 0}, {false, 40, 29}, {true, 25, 20}, {true, 20, 20}};
    for (const Case& c : cases) {
        EditorRig r;
        r.at(30, 0);
        (void)r.ed.setSmallView(c.small);
        (void)r.ed.setScreenLine(5);
        EXPECT_EQ(r.ed.setScreenLine(c.asked), changeScreenLine | changeRedraw) << c.asked;
        EXPECT_EQ(r.ed.state().cursorScreenLine, c.line) << c.asked;
        // The row stays: only where it is drawn moves.
        EXPECT_EQ(r.ed.state().cursorRow, 30);
        // The line asked for is held to the view before it is compared: 40 is still not 29, yet
        // the second call reports nothing.
        EXPECT_EQ(r.ed.setScreenLine(c.asked), 0u) << "a second time changes nothing";
    }
}

TEST(CursorKeys, CentreScorePutsTheCursorOnTheMiddleLine) {
    EditorRig r;
    (void)r.ed.setScreenLine(2);
    EXPECT_EQ(r.ed.centreScore(), changeScreenLine | changeRedraw);
    // Half the lines shown, rounded down: 30 lines give 15, and the 21 of the small view give 10
    // below.
    EXPECT_EQ(r.ed.state().cursorScreenLine, 15);
    EXPECT_EQ(r.ed.centreScore(), 0u);
    (void)r.ed.setSmallView(true);
    (void)r.ed.centreScore();
    EXPECT_EQ(r.ed.state().cursorScreenLine, 10);
}

// scrollTo gets no modifiers, so the editor goes by those of the last key pressed. The play row
// follows if Ctrl was down then, or if follow is on and the score is playing; neither of those two
// is enough alone.
TEST(CursorRow, ThePlayRowFollowsWithCtrlOrWhileFollowing) {
    struct Case {
        const char* name;
        bool ctrlHeld, follow, playing;
        bool playRowFollows;
    };
    const Case cases[] = {
        {"plain", false, false, false, false},
        {"Ctrl held at the last key", true, false, false, true},
        {"following while playing", false, true, true, true},
        {"following while stopped", false, true, false, false},
        {"playing without following", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        if (c.follow) (void)r.ed.toggleScoreFollow();
        if (c.playing) r.studio->scoreCommand(ScoreCommand::PlayFromStart);
        r.score.playRow = 3;
        (void)r.down(vk::numpad0, c.ctrlHeld ? ctrlMod : noMod);
        (void)r.ed.scrollTo(30);
        EXPECT_EQ(r.score.playRow.load(), c.playRowFollows ? 30u : 3u);
    }
}

TEST(StepMode, AStopThatMovesTheCursorPlaysTheRowLeft) {
    EditorRig r;
    r.fillFixture(64);
    r.studio->enterTracker();
    (void)r.ed.toggleStepMode();
    r.at(5, 0);
    r.studio->scoreCommand(ScoreCommand::PlayFromCursor);
    r.frames(40);
    // If the play row were still 5, the stop would not move the cursor and the checks below would
    // prove nothing.
    ASSERT_GT(r.score.playRow.load(), 5u);
    const uint32_t playRow = r.score.playRow.load();
    r.studio->scoreCommand(ScoreCommand::StopJumpToPosition);
    EXPECT_EQ(r.ed.state().cursorRow, int(playRow));
    EXPECT_EQ(r.player.auditionRow, r.score.row(5));
}

TEST(StepMode, TurningItOffStopsTheScore) {
    EditorRig r;
    (void)r.ed.toggleStepMode();
    // Cleared first so that the releases found below can only come from turning step mode off.
    r.player.auditionRow = ScoreRow{};
    (void)r.ed.toggleStepMode();
    EXPECT_FALSE(r.ed.state().stepMode);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(r.audition(c).note, noteRelease) << "the stopped player releases";
}

// Writes are told apart as events, not by their number: taking one uses it up, and a later write
// of the same 17 counts again. Comparing numbers alone would either override the 30 the user chose
// or miss the repeated 17.
TEST(InstrumentFollow, EachWriteOfThePlayerIsTakenOnce) {
    EditorRig r;
    TrackerFollowLink& follow = r.player.follow;
    follow.writeInstrument(17);
    EXPECT_EQ(r.ed.takeFollowedInstrument(), 0u) << "not following";
    (void)r.ed.toggleInstrumentFollow();
    EXPECT_EQ(r.ed.takeFollowedInstrument(), 0u) << "a write from before following";
    follow.writeInstrument(17);
    EXPECT_EQ(r.ed.takeFollowedInstrument(), changeInstrument);
    EXPECT_EQ(r.ed.state().currentInstrument, 17);
    (void)r.ed.selectInstrument(30);
    EXPECT_EQ(r.ed.takeFollowedInstrument(), 0u) << "no write since: the user's choice stays";
    EXPECT_EQ(r.ed.state().currentInstrument, 30);
    follow.writeInstrument(17);
    EXPECT_EQ(r.ed.takeFollowedInstrument(), changeInstrument) << "the same number written again";
    EXPECT_EQ(r.ed.state().currentInstrument, 17);
    follow.writeInstrument(255);
    EXPECT_EQ(r.ed.takeFollowedInstrument(), 0u);
    EXPECT_EQ(r.ed.state().currentInstrument, 17) << "255 is no instrument";
    (void)r.ed.setCursorColumn(30);
    EXPECT_EQ(r.player.follow.cursorColumn.load(), 30) << "the player reads the cursor's channel";
}

}  // namespace
}  // namespace ym
