// `ymtool play` and `ymtool devices` end to end through SDL's file-writing
// and dummy drivers. ymtool runs the audio thread and SDL's own, so these
// are threaded tests: the sanitizer run covers them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "audio_fixture.h"
#include "support/run_tool.h"

using namespace ymtest;

namespace {

// Runs ymtool as a separate process and compares what play puts out with what render writes for
// the same song and options. SDL's disk driver stores the device's sound as samples without a
// header, while --export writes a WAV file; both are cut to the length of the rendered reference
// before comparing. Other tests use the dummy driver to check an interrupted export, the device
// list and the exit status when no device opens. Each test works in its own temporary folder.
std::vector<int16_t> rawSamples(const std::vector<uint8_t>& d) {
    std::vector<int16_t> s(d.size() / 2);
    std::memcpy(s.data(), d.data(), s.size() * 2);
    return s;
}

// The device file starts with a stretch of silence whose length is not fixed, and the song may
// itself begin with zeros. Both sides therefore go through this before they are compared. All-zero
// input gives an empty result.
std::vector<int16_t> withoutLeadingSilence(const std::vector<int16_t>& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == 0) ++i;
    return {s.begin() + long(i), s.end()};
}

std::string readText(const std::string& path) {
    auto d = readBytes(path);
    return {d.begin(), d.end()};
}

TEST(ThreadedPlayEndToEnd, PlaysTheSamplesRenderProduces) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const std::string song = writeSweepSong(dir, 400);
    struct Case { const char* rate; const char* over; uint32_t samplesPerFrame; };
    // A frame lasts 1/50 second: 44100 / 50 = 882 samples and 48000 / 50 = 960. The second case
    // also changes the oversampling.
    for (Case c : {Case{"44100", "3", 882}, Case{"48000", "2", 960}}) {
        SCOPED_TRACE(c.rate);
        const std::string raw = dir + "/disk.raw", played = dir + "/played.wav", rendered = dir + "/rendered.wav";
        const std::string settings = std::string(" --rate ") + c.rate + " --oversample " + c.over;
        // A delay of 0 lets the disk driver write without waiting for real time. The tool's error
        // output goes to a file, which is shown if the command fails.
        ASSERT_EQ(runShell(std::string("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=") + quoted(raw) +
                           " " + quoted(ymtoolPath()) + " play " + quoted(song) + settings +
                           " --buffers 16 --export " + quoted(played) + " 2>" + quoted(dir + "/play.err")),
                  0)
            << readText(dir + "/play.err");
        ASSERT_EQ(runShell(quoted(ymtoolPath()) + " render " + quoted(song) + settings + " -o " + quoted(rendered)), 0);

        auto reference = wavSamples(readBytes(rendered));
        ASSERT_EQ(reference.size(), 400u * c.samplesPerFrame);
        // The export holds what was handed to the device, from the first frame on.
        auto exported = wavSamples(readBytes(played));
        // Play may hand over more than the song's 400 frames. This check must come before resize,
        // which would otherwise fill a short export with zeros.
        ASSERT_GE(exported.size(), reference.size());
        exported.resize(reference.size());
        EXPECT_EQ(firstDifference(exported, reference), -1);
        // The device wrote the same samples, after the silence it plays before the first buffer.
        auto device = withoutLeadingSilence(rawSamples(readBytes(raw)));
        auto ref = withoutLeadingSilence(reference);
        ASSERT_GE(device.size(), ref.size());
        device.resize(ref.size());
        EXPECT_EQ(firstDifference(device, ref), -1);
    }
}

// Played in stereo on the AY, the device gets two channels a sample and the
// export holds what a render with the same options holds.
TEST(ThreadedPlayEndToEnd, PlaysStereoOnTheAyAsRenderDoes) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const std::string song = writeSweepSong(dir, 200);
    const std::string raw = dir + "/disk.raw", played = dir + "/played.wav", rendered = dir + "/rendered.wav";
    const std::string options = " --stereo CAB --separation 60 --chip ay --clock 1773400";
    ASSERT_EQ(runShell(std::string("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=") + quoted(raw) + " " +
                       quoted(ymtoolPath()) + " play " + quoted(song) + options + " --buffers 16 --export " +
                       quoted(played) + " 2>" + quoted(dir + "/play.err")),
              0)
        << readText(dir + "/play.err");
    ASSERT_EQ(runShell(quoted(ymtoolPath()) + " render " + quoted(song) + options + " -o " + quoted(rendered)), 0);
    const std::vector<uint8_t> header = readBytes(played);
    ASSERT_GE(header.size(), 44u);
    // Offset 22 is the low byte of the header's channel count.
    EXPECT_EQ(header[22], 2);  // channels
    auto reference = wavSamples(readBytes(rendered));
    // 200 frames of 882 samples for each of two channels: 352800 values, left and right
    // interleaved.
    ASSERT_EQ(reference.size(), 200u * 882 * 2);
    auto exported = wavSamples(readBytes(played));
    ASSERT_GE(exported.size(), reference.size());
    exported.resize(reference.size());
    EXPECT_EQ(firstDifference(exported, reference), -1);
    // The device took the same interleaved samples.
    auto device = withoutLeadingSilence(rawSamples(readBytes(raw)));
    auto ref = withoutLeadingSilence(reference);
    ASSERT_GE(device.size(), ref.size());
    device.resize(ref.size());
    EXPECT_EQ(firstDifference(device, ref), -1);
}

