// Rates and oversampling, export operations and the output path while the
// audio thread runs against the scripted device.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "audio_fixture.h"
#include "support/device_player.h"
#include "support/scripted_prompt.h"

using namespace ymtest;

namespace {

class ThreadedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("YMSTUDIO_HOME", dir.c_str(), 1);
        e.fake.devices = {{"One", 2}, {"Two", 2}};
        startSong(e.chip, e.playback, e.song, writeSweepSong(dir, 100));
        out = std::make_unique<ym::AudioOutput>(e.chip, e.playback, e.frames, e.fake);
        out->enumerateDevices();
    }
    void TearDown() override { out.reset(); }
    TempDir tmp;
    const std::string dir = tmp.path();
    Env e;
    std::unique_ptr<ym::AudioOutput> out;
};

TEST_F(ThreadedOutput, RateAndOversamplingRules) {
    out->rebuildOutputPath();
    EXPECT_TRUE(out->audioThreadRunning());
    const int opens = e.fake.openCount();
    out->selectOutputRate(0);  // already current: no restart
    EXPECT_EQ(e.fake.openCount(), opens);

    out->selectOutputRate(5);
    EXPECT_EQ(e.fake.openRate(), 192000u);
    EXPECT_EQ(e.chip.oversamplingIndex, 0);
    EXPECT_EQ(e.chip.samplesPerFrame(), 3840u);
    EXPECT_EQ(out->menus().oversamplingEnabled, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_FALSE(out->oversamplingAllowed(2));  // above the limit
    out->selectOutputRate(0);
    EXPECT_EQ(e.chip.oversamplingIndex, 0);  // the lowered choice stays
    EXPECT_EQ(out->menus().oversamplingEnabled, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(out->oversamplingAllowed(3));

    struct Case { int rate; int before; int after; };
    for (Case c : {Case{2, 3, 4}, Case{3, 3, 3}, Case{2, 5, 5}}) {
        out->selectOutputRate(0);
        out->setBufferCount(c.before);
        out->selectOutputRate(c.rate);
        EXPECT_EQ(out->bufferCount(), c.after) << c.rate;
    }
    EXPECT_TRUE(out->audioThreadRunning());
}

TEST_F(ThreadedOutput, ProbeDisablesRefusedRatesAndFallsBackTo44100) {
    e.chip.outputRateIndex = 2;
    e.fake.refusedRates = {88200, 192000};
    out->probeAndRestartOutput();
    EXPECT_EQ(out->rateUnsupported(), (std::array<bool, 6>{false, false, true, false, false, true}));
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{true, true, false, true, true, false}));
    EXPECT_EQ(e.chip.outputRateIndex, 0);
    EXPECT_EQ(e.fake.openRate(), 44100u);
    EXPECT_TRUE(out->audioThreadRunning());
    out->selectOutputRate(2);  // disabled entry
    EXPECT_EQ(e.chip.outputRateIndex, 0);

    e.fake.refusedRates.clear();
    out->selectDevice(1);  // another device that takes every rate
    EXPECT_EQ(out->selectedDeviceIndex(), 1);
    EXPECT_EQ(e.fake.openId(), 1);
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{true, true, true, true, true, true}));
}

TEST_F(ThreadedOutput, NoMusicAndExportNaming) {
    ym::ScriptedPrompt prompt;
    EXPECT_FALSE(out->startExport("", prompt));
    e.playback.setTrackerMode(true);
    EXPECT_FALSE(out->startExport("/some/folder/", prompt));
    e.playback.setTrackerMode(false);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.captions[0], "No Music");
    EXPECT_EQ(prompt.messages[0], "No file was loaded                   ");
    EXPECT_EQ(prompt.messages[1], "No Score was loaded or the Score was missing a name");
    EXPECT_FALSE(out->exporting());

    out->rebuildOutputPath();
    const int opens = e.fake.openCount();
    int played = 0;
    EXPECT_TRUE(out->startExport("/lists/Playlist selections.pls", prompt, [&] { ++played; }));
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(out->exporting());
    EXPECT_EQ(e.fake.openCount(), opens);  // at the current rate: no restart
    EXPECT_FALSE(out->menus().exportRatesEnabled);
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{}));
    EXPECT_FALSE(out->startExport("/other.ym", prompt));  // one at a time
    const std::string expected = dir + "/Exported Wav files/Playlist selections.wav";
    EXPECT_EQ(out->exportPath(), expected);
    out->finishExport();
    EXPECT_TRUE(out->menus().exportRatesEnabled);
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{true, true, true, true, true, true}));
    auto d = readBytes(expected);
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(le32at(d, 40), d.size() - 44);
    EXPECT_EQ(prompt.messages.size(), 2u);
}

