// Typing into a long score while it plays: the audio thread renders a
// 40960-row score while the window thread enters notes, moves the cursor and
// inserts and deletes rows. Meant for the ThreadSanitizer build too, which
// must stay silent.
#include <gtest/gtest.h>

#include <atomic>

#include "editing/row_check.h"
#include "editing/score_editor_rig.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

TEST(ScoreEditorThreads, TypingIntoAPlayingFullLengthScore) {
    EditorRig r;
    r.setLength(maxScoreRows);
    testEdits::setScoreTempo(*r.studio, 0);  // a row every frame step: the player reads rows all the time
    r.studio->enterTracker();
    RowCheck check(r.player);
    StudioProbe::chip(*r.studio).setTickClient(&check);
    r.studio->scoreCommand(ScoreCommand::PlayFromStart);
    r.editOn();
    {
        RenderThread audio(*r.studio);
        audio.waitForFirstFrame();
        const int notes[] = {vk::keyZ, 'X', 'C', 'V', 'Q', 'W', 'E', 'R'};
        const int noteColumns[] = {0, 13, 26};
        for (int i = 0; i < 400; ++i) {
            // Anywhere in the score, the last row included, in each channel.
            const int row = i % 100 == 99 ? int(maxScoreRows) - 1 : (i * 101) % int(maxScoreRows);
            r.at(row, noteColumns[i % 3]);
            const int key = notes[i % 8];
            (void)r.down(key);
            (void)r.up(key);
            if (i % 50 == 0) (void)r.down(vk::pageDown);
            if (i % 40 == 10) (void)r.down(vk::insert, ctrlMod);
            if (i % 40 == 30) (void)r.down(vk::del, ctrlMod);
        }
        while (check.ticks.load() < 100) std::this_thread::yield();
    }
    StudioProbe::chip(*r.studio).setTickClient(&r.player);
    EXPECT_EQ(check.halfWritten.load(), 0);
    EXPECT_EQ(check.pastTheEnd.load(), 0);
    uint32_t entered = 0;
    for (uint32_t row = 0; row < r.score.scoreLength; ++row)
        for (const ScoreCell& c : r.score.row(row).cell) entered += c.note != 0 ? 1 : 0;
    EXPECT_GT(entered, 100u) << "the keys entered notes";
    const ChipSnapshot after = r.studio->snapshot();
    EXPECT_LE(after.scoreLength, maxScoreRows);
    EXPECT_LT(after.playRow, after.playToRow);
    EXPECT_LE(after.playToRow, after.scoreLength);
}

}  // namespace
}  // namespace ym
