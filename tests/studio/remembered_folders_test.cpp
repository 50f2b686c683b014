// The remembered folders from settings file to studio and back: a folder
// written with or without its trailing "/" (older files hold both) is found,
// kept in one form, and after the first save in the tracker the start-up tune
// is still found where the next start looks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/prompt.h"
#include "desktop/folders.h"
#include "desktop/settings.h"
#include "desktop/startup_tune.h"
#include "editing/file_commands.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/waveout_fake.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

TEST(RememberedFolders, EitherFormFindsTheStartupTuneBeforeAndAfterAFirstSave) {
    for (const char* ending : {"", "/", "//"}) {
        SCOPED_TRACE(std::string("folder written as \"...Tracker Score") + ending + "\"");
        ymtest::TempDir home;
        const std::string scores = home.path() + "/Tracker Score", banks = home.path() + "/Instruments Bank";
        fs::create_directories(scores);
        fs::create_directories(banks);
        ASSERT_TRUE(writeStartupTune(scores, banks).ok);
        const std::string ini = home.file("YM2149.INI");
        ymtest::writeText(ini, "[Directorys]\nTracker=" + scores + ending + "\nInstruments Bank=" + banks + ending + "\n");

        Settings settings = loadSettings(ini);
        EXPECT_EQ(settings.trackerScoreDir, scores + "/");
        EXPECT_EQ(settings.instrumentBankDir, banks + "/");
        const FolderResets resets = checkFolders(settings, home.path());
        EXPECT_FALSE(resets[size_t(RememberedFolder::Tracker)]) << "a folder that is there is kept";
        EXPECT_EQ(startupScorePath(settings.trackerScoreDir), scores + "/Startup.sco");

        // The first save in the tracker, then the end of the run writes the settings.
        FakeWaveOut device;
        Studio studio(device);
        studio.startWithSettings(settings);
        AnswerYesPrompt prompt;
        TrackerFiles files = studio.trackerFileCommands(prompt);
        ASSERT_TRUE(saveScoreAs(files, scores + "/mine.sco").ok);
        EXPECT_TRUE(fs::is_regular_file(banks + "/mine.bnk")) << "the bank beside it, by one join";
        studio.storeSettings(settings);
        ASSERT_TRUE(saveSettings(ini, settings).ok);
        const std::string written = ymtest::readText(ini);
        EXPECT_NE(written.find("\nTracker=" + scores + "/\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\nInstruments Bank=" + banks + "/\n"), std::string::npos) << written;

        // The next start.
        const Settings next = loadSettings(ini);
        EXPECT_TRUE(fs::is_regular_file(startupScorePath(next.trackerScoreDir))) << next.trackerScoreDir;
    }
}

}  // namespace
}  // namespace ym
