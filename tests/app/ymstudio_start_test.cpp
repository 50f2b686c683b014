// The desktop program started as a user starts it, on the offscreen platform
// with SDL's dummy audio: a first start creates the folders, and SIGTERM
// closes it as the close box does, writing every setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/profile_file.h"
#include "studio/settings.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

TEST(YmstudioStart, FirstStartMakesTheFoldersAndSigtermWritesTheSettings) {
    ymtest::TempDir home;
    // Rate 5 asks for 192000 Hz; "Cpu Allocations" 12 is kept as it is.
    {
        ProfileFile old;
        old.writeInt("AudioSettings", "Cpu Allocations", 12);
        old.writeInt("AudioSettings", "Buffers", 200);
        old.writeString("Mine", "kept", "yes");
        ASSERT_TRUE(old.save(home.path() + "/YM2149.INI").ok);
    }
    const std::string command = "YMSTUDIO_HOME=" + ymtest::quoted(home.path()) +
                                " QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy YMSTUDIO_NOISE_SEED=7 " +
                                ymtest::quoted(YMSTUDIO_PATH) +
                                " >/dev/null 2>&1 & pid=$!; sleep 2; kill -TERM $pid; wait $pid";
    EXPECT_EQ(ymtest::runShell(command), 0);

    for (const char* name : {"Ym files", "Playlist", "Tracker Score", "Instruments Bank", "Instrument"})
        EXPECT_TRUE(fs::is_directory(fs::path(home.path()) / name)) << name;
    ProfileFile written;
    ASSERT_TRUE(ProfileFile::load(home.path() + "/YM2149.INI", written).ok);
    EXPECT_EQ(written.readInt("AudioSettings", "Cpu Allocations", 0), 12);
    EXPECT_EQ(written.readInt("AudioSettings", "Buffers", 0), 127);
    EXPECT_EQ(written.readString("Mine", "kept", ""), "yes");
    EXPECT_EQ(written.readString("Directorys", "Tracker", ""), home.path() + "/Tracker Score/");
    const std::string text = [&] {
        const std::vector<uint8_t> bytes = ymtest::readBytes(home.path() + "/YM2149.INI");
        return std::string(bytes.begin(), bytes.end());
    }();
    for (const char* key : {"Export rate=", "Tracker Window y Position=", "Main Window X Position=", "Sample="})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace ym
