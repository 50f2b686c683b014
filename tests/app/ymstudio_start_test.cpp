// The desktop program started as a user starts it, on the offscreen platform
// with SDL's dummy audio: a first start creates the folders, and SIGTERM
// closes it as the close box does, writing every setting, also when it comes
// during the start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/profile_file.h"
#include "desktop/settings.h"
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
    // SIGTERM once the program says it is up (at most a generous minute on).
    const std::string ready = home.path() + "/ready";
    const std::string command = "YMSTUDIO_HOME=" + ymtest::quoted(home.path()) +
                                " QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy YMSTUDIO_NOISE_SEED=7"
                                " YMSTUDIO_READY_FILE=" + ymtest::quoted(ready) + " " + ymtest::quoted(YMSTUDIO_PATH) +
                                " >/dev/null 2>&1 & pid=$!; i=0\n"
                                "while [ ! -e " + ymtest::quoted(ready) + " ] && [ $i -lt 1200 ] && kill -0 $pid 2>/dev/null; do\n"
                                "  sleep 0.05; i=$((i+1))\n"
                                "done\n"
                                "kill -TERM $pid; wait $pid";
    EXPECT_EQ(ymtest::runShell(command), 0);
    EXPECT_EQ(ymtest::readText(ready), "ready\n") << "ymstudio never said it was up";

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

// The program's own exit status (-1 when it did not exit by itself, or
// started nothing within a generous minute), started with SIGTERM blocked as
// a launcher may hand it on and sent SIGTERM at once: the signal waits, held,
// until the program lets it through at the start of main, long before its
// window is up.
int runWithSigtermAtStartUp(const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("YMSTUDIO_HOME=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("YMSTUDIO_HOME=" + home);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    const char* program = YMSTUDIO_PATH;
    char* const argv[] = {const_cast<char*>(program), nullptr};

    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execve(program, argv, envp.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {  // 60 s
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A SIGTERM that comes while the program starts ends as the close box does,
// the settings written; a window position at either end of the int range
// comes back as a place on the screen.
TEST(YmstudioStart, SigtermDuringStartUpWritesTheSettings) {
    ymtest::TempDir home;
    {
        ProfileFile old;
        old.writeInt("AudioSettings", "Main Window X Position", INT_MIN);
        old.writeInt("AudioSettings", "Main Window Y Position", INT_MAX);
        ASSERT_TRUE(old.save(home.path() + "/YM2149.INI").ok);
    }
    EXPECT_EQ(runWithSigtermAtStartUp(home.path()), 0);
    ProfileFile written;
    ASSERT_TRUE(ProfileFile::load(home.path() + "/YM2149.INI", written).ok);
    EXPECT_EQ(written.readString("Directorys", "Tracker", ""), home.path() + "/Tracker Score/");
    for (const char* key : {"Main Window X Position", "Main Window Y Position"}) {
        const int32_t position = written.readInt("AudioSettings", key, INT_MAX);
        EXPECT_GT(position, -10000) << key;
        EXPECT_LT(position, 10000) << key;
    }
}

}  // namespace
}  // namespace ym
