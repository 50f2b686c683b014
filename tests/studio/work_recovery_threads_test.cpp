// The recovery copy is taken while the audio thread plays the score being
// edited: the copy in one locked step, the files written outside it. Meant
// for the ThreadSanitizer build too, which must stay silent.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "common/fileio.h"
#include "studio/work_recovery.h"
#include "support/studio_edits.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

using namespace std::chrono_literals;

TEST(WorkRecoveryThreads, CopiesTheScoreWhileItPlaysAndIsEdited) {
    ymtest::TempDir dir;
    StudioRig rig;
    Studio& s = *rig.studio;
    WorkRecovery recovery(s, dir.path(), 1s);
    s.enterTracker();
    s.scoreCommand(ScoreCommand::PlayFromStart);
    RenderThread audio(s);
    audio.waitForFirstFrame();
    WorkRecovery::Clock::time_point now{};
    for (uint8_t i = 1; i <= 30; ++i) {
        testEdits::writeScoreCell(s, i, 0, ScoreCell{i, 1, 0, 0, 0});
        ASSERT_TRUE(s.instrumentEditor().toggle(InstrumentControl::toneOn));
        now += 1s;
        recovery.tick(now);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(recovery.scorePath(), bytes, scoreFileSizeLimit));
    auto parsed = std::make_unique<ParsedScore>();
    ASSERT_TRUE(parseScoreImage(bytes, "copy", *parsed));
    EXPECT_EQ(parsed->content.cell(30, 0).note, 30);
    EXPECT_GT(audio.frames(), 0u);
}

}  // namespace
}  // namespace ym
