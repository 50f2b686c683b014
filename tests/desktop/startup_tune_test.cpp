// The start-up tune that a first start puts into the new default folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/folders.h"
#include "desktop/startup_tune.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// Checks that a start in an empty home folder fills the newly made default folders with the
// bundled tune. The expected bytes are read from the data folder under YM_SOURCE_DIR, so the
// source tree must be there when the tests run. Two tests go through checkFolders with a temporary
// home and default settings, and the last calls writeStartupTune directly.
const std::string bundledScore = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
const std::string bundledBank = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";

TEST(StartupTune, FirstStartWritesTheBundledFiles) {
    ymtest::TempDir home;
    Settings s;
    checkFolders(s, home.path());
    EXPECT_EQ(ymtest::readBytes(home.path() + "/Tracker Score/Startup.sco"), ymtest::readBytes(bundledScore));
    EXPECT_EQ(ymtest::readBytes(home.path() + "/Instruments Bank/Startup.bnk"), ymtest::readBytes(bundledBank));
}

TEST(StartupTune, OnlyAFolderTheCheckMadeGetsItsFile) {
    const struct {
        const char* existing;  // default folder that is there before the check
        bool scoreWritten, bankWritten;
    } cases[] = {
        {"Tracker Score", false, true},
        {"Instruments Bank", true, false},
        {"Ym files", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        ymtest::TempDir home;
        fs::create_directory(fs::path(home.path()) / c.existing);
        Settings s;
        const FolderResets r = checkFolders(s, home.path());
        // Both remembered folders are reported as reset in all three cases, also when one default
        // folder existed before. The reset flag therefore does not tell whether a file was
        // written.
        EXPECT_TRUE(r[size_t(RememberedFolder::Tracker)] && r[size_t(RememberedFolder::InstrumentsBank)]);
        EXPECT_EQ(fs::exists(home.path() + "/Tracker Score/Startup.sco"), c.scoreWritten);
        EXPECT_EQ(fs::exists(home.path() + "/Instruments Bank/Startup.bnk"), c.bankWritten);
    }
}

TEST(StartupTune, AFileAlreadyThereIsKept) {
    ymtest::TempDir dir;
    const std::vector<uint8_t> mine{'m', 'i', 'n', 'e'};
    dir.write("Startup.sco", mine);
    // One folder serves as both targets. The call succeeds although the score is kept, and the
    // missing bank is still written.
    ASSERT_TRUE(writeStartupTune(dir.path(), dir.path()).ok);
    EXPECT_EQ(ymtest::readBytes(dir.file("Startup.sco")), mine);
    EXPECT_EQ(ymtest::readBytes(dir.file("Startup.bnk")), ymtest::readBytes(bundledBank));
}

}  // namespace
}  // namespace ym
