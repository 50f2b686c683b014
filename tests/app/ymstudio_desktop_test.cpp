// The desktop program on a real (virtual) X display, as a user starts it:
// `ymstudio SONG` shows its window, the song is heard on SDL's file-writing
// driver, and SIGTERM ends it cleanly with the whole settings file written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

using Clock = std::chrono::steady_clock;

// The device is opened mono, signed 16 bit, at the first rate of the table
// (what an empty settings file gives): one 50 Hz frame is 882 samples.
constexpr size_t samplesPerFrame = 882;
// 3.5 s of song is compared.
constexpr size_t comparedFrames = 175;
constexpr uint32_t noiseSeed = 5;
// The stopped studio plays exact zeros; a song starts well above this.
constexpr int loudSample = 64;

using ymtest::readText;

std::vector<int16_t> samplesOf(const uint8_t* data, size_t bytes) {
    std::vector<int16_t> s(bytes / 2);
    if (!s.empty()) std::memcpy(s.data(), data, s.size() * 2);
    return s;
}

// Index of the first sample at or above loudSample, or the size when none is.
size_t firstLoud(const std::vector<int16_t>& s) {
    size_t i = 0;
    while (i < s.size() && std::abs(int(s[i])) < loudSample) ++i;
    return i;
}

// Mean absolute sample of each whole frame from `start` on.
std::vector<double> loudness(const std::vector<int16_t>& s, size_t start, size_t frames) {
    std::vector<double> out;
    for (size_t f = 0; f < frames && start + (f + 1) * samplesPerFrame <= s.size(); ++f) {
        double sum = 0;
        for (size_t i = 0; i < samplesPerFrame; ++i) sum += std::abs(int(s[start + f * samplesPerFrame + i]));
        out.push_back(sum / samplesPerFrame);
    }
    return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// Frames whose loudness differs by more than a quarter of the louder one (plus
// a floor for near-silent frames). Tone, envelope and volumes come from the
// same register stream and match exactly; the noise generator does not: it
// ran on through the program's leading silence, so a noisy frame holds other
// noise bits than the render's and its loudness moves by up to ~16 % (seen
// over 30 noise seeds). Out of step by one frame, a fifth of the frames fall
// outside this, mostly by half or more.
size_t framesApart(const std::vector<double>& played, const std::vector<double>& reference) {
    size_t apart = 0;
    for (size_t i = 0; i < std::min(played.size(), reference.size()); ++i)
        if (std::abs(played[i] - reference[i]) > 0.25 * std::max(played[i], reference[i]) + 64) ++apart;
    return apart;
}

// (section, key) of every "key=value" line, in file order.
std::vector<std::pair<std::string, std::string>> profileKeys(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const size_t eq = line.find('='); eq != std::string::npos)
            keys.emplace_back(section, line.substr(0, eq));
    }
    return keys;
}

using ymtest::onPath;