TEST(ThreadedPlayEndToEnd, PlaysAScoreAsRenderDoes) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    const std::string played = dir + "/score_played.wav", rendered = dir + "/score_rendered.wav";
    // Three seconds, with the start-up bank found in the program's own folder layout.
    ASSERT_EQ(runShell("SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" + quoted(dir + "/score.raw") +
                       " " + quoted(ymtoolPath()) + " play " + quoted(score) + " --seconds 3 --export " +
                       quoted(played) + " 2>" + quoted(dir + "/score.err")),
              0)
        << readText(dir + "/score.err");
    // Three seconds at 50 frames a second are 150 frames, so both commands cover the same stretch.
    ASSERT_EQ(runShell(quoted(ymtoolPath()) + " render " + quoted(score) + " --frames 150 -o " + quoted(rendered)), 0);
    auto reference = wavSamples(readBytes(rendered));
    ASSERT_EQ(reference.size(), 150u * 882);
    auto exported = wavSamples(readBytes(played));
    ASSERT_GE(exported.size(), reference.size());
    exported.resize(reference.size());
    EXPECT_EQ(firstDifference(exported, reference), -1);
    // Two silent files would also compare equal, so the reference must contain sound.
    EXPECT_NE(withoutLeadingSilence(reference).size(), 0u);  // the bank was found: it sounds
}

TEST(ThreadedPlayEndToEnd, InterruptStopsCleanlyAndFinishesTheExport) {
    TempDir tmp;
    const std::string dir = tmp.path();
    // Long enough that playback is still under way when the signal is sent.
    const std::string song = writeSweepSong(dir, 3000);  // 60 s
    const std::string wav = dir + "/interrupted.wav";
    const std::string tool = ymtoolPath();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // execl takes a variable argument list, so the end marker must be a real null pointer of
        // type char*.
        execl(tool.c_str(), "ymtool", "play", song.c_str(), "--export", wav.c_str(), "--cpu", "medium",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child at once, without running the
        // destructors and exit handlers copied from the test process, such as the one that cleans
        // up the temporary folder.
        _exit(127);
    }
    // Interrupt once playback runs (the export has samples).
    auto started = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the header and ten frames of 1764 bytes, 17684 bytes in all. The file may not
    // exist yet, hence the reader that accepts a missing one.
    while (readBytesIfPresent(wav).size() < 44 + 1764 * 10 && std::chrono::steady_clock::now() < started)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGINT);
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop can watch its
    // deadline. A child that overruns it is killed and then waited for, so that no zombie process
    // remains.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "ymtool play did not stop on SIGINT";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A process ended by the signal itself would not count as exited, so this shows that the tool
    // handled SIGINT and returned by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto d = readBytes(wav);
    ASSERT_GT(d.size(), 44u);
    EXPECT_EQ(le32at(d, 40), d.size() - 44);
    // The RIFF length at offset 4 leaves out the first 8 bytes of the file.
    EXPECT_EQ(le32at(d, 4), d.size() - 8);
    // The data must end on a frame boundary: 882 mono samples of 2 bytes are 1764 bytes.
    EXPECT_EQ((d.size() - 44) % 1764, 0u);
}

TEST(ThreadedPlayEndToEnd, DevicesAndNoDevice) {
    TempDir tmp;
    const std::string dir = tmp.path();
    // The dummy driver offers a device without needing sound hardware.
    ASSERT_EQ(runShell("SDL_AUDIODRIVER=dummy " + quoted(ymtoolPath()) + " devices >" + quoted(dir + "/out.txt")), 0);
    const std::string list = readText(dir + "/out.txt");
    EXPECT_NE(list.find("1: System audio output device"), std::string::npos) << list;
    EXPECT_NE(list.find("rates: 44100 48000 88200 96000 132300 192000"), std::string::npos) << list;

    // A driver that does not exist: no device, the tool says so and gives status 3.
    const std::string song = writeSweepSong(dir, 10);
    EXPECT_EQ(runShell("SDL_AUDIODRIVER=nosuchdriver " + quoted(ymtoolPath()) + " play " + quoted(song) + " 2>" +
                       quoted(dir + "/err.txt")),
              3);
    EXPECT_NE(readText(dir + "/err.txt").find("Audio Device Error"), std::string::npos);
}

}  // namespace
