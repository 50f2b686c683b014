// The splash's clean-up: the start-up score goes away again, and the
// install count tells whether it is still the thing loaded.
#include <gtest/gtest.h>

#include "common/prompt.h"
#include "studio/studio.h"
#include "support/waveout_fake.h"

namespace ym {
namespace {

const char* const startupScore = YM_SOURCE_DIR "/data/Tracker Score/Startup.sco";
const char* const demoSong = YM_SOURCE_DIR "/data/Songs/Demo.ymt";

TEST(StartupUndo, TakesTheStartupScoreAwayAndLeavesTheChipSilent) {
    FakeWaveOut device;
    Studio studio(device);
    AnswerYesPrompt prompt;
    ASSERT_TRUE(studio.openStartFile(startupScore, prompt).ok);
    ASSERT_EQ(studio.snapshot().playState, PlayState::Playing);
    ASSERT_TRUE(studio.playback().trackerMode());
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int i = 0; i < 100; ++i) studio.renderNextFrame(frame.data());

    studio.undoStartupScore();
    const ChipSnapshot s = studio.snapshot();
    EXPECT_EQ(s.playState, PlayState::Stopped);
    EXPECT_FALSE(s.trackerMode);
    EXPECT_EQ(studio.score().scoreLength, 64u);
    EXPECT_TRUE(studio.song().songTitle.empty());
    EXPECT_TRUE(studio.takeEvents().songChanged);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s.registers[size_t(regVolA + c)] & 15, 0) << c;
}

TEST(StartupUndo, InstallCountMovesWithEveryLoad) {
    FakeWaveOut device;
    Studio studio(device);
    AnswerYesPrompt prompt;
    ASSERT_TRUE(studio.openStartFile(startupScore, prompt).ok);
    const uint64_t afterStartup = studio.installCount();
    studio.pause();
    studio.play();
    EXPECT_EQ(studio.installCount(), afterStartup);  // playing is no load
    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    EXPECT_GT(studio.installCount(), afterStartup);
    // A failed load puts nothing in place.
    const uint64_t afterSong = studio.installCount();
    EXPECT_FALSE(studio.loadSong(YM_SOURCE_DIR "/data/no-such-song.ym").ok);
    EXPECT_EQ(studio.installCount(), afterSong);
}

}  // namespace
}  // namespace ym