TEST(YmstudioDesktop, PlaysTheStartSongOnADisplayAndEndsCleanlyOnSigterm) {
    for (const char* program : {"xvfb-run", "xauth", "xwininfo"})
        if (!onPath(program))
            GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs xvfb, xauth and x11-utils)";

    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    const std::string raw = tmp.file("out.raw"), pidFile = tmp.file("pid"), windows = tmp.file("windows.txt");
    const std::string log = tmp.file("ymstudio.log"), xvfbLog = tmp.file("xvfb-run.log");
    const std::string song = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";

    // Inside the display: the program in the background (its pid for the
    // SIGTERM), the window list kept once the song's title is on the main
    // window (looked for as long as the song is waited for below, so a slow
    // start is not taken for a missing title), then the program's own exit
    // status as the shell's.
    const std::string inner =
        "YMSTUDIO_HOME=" + ymtest::quoted(home) + " QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
        ymtest::quoted(raw) + " YMSTUDIO_NOISE_SEED=" + std::to_string(noiseSeed) + " " +
        ymtest::quoted(YMSTUDIO_PATH) + " " + ymtest::quoted(song) + " >" + ymtest::quoted(log) + " 2>&1 & p=$!\n" +
        "echo $p >" + ymtest::quoted(pidFile) + "\n" +
        "i=0\n"
        "while [ $i -lt 300 ] && kill -0 $p 2>/dev/null; do\n"
        "  xwininfo -root -tree >" + ymtest::quoted(windows) + " 2>&1\n" +
        "  grep -q '\"YM Studio .*First Light' " + ymtest::quoted(windows) + " && break\n" +
        "  sleep 0.1; i=$((i+1))\n"
        "done\n"
        "wait $p\n";
    // Each test that starts an X server searches from a server number of its own:
    // two `xvfb-run -a` started at once both take the first free one and one fails.
    const std::string command = "exec xvfb-run -a -n 121 -e " + ymtest::quoted(xvfbLog) +
                                " -s '-screen 0 1280x1024x24' sh -c " + ymtest::quoted(inner) + " >>" +
                                ymtest::quoted(xvfbLog) + " 2>&1";

    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        setpgid(0, 0);  // its own group, so a stuck run takes Xvfb down with it
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(shell, shell);
    // Whatever happens below, nothing of the run outlives the test.
    struct Reaper {
        pid_t group;
        bool done = false;
        ~Reaper() {
            if (done) return;
            kill(-group, SIGKILL);
            waitpid(group, nullptr, 0);
        }
    } reaper{shell};

    // Until 3.5 s of song follow the silence the device plays before it.
    std::vector<int16_t> played;
    size_t start = 0;
    const auto heardBy = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        const std::vector<uint8_t> bytes = ymtest::readBytesIfPresent(raw);
        played = samplesOf(bytes.data(), bytes.size());
        start = firstLoud(played);
        if (start < played.size() && played.size() - start >= comparedFrames * samplesPerFrame) break;
        const bool ended = waitpid(shell, nullptr, WNOHANG) != 0;
        if (ended) reaper.done = true;
        ASSERT_TRUE(!ended && Clock::now() < heardBy)
            << "the song was not heard: " << played.size() << " samples\n"
            << readText(log) << readText(xvfbLog) << readText(windows);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    const pid_t program = pid_t(std::atol(readText(pidFile).c_str()));
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, SIGTERM), 0);
    int status = 0;
    const auto endedBy = Clock::now() + std::chrono::seconds(10);
    while (waitpid(shell, &status, WNOHANG) == 0) {
        ASSERT_LT(Clock::now(), endedBy) << "ymstudio did not end on SIGTERM";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaper.done = true;
    // xvfb-run hands on the shell's status, which is the program's.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readText(log) << readText(xvfbLog);

    // The main window was shown, titled with the song it plays.
    EXPECT_NE(readText(windows).find("First Light"), std::string::npos) << readText(windows);

    // Heard: the recording after its leading silence follows the song's
    // loudness frame by frame as ymtool renders it.
    const std::string rendered = tmp.file("rendered.wav");
    ASSERT_EQ(ymtest::runShell(ymtest::quoted(ymtest::ymtoolPath()) + " render " + ymtest::quoted(song) +
                               " --seed " + std::to_string(noiseSeed) + " --frames 300 -o " +
                               ymtest::quoted(rendered) + " 2>/dev/null"),
              0);
    const std::vector<uint8_t> wav = ymtest::readBytes(rendered);
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(wav[22] | wav[23] << 8, 1);                                        // mono
    ASSERT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16 | wav[27] << 24, 44100);  // rate
    ASSERT_EQ(wav[34] | wav[35] << 8, 16);                                       // bits
    const std::vector<int16_t> reference = samplesOf(wav.data() + 44, wav.size() - 44);
    const size_t referenceStart = firstLoud(reference);

    const std::vector<double> heard = loudness(played, start, comparedFrames);
    const std::vector<double> expected = loudness(reference, referenceStart, comparedFrames);
    ASSERT_EQ(heard.size(), comparedFrames);
    ASSERT_EQ(expected.size(), comparedFrames);
    EXPECT_EQ(framesApart(heard, expected), 0u);
    EXPECT_GT(correlation(heard, expected), 0.98);
    // The same measure tells a recording one frame late, or another passage, apart.
    for (size_t shift : {size_t(1), size_t(50)}) {
        SCOPED_TRACE(shift);
        const std::vector<double> other = loudness(reference, referenceStart + shift * samplesPerFrame, comparedFrames);
        EXPECT_GT(framesApart(heard, other), comparedFrames / 10);
        EXPECT_LT(correlation(heard, other), 0.9);
    }

    // Closing wrote every key, in the writer's order and spellings.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"AudioSettings", "SampleRate"},
        {"AudioSettings", "OverSamples"},
        {"AudioSettings", "Export rate"},
        {"AudioSettings", "Buffers"},
        {"AudioSettings", "Device Name"},
        {"AudioSettings", "Cpu Allocations"},
        {"AudioSettings", "Main Window X Position"},
        {"AudioSettings", "Main Window Y Position"},
        {"Tracker Init", "Score Windows Dim"},
        {"Tracker Init", "Instruments Windows Dim"},
        {"Tracker Init", "German keyboard"},
        {"Tracker Init", "View Score as"},
        {"Tracker Init", "Score Layout"},
        {"Tracker Init", "Auto load Instrument bank"},
        {"Tracker Init", "Fullscreen on-off"},
        {"Tracker Init", "Tracker Window X Position"},
        {"Tracker Init", "Tracker Window y Position"},
        {"Options", "Associate file with the program"},
        {"Options", "program first time"},
        {"Directorys", "Ym Files"},
        {"Directorys", "PlayList"},
        {"Directorys", "Tracker"},
        {"Directorys", "Instruments Bank"},
        {"Directorys", "Instrument"},
        {"Directorys", "Sample"},
        {"YM Studio", "Song effects"},  // our own section after the 25 keys
        {"YM Studio", "Stereo"},
        {"YM Studio", "Stereo separation"},
        {"YM Studio", "Chip"},
    };
    EXPECT_EQ(profileKeys(readText(home + "/YM2149.INI")), keys) << readText(home + "/YM2149.INI");
}

}  // namespace
}  // namespace ym