// A device change during an export probes the new device, but the rate
// entries stay disabled until the export ends: the file's rate cannot change.
TEST_F(ThreadedOutput, DeviceChangeDuringAnExportKeepsTheRatesLocked) {
    out->rebuildOutputPath();
    ASSERT_TRUE(out->startExportToPath(dir + "/locked.wav").ok);
    e.fake.refusedRates = {192000};
    out->selectDevice(1);
    EXPECT_EQ(out->rateUnsupported(), (std::array<bool, 6>{false, false, false, false, false, true}));
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{}));
    out->selectOutputRate(1);
    EXPECT_EQ(e.chip.outputRateIndex, 0);
    EXPECT_EQ(e.fake.openRate(), 44100u);
    out->finishExport();
    EXPECT_EQ(out->menus().rateEnabled, (std::array<bool, 6>{true, true, true, true, true, false}));
}

// The scripted device plays a buffer every 300 us: the ring drains fast.
constexpr std::chrono::microseconds fastDevice{300};

void waitForFrames(ym::AudioOutput& out, uint64_t frames) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (out.handedOverFrames() < frames && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(out.handedOverFrames(), frames);
}

TEST_F(ThreadedOutput, ExportAtAnotherRateStartsWithTheRebuiltRing) {
    ym::DevicePlayer player(e.fake, fastDevice);
    out->rebuildOutputPath();
    waitForFrames(*out, 20);
    out->setExportRate(1);  // 48000 Hz
    ym::ScriptedPrompt prompt;
    ASSERT_TRUE(out->startExport("/songs/sweep.ym", prompt));
    const int exportOpen = e.fake.openCount();
    EXPECT_EQ(e.fake.openRate(), 48000u);
    waitForFrames(*out, out->handedOverFrames() + 60);
    out->finishExport();
    EXPECT_EQ(e.fake.openRate(), 44100u);  // rate restored
    EXPECT_EQ(e.chip.outputRateIndex, 0);
    auto d = readBytes(dir + "/Exported Wav files/sweep.wav");
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(le32at(d, 24), 48000u);
    auto file = wavSamples(d);
    auto sent = e.fake.writtenDuringOpen(exportOpen);
    ASSERT_GE(file.size(), 60u * 960);
    ASSERT_LE(file.size(), sent.size());
    sent.resize(file.size());
    EXPECT_EQ(file, sent);  // from the very first buffer of the reopened device
    EXPECT_EQ(le32at(d, 40), file.size() * 2);
}

TEST_F(ThreadedOutput, WriteErrorStopsTheExportKeepsTheFileAndIsReported) {
    const std::string path = dir + "/full.wav";
    const uint32_t frameBytes = 1764, keep = 10;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 44 + frameBytes * keep + 100;  // room for 10 frames and a bit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        ym::DevicePlayer player(e.fake, fastDevice);
        out->rebuildOutputPath();
        ASSERT_TRUE(out->startExportToPath(path).ok);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (out->exporting() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(out->exporting());
        EXPECT_TRUE(out->audioThreadRunning());  // the sound goes on
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ym::ScriptedPrompt prompt;
    EXPECT_TRUE(out->pollExportError(prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].find(path), std::string::npos);
    EXPECT_FALSE(out->pollExportError(prompt));
    out->finishExport();  // nothing left to do
    auto d = readBytes(path);
    ASSERT_EQ(d.size(), 44u + frameBytes * keep);  // the partial frame is cut off
    EXPECT_EQ(le32at(d, 40), frameBytes * keep);
    EXPECT_EQ(le32at(d, 4), frameBytes * keep + 36);
}

TEST_F(ThreadedOutput, StoppingWaitsUntilThePumpHasReturned) {
    e.fake.writeDelay = std::chrono::microseconds(1500);
    ym::DevicePlayer player(e.fake, fastDevice);
    for (int i = 0; i < 15; ++i) {
        out->rebuildOutputPath();
        std::this_thread::sleep_for(std::chrono::microseconds(400 * i));
        out->stopAudioThread();
        out->closeDevice();
        EXPECT_FALSE(out->audioThreadRunning());
    }
    EXPECT_EQ(e.fake.writesWhileClosed(), 0u);
    EXPECT_GT(e.fake.writeCount(), 0u);
}

TEST_F(ThreadedOutput, PlaysLikeTheOfflineRenderWhileTheRingChanges) {
    const std::string song = writeSweepSong(dir, 400, "long.ym");
    startSong(e.chip, e.playback, e.song, song);
    ym::DevicePlayer player(e.fake, fastDevice);
    out->rebuildOutputPath();
    for (int count : {20, 3, 127, 4}) {
        out->setBufferCount(count);
        waitForFrames(*out, out->handedOverFrames() + 150);
    }
    out->stopAudioThread();
    EXPECT_EQ(out->renderedFrames(), out->handedOverFrames());
    auto written = e.fake.writtenSamples();
    auto ref = offlineRender(song, uint32_t(out->renderedFrames()));
    EXPECT_EQ(written.size(), ref.size());
    EXPECT_EQ(firstDifference(written, ref), -1);
}

}  // namespace
