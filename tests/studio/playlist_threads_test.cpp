// The playlist advance with the real audio thread: the pump renders and asks,
// this thread (the window's timer) loads the next entry and answers. Meant
// for the ThreadSanitizer build too, which must stay silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "common/fileio.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"
#include "support/waveout_fake.h"

namespace ym {
namespace {

// A song of `frames` frames, R1 = id in every frame, tone and noise on A.
std::string writeSong(const ymtest::TempDir& dir, const std::string& name, uint8_t id, uint32_t frames) {
    return ymtest::writeToneSong(
        dir, name, {.id = id, .frames = frames, .noise = true, .periodStep = 3, .noisePeriod = 9, .volume = 11});
}

// Waits (without a time limit of its own: ctest's ends a hang) until `done`.
template <class Done>
void waitUntil(Done&& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// No wait for the window side may run out in these tests: a slow machine
// would otherwise put silence into the file.
StudioOptions patientOptions() {
    StudioOptions o;
    o.advanceWaitMs = 3600 * 1000;
    return o;
}

TEST(PlaylistThreads, ExportOfAPlaylistWhileTheAudioThreadAsksAndTheWindowLoads) {
    ymtest::TempDir dir;
    const std::string a = writeSong(dir, "a.ymt", 1, 40), b = writeSong(dir, "b.ymt", 2, 15), c = writeSong(dir, "c.ymt", 3, 33);
    FakeWaveOut device;
    Studio studio(device, patientOptions());
    ScriptedPrompt prompt;
    ASSERT_TRUE(studio.playlist().addFiles({a, b, c}, prompt));
    studio.playlist().setRepeatCount(1, 2);
    studio.startAudio();
    ASSERT_TRUE(studio.output().audioThreadRunning());
    // The ring's first pass is handed over at start; then the pump waits for the device.
    const uint64_t firstPass = uint64_t(studio.output().bufferCount());
    waitUntil([&] { return studio.output().handedOverFrames() == firstPass; });

    const std::string wav = dir.file("list.wav");
    ASSERT_TRUE(studio.exportToPath(wav));
    studio.play(prompt);
    std::mt19937 rng(5);
    bool ended = false;
    int serviced = 0;
    while (!ended) {
        device.playNext(rng() % 3);  // the device takes buffers back unevenly
        if (studio.serviceAdvance(prompt)) ++serviced;
        if (studio.takeEvents().playbackEnded) {
            ended = true;
            studio.stop();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
    }
    // The end may have been made after this tick's serviceAdvance and seen by
    // its takeEvents: the window's next tick finishes it.
    if (studio.serviceAdvance(prompt)) ++serviced;
    studio.stopAudio();
    EXPECT_EQ(serviced, 3);  // b, c, and the end of the list
    EXPECT_TRUE(prompt.messages.empty());
    const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
    const std::vector<int16_t> expected = renderOneAfterAnother({{a, 40}, {b, 45}, {c, 33}}, int(firstPass));
    ASSERT_EQ(got.size(), expected.size());
    const auto mismatch = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_EQ(mismatch.first - got.begin(), std::ptrdiff_t(got.size()));
    EXPECT_EQ(studio.playlist().currentIndex(), 0);
}

TEST(PlaylistThreads, AnEntryReadAheadPlaysOnWithoutTheWindow) {
    // The window's tick reads the next entry once, then has no tick while the
    // audio thread crosses the join; a wait for the window would run out at
    // once here and put silence into the file.
    ymtest::TempDir dir;
    const std::string a = writeSong(dir, "a.ymt", 1, 30), b = writeSong(dir, "b.ymt", 2, 20);
    FakeWaveOut device;
    StudioOptions impatient;
    impatient.advanceWaitMs = 0;
    Studio studio(device, impatient);
    ScriptedPrompt prompt;
    ASSERT_TRUE(studio.playlist().addFiles({a, b}, prompt));
    studio.startAudio();
    const uint64_t firstPass = uint64_t(studio.output().bufferCount());
    waitUntil([&] { return studio.output().handedOverFrames() == firstPass; });
    const std::string wav = dir.file("list.wav");
    ASSERT_TRUE(studio.exportToPath(wav));
    studio.play(prompt);
    EXPECT_FALSE(studio.serviceAdvance(prompt));  // reads b ahead; nothing to answer yet

    // Past a's end and ten frames into b, with no tick of the window.
    const uint64_t target = firstPass + 40;
    waitUntil([&] {
        if (studio.output().renderedFrames() < target) device.playNext(1);
        return studio.output().renderedFrames() >= target;
    });
    EXPECT_FALSE(studio.advancePending());  // the audio thread never asked
    EXPECT_EQ(studio.snapshot().registers[1], 2);  // b plays
    // The window comes back: the list follows, and the end of b is read ahead.
    EXPECT_TRUE(studio.serviceAdvance(prompt));
    EXPECT_EQ(studio.playlist().currentIndex(), 1);
    bool ended = false;
    while (!ended) {
        device.playNext(1);
        studio.serviceAdvance(prompt);
        if (studio.takeEvents().playbackEnded) {
            ended = true;
            studio.stop();
        }
    }
    studio.stopAudio();
    EXPECT_TRUE(prompt.messages.empty());
    const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
    const std::vector<int16_t> expected = renderOneAfterAnother({{a, 30}, {b, 20}}, int(firstPass));
    ASSERT_EQ(got.size(), expected.size());
    const auto mismatch = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_EQ(mismatch.first - got.begin(), std::ptrdiff_t(got.size()));
}

TEST(PlaylistThreads, TheFrameThatEndsTheListReachesTheExportWhenTheWindowStopsFirst) {
    // The device takes its time over every write, which comes between the
    // render and the export's append: the window sees the end of the list
    // and stops (closing the file) while the last frame is still on its way.
    struct Case {
        const char* name;
        bool readAhead;  // the end of the list prepared, or served late by the window
    };
    for (const Case& c : {Case{"read ahead", true}, Case{"served late", false}}) {
        SCOPED_TRACE(c.name);
        ymtest::TempDir dir;
        const std::string a = writeSong(dir, "a.ymt", 1, 6);
        FakeWaveOut device;
        Studio studio(device, patientOptions());
        ScriptedPrompt prompt;
        ASSERT_TRUE(studio.playlist().addFiles({a}, prompt));
        device.writeDelay = std::chrono::milliseconds(20);
        studio.startAudio();
        const uint64_t firstPass = uint64_t(studio.output().bufferCount());
        waitUntil([&] { return studio.output().handedOverFrames() == firstPass; });
        const std::string wav = dir.file("list.wav");
        ASSERT_TRUE(studio.exportToPath(wav));
        studio.play(prompt);
        if (c.readAhead) {
            studio.serviceAdvance(prompt);
            bool ended = false;
            while (!ended) {
                device.playNext(1);
                studio.serviceAdvance(prompt);
                if (studio.takeEvents().playbackEnded) {
                    ended = true;
                    studio.stop();
                }
            }
        } else {
            waitUntil([&] {
                device.playNext(1);
                return studio.advancePending();
            });
            EXPECT_TRUE(studio.serviceAdvance(prompt));  // the first entry again, and the export closed
            EXPECT_TRUE(studio.takeEvents().playbackEnded);
        }
        EXPECT_FALSE(studio.output().exporting());
        device.playNext(4);
        studio.stopAudio();
        EXPECT_TRUE(prompt.messages.empty());
        const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
        const std::vector<int16_t> expected = renderOneAfterAnother({{a, 6}}, int(firstPass));
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

TEST(PlaylistThreads, StoppingTheAudioThreadReleasesAWaitingPump) {
    ymtest::TempDir dir;
    const std::string a = writeSong(dir, "a.ymt", 1, 5);
    FakeWaveOut device;
    Studio studio(device, patientOptions());
    ScriptedPrompt prompt;
    ASSERT_TRUE(studio.playlist().addFiles({a, a}, prompt));
    studio.startAudio();
    studio.play(prompt);
    // Nobody serves the request: the pump waits in its next frame.
    waitUntil([&] {
        device.playNext(1);
        return studio.advancePending();
    });
    device.playNext(4);
    studio.stopAudio();  // returns: a hang here is the failure
    EXPECT_FALSE(studio.output().audioThreadRunning());
    EXPECT_TRUE(studio.advancePending());
    // The window's tick still finds the request and moves on.
    EXPECT_TRUE(studio.serviceAdvance(prompt));
    EXPECT_EQ(studio.playlist().currentIndex(), 1);
    EXPECT_EQ(studio.snapshot().playState, PlayState::Playing);
}

}  // namespace
}  // namespace ym
