// The splash's clean-up: the start-up score goes away again, and the
// install count tells whether it is still the thing loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/prompt.h"
#include "desktop/folders.h"
#include "desktop/startup_tune.h"
#include "editing/file_commands.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/studio_edits.h"
#include "support/temp_dir.h"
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

// A first start as the program makes it: the folder check writes the
// start-up tune into the new folders, and the splash plays it from there.
struct FirstStart {
    FirstStart() {
        (void)checkFolders(settings, home.path());
        studio.startWithSettings(settings);
        opened = studio.openStartFile(startupScorePath(settings.trackerScoreDir), prompt).ok;
    }
    std::string scoreFile() const { return home.path() + "/Tracker Score/Startup.sco"; }
    std::string bankFile() const { return home.path() + "/Instruments Bank/Startup.bnk"; }
    ymtest::TempDir home;
    Settings settings;
    FakeWaveOut device;
    Studio studio{device};
    AnswerYesPrompt prompt;
    bool opened = false;
};

TEST(StartupUndo, TakingTheTuneAwayLeavesNothingAFirstSaveCouldWriteOver) {
    FirstStart start;
    ASSERT_TRUE(start.opened);
    ASSERT_EQ(start.studio.trackerFiles().lastScoreName, "Startup");
    const std::vector<uint8_t> score = ymtest::readBytes(start.scoreFile());
    const std::vector<uint8_t> bank = ymtest::readBytes(start.bankFile());

    EXPECT_TRUE(start.studio.undoStartupScore());
    // Save All has no name to save to (the window then asks, as Save Score
    // As), and Save Score As has none to propose: neither the file's name
    // nor the song name it would fall back on.
    EXPECT_EQ(start.studio.trackerFiles().lastScoreName, "");
    EXPECT_EQ(saveAllPath(start.studio.trackerFiles()), "");
    const Studio::ScoreTitles titles = start.studio.scoreTitles();
    EXPECT_EQ(titles.song + titles.composer + titles.converter, "");
    // The four name boxes show empty names: nothing of the tune's bank is left.
    for (int i = 1; i <= instrumentCount; ++i) ASSERT_EQ(start.studio.bank().instrumentNames[size_t(i)], "") << i;
    EXPECT_EQ(start.studio.bank().synthWaves, decltype(start.studio.bank().synthWaves){});

    // What the user did next: Score Edit, one note, Save All.
    testEdits::writeScoreCell(start.studio, 0, 0, {37, 1, 0, 0, 0});
    TrackerFiles files = start.studio.trackerFileCommands(start.prompt);
    EXPECT_FALSE(saveAll(files).ok);
    EXPECT_EQ(ymtest::readBytes(start.scoreFile()), score);
    EXPECT_EQ(ymtest::readBytes(start.bankFile()), bank);
}

// The tracker can be opened while the splash still shows: a start-up tune
// edited meanwhile is the user's work and stays when the splash closes; it
// only loses the file name, so a first save still asks for one.
TEST(StartupUndo, ATuneEditedMeanwhileStaysButForgetsItsFileName) {
    FirstStart start;
    ASSERT_TRUE(start.opened);
    testEdits::writeScoreCell(start.studio, 3, 1, {40, 2, 0, 0, 0});

    EXPECT_FALSE(start.studio.undoStartupScore());
    EXPECT_EQ(start.studio.snapshot().playState, PlayState::Playing);
    EXPECT_TRUE(start.studio.playback().trackerMode());
    EXPECT_EQ(start.studio.score().cell(3, 1).note, 40);
    EXPECT_TRUE(start.studio.score().scoreChanged);
    EXPECT_EQ(saveAllPath(start.studio.trackerFiles()), "");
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
