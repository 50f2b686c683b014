// The output path in stereo: the device opened with two channels, the fall
// back to mono when it refuses them, the buffers and the WAV export sized by
// the channel count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>

#include "audio/output.h"
#include "audio_fixture.h"
#include "engine/chip_options.h"
#include "support/run_tool.h"

namespace {

using ymtest::Env;

// Fills the ring once without a thread and returns the values per buffer
// written (every buffer must be one whole frame).
size_t valuesPerBuffer(ym::AudioOutput& out, ym::FakeWaveOut& fake) {
    fake.playNext(1000);  // what the stopped thread left queued
    fake.clearLog();
    out.pumpAudio();
    const size_t writes = fake.writeCount();
    EXPECT_GT(writes, 0u);
    return writes ? fake.writtenSamples().size() / writes : 0;
}

TEST(StereoOutput, DeviceOpenedWithTwoChannelsOrFallsBackToMono) {
    struct Case {
        const char* what;
        int deviceChannels;  // the most the device takes
        ym::StereoMode mode;
        int openedChannels;
        bool refused;
    };
    const Case cases[] = {
        {"mono on a stereo device", 2, ym::StereoMode::mono, 1, false},
        {"stereo on a stereo device", 2, ym::StereoMode::acb, 2, false},
        {"stereo on a device that takes one channel", 1, ym::StereoMode::acb, 1, true},
        {"mono on a device that takes one channel", 1, ym::StereoMode::mono, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ymtest::TempDir tmp;
        Env e;
        ymtest::startSong(e.chip, e.playback, e.song, ymtest::writeSweepSong(tmp.path(), 200));
        e.fake.maxChannels = c.deviceChannels;
        ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
        out.enumerateDevices();
        out.setStereo({c.mode, 75});
        // The audio thread plays on in the new format while the device returns buffers.
        const uint64_t target = out.handedOverFrames() + 20;
        for (int i = 0; i < 2000 && out.handedOverFrames() < target; ++i) {
            e.fake.playNext(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(out.handedOverFrames(), target);
        out.stopAudioThread();
        EXPECT_FALSE(out.deviceError());
        EXPECT_TRUE(e.fake.isOpen());
        EXPECT_EQ(e.fake.openChannels(), c.openedChannels);
        EXPECT_EQ(out.stereoRefused(), c.refused);
        EXPECT_EQ(e.chip.outputChannels(), uint32_t(c.openedChannels));
        // The user's choice stays what it was: another device may take it.
        EXPECT_EQ(out.stereo(), (ym::StereoSetup{c.mode, 75}));
        EXPECT_EQ(valuesPerBuffer(out, e.fake), size_t(e.chip.samplesPerFrame()) * size_t(c.openedChannels));
    }
}

TEST(StereoOutput, RefusalHoldsOverRebuildsUntilTheNextChoice) {
    ymtest::TempDir tmp;
    Env e;
    ymtest::startSong(e.chip, e.playback, e.song, ymtest::writeSweepSong(tmp.path(), 200));
    e.fake.maxChannels = 1;
    ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
    out.enumerateDevices();
    out.setStereo({ym::StereoMode::abc, 100});
    ASSERT_TRUE(out.stereoRefused());
    // A rate change rebuilds the path: still mono, still said.
    out.selectOutputRate(1);
    out.stopAudioThread();
    EXPECT_TRUE(out.stereoRefused());
    EXPECT_EQ(e.fake.openChannels(), 1);
    EXPECT_EQ(e.fake.openRate(), 48000u);
    // The device learns stereo; the next choice tries again and gets it.
    e.fake.maxChannels = 2;
    out.setStereo({ym::StereoMode::bca, 100});
    out.stopAudioThread();
    EXPECT_FALSE(out.stereoRefused());
    EXPECT_EQ(e.fake.openChannels(), 2);
    EXPECT_EQ(valuesPerBuffer(out, e.fake), size_t(e.chip.samplesPerFrame()) * 2);
}

// Python's wave module reads the file as any other program would.
struct WaveInfo {
    int channels = 0, rate = 0, sampleWidth = 0, frames = 0;
};
WaveInfo readWithPython(const std::string& path) {
    const std::string cmd = "python3 -c \"import sys, wave; w = wave.open(sys.argv[1]); print(w.getnchannels(), "
                            "w.getframerate(), w.getsampwidth(), w.getnframes())\" " + ymtest::quoted(path);
    WaveInfo info;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return info;
    if (std::fscanf(p, "%d %d %d %d", &info.channels, &info.rate, &info.sampleWidth, &info.frames) != 4) info = {};
    ::pclose(p);
    return info;
}

TEST(StereoOutput, ExportWritesWhatThePathPlaysWithATrueHeader) {
    for (ym::StereoMode mode : {ym::StereoMode::mono, ym::StereoMode::cab}) {
        SCOPED_TRACE(ym::stereoModeName(mode));
        ymtest::TempDir tmp;
        Env e;
        ymtest::startSong(e.chip, e.playback, e.song, ymtest::writeSweepSong(tmp.path(), 200));
        ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
        out.enumerateDevices();
        out.setStereo({mode, 100});
        out.stopAudioThread();
        const std::string path = tmp.file("export.wav");
        e.fake.playNext(1000);
        const uint64_t before = out.handedOverFrames();
        ASSERT_TRUE(out.startExportToPath(path).ok);
        EXPECT_FALSE(out.menus().stereoEnabled);
        out.setStereo({ym::StereoMode::mono, 100});  // refused while the file runs
        EXPECT_EQ(out.stereo().mode, mode);
        for (int i = 0; i < 3; ++i) {
            out.pumpAudio();
            e.fake.playNext(100);
        }
        const uint64_t frames = out.handedOverFrames() - before;
        out.finishExport();
        EXPECT_TRUE(out.menus().stereoEnabled);

        const int channels = mode == ym::StereoMode::mono ? 1 : 2;
        const std::vector<uint8_t> bytes = ymtest::readBytes(path);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes[22], channels);
        EXPECT_EQ(ymtest::le32at(bytes, 24), 44100u);
        EXPECT_EQ(ymtest::le32at(bytes, 28), 44100u * 2 * uint32_t(channels));  // byte rate
        EXPECT_EQ(bytes[32], 2 * channels);                                       // block align
        EXPECT_EQ(ymtest::le32at(bytes, 40), uint32_t(frames * 882 * 2 * uint64_t(channels)));
        const WaveInfo w = readWithPython(path);
        EXPECT_EQ(w.channels, channels);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.sampleWidth, 2);
        EXPECT_EQ(uint64_t(w.frames), frames * 882);
    }
}

}  // namespace
