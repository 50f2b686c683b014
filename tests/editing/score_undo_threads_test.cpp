// Undo and redo while a long score plays: the audio thread renders a
// 40960-row score while the window thread types notes, inserts and deletes
// rows and bars, and takes them back and puts them back again. The player
// must never read half an edit nor a row at or past the End line; meant for
// the ThreadSanitizer build too, which must stay silent.
#include <gtest/gtest.h>

#include <atomic>

#include "editing/row_check.h"
#include "editing/score_editor_rig.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

TEST(ScoreUndoThreads, UndoAndRedoWhileAFullLengthScorePlays) {
    EditorRig r;
    r.setLength(maxScoreRows - 100);
    testEdits::setScoreTempo(*r.studio, 0);
    r.studio->enterTracker();
    RowCheck check(r.player);
    StudioProbe::chip(*r.studio).setTickClient(&check);
    r.studio->scoreCommand(ScoreCommand::PlayFromStart);
    r.editOn();
    ScriptedPrompt yes;
    {
        RenderThread audio(*r.studio);
        audio.waitForFirstFrame();
        const int notes[] = {vk::keyZ, 'X', 'C', 'V', 'Q', 'W', 'E', 'R'};
        const int noteColumns[] = {0, 13, 26};
        for (int i = 0; i < 300; ++i) {
            // Near the playing row too, so that the player meets the edits.
            const int playRow = int(r.studio->snapshot().playRow);
            const int row = i % 4 == 0 ? playRow + 1 : (i * 137) % int(r.ed.scoreLength());
            r.at(row, noteColumns[i % 3]);
            const int key = notes[i % 8];
            (void)r.down(key);
            (void)r.up(key);
            switch (i % 10) {
            case 2: (void)r.down(vk::insert, ctrlMod); break;
            case 4: (void)r.down(vk::del, ctrlMod); break;
            case 5: (void)r.ed.insertBar(); break;
            case 6:
                r.setMark(MarkState::Complete, row, row + 15);
                (void)r.ed.deleteMark(yes);
                break;
            default: break;
            }
            (void)r.up(vk::ctrl);
            // Take some back and put some back, all while it plays.
            for (int k = 0; k < i % 4; ++k) (void)r.ed.undo();
            for (int k = 0; k < i % 3; ++k) (void)r.ed.redo();
        }
        while (r.ed.canUndo()) (void)r.ed.undo();
        while (check.ticks.load() < 200) std::this_thread::yield();
    }
    StudioProbe::chip(*r.studio).setTickClient(&r.player);
    EXPECT_EQ(check.halfWritten.load(), 0);
    EXPECT_EQ(check.pastTheEnd.load(), 0);
    EXPECT_EQ(r.score.scoreLength, maxScoreRows - 100) << "everything taken back";
    for (uint32_t row = 0; row < maxScoreRows; ++row) ASSERT_EQ(r.score.row(row), ScoreRow{}) << row;
    const ChipSnapshot after = r.studio->snapshot();
    EXPECT_LT(after.playRow, after.playToRow);
    EXPECT_LE(after.playToRow, after.scoreLength);
}

}  // namespace
}  // namespace ym
