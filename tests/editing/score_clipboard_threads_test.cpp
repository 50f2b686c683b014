// The clipboard while a long score plays: the audio thread renders a
// 40960-row score while the window thread copies, cuts and pastes blocks
// (over and mixed, one channel or three, up to the score's end, near the
// playing row) and takes them back. The player must never read half a
// paste; everything undone gives the first bytes back. Meant for the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <vector>

#include "editing/row_check.h"
#include "editing/score_editor_rig.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

TEST(ScoreClipboardThreads, CopyCutAndPasteWhileAFullLengthScorePlays) {
    EditorRig r;
    r.setLength(maxScoreRows);
    testEdits::setScoreTempo(*r.studio, 0);
    // Whole cells only (a note with instrument 1) or empty ones: a mix of two
    // of them is whole again, so RowCheck sees any half-written row.
    for (uint32_t row = 0; row < maxScoreRows; row += 3)
        for (int c = 0; c < scoreChannels; ++c) testEdits::writeScoreCell(*r.studio, row, c, {uint8_t(row % 96 + 1), 1, 0, 0, 0});
    const auto* bytes = reinterpret_cast<const uint8_t*>(r.score.scoreRows->data());
    const std::vector<uint8_t> first(bytes, bytes + sizeof(ScoreRowArray));
    r.studio->enterTracker();
    RowCheck check(r.player);
    StudioProbe::chip(*r.studio).setTickClient(&check);
    r.studio->scoreCommand(ScoreCommand::PlayFromStart);
    r.editOn();
    {
        RenderThread audio(*r.studio);
        audio.waitForFirstFrame();
        const int columns[] = {0, 13, 26};
        for (int i = 0; i < 200; ++i) {
            const int length = int(maxScoreRows);
            const int size = 1 + (i * 53) % 700;
            const int begin = (i * 7919) % (length - size);
            r.setMark(MarkState::Complete, begin, begin + size - 1);
            if (i % 7 == 0) (void)r.ed.toggleClipboardChannel();
            r.at(begin, columns[i % 3]);
            if (i % 5 == 0) (void)r.ed.cutBlock();
            else (void)r.ed.copyBlock();
            // Near the playing row, at the score's end, or anywhere.
            const int playRow = int(r.studio->snapshot().playRow);
            const int at = i % 3 == 0 ? playRow : i % 3 == 1 ? length - size / 2 - 1 : (i * 4813) % length;
            r.at(at, columns[(i + 1) % 3]);
            if (i % 2 == 0) (void)r.ed.pasteOver();
            else (void)r.ed.pasteMix();
            for (int k = 0; k < i % 3; ++k) (void)r.ed.undo();
            for (int k = 0; k < i % 2; ++k) (void)r.ed.redo();
        }
        while (r.ed.canUndo()) (void)r.ed.undo();
        while (check.ticks.load() < 200) std::this_thread::yield();
    }
    StudioProbe::chip(*r.studio).setTickClient(&r.player);
    EXPECT_EQ(check.halfWritten.load(), 0);
    EXPECT_EQ(check.pastTheEnd.load(), 0);
    EXPECT_EQ(r.score.scoreLength, maxScoreRows);
    EXPECT_TRUE(std::vector<uint8_t>(bytes, bytes + sizeof(ScoreRowArray)) == first) << "everything taken back";
}

}  // namespace
}  // namespace ym
