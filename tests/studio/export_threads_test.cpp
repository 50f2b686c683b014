// WAV export with the real audio thread: the pump renders, hands the frame to
// the device and appends it to the file; this thread is the window's timer,
// which stops as soon as it is told of an end. Meant for the ThreadSanitizer
// build too, which must stay silent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"
#include "support/waveout_fake.h"

namespace ym {
namespace {

const std::string startupScore = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
const std::string startupBank = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";

template <class Done>
void waitUntil(Done&& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// What is exported: a song of 6 frames, or the start-up score cut to 12 rows.
struct Piece {
    const char* name;
    bool score;
    uint32_t frames;  // how long the window lets it play at most
};

// The piece in place and stopped at its start, as the export finds it.
void loadPiece(Studio& s, const Piece& p, const std::string& song, Prompt& prompt) {
    if (!p.score) {
        ASSERT_TRUE(s.loadSong(song).ok);
        return;
    }
    ASSERT_TRUE(s.startScore(startupScore, startupBank, prompt).ok);
    s.stop();
    testEdits::setScoreLength(s, 12);
}

// The frame the audio thread has taken all the way through (device, file,
// tap) last, plus one.
uint64_t framesThrough(const Studio& s) {
    const auto latest = s.sampleTap().latestFrame();
    return latest ? latest->frameNumber + 1 : 0;
}

// What the export must hold: the piece rendered by hand after `leadIn` frames
// of the stopped chip, a one-shot export running, up to the frame whose
// render told the window side the end (or `frames` frames).
std::vector<int16_t> expectedExport(const Piece& p, const std::string& song, const ymtest::TempDir& dir, int leadIn,
                                    bool& ends) {
    StudioRig rig;
    Studio& s = *rig.studio;
    ScriptedPrompt prompt;
    loadPiece(s, p, song, prompt);
    rig.frames(leadIn);
    s.toggleOneShot();
    EXPECT_TRUE(s.exportToPath(dir.file("reference.wav")).ok);
    s.play(prompt);
    std::vector<int16_t> out;
    ends = false;
    for (uint32_t f = 0; f < p.frames && !ends; ++f) {
        const uint32_t n = s.renderNextFrame(rig.frame.data());
        out.insert(out.end(), rig.frame.begin(), rig.frame.begin() + n);
        ends = s.takeEvents().playbackEnded;
    }
    s.stop();
    return out;
}

TEST(ExportThreads, TheFrameThatEndsAOneShotExportReachesTheFileWhenTheWindowStopsFirst) {
    // The device takes its time over every write, which comes between the
    // render and the export's append: told of the end as soon as the render
    // lets go of the chip lock, the window stops (closing the file) while the
    // last frame is still on its way.
    const Piece pieces[] = {
        {"score: One Shot ends the export at the end of the pass", true, 2000},
        {"song: plays on past its end, three times round, until stopped", false, 18},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        ymtest::TempDir dir;
        const std::string song = ymtest::writeToneSong(
            dir, "a.ymt", {.id = 1, .frames = 6, .noise = true, .periodStep = 3, .noisePeriod = 9, .volume = 11});
        FakeWaveOut device;
        device.writeDelay = std::chrono::milliseconds(20);
        Studio studio(device);
        ScriptedPrompt prompt;
        loadPiece(studio, p, song, prompt);
        studio.startAudio();
        const uint64_t firstPass = uint64_t(studio.output().bufferCount());
        waitUntil([&] { return framesThrough(studio) == firstPass; });

        const std::string wav = dir.file("one shot.wav");
        studio.toggleOneShot();
        ASSERT_TRUE(studio.exportToPath(wav).ok);
        studio.play(prompt);
        // One buffer comes back at a time, once the frame before it is
        // through: nothing is rendered after the end before the window's stop.
        uint64_t released = firstPass;
        bool ended = false;
        while (!ended && released < firstPass + p.frames) {
            if (framesThrough(studio) == released) {
                device.playNext(1);
                ++released;
            }
            // The main window's tick.
            studio.serviceAdvance(prompt);
            if (studio.takeEvents().playbackEnded) {
                studio.stop();
                ended = true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!ended) {
            waitUntil([&] { return framesThrough(studio) == released; });
            EXPECT_FALSE(studio.takeEvents().playbackEnded);
            EXPECT_TRUE(studio.output().exporting());
            studio.stop();  // the user's Stop
        }
        EXPECT_FALSE(studio.output().exporting());
        device.playNext(4);
        studio.stopAudio();
        EXPECT_TRUE(prompt.messages.empty());

        bool ends = false;
        const std::vector<int16_t> expected = expectedExport(p, song, dir, int(firstPass), ends);
        EXPECT_EQ(ended, p.score);
        EXPECT_EQ(ends, p.score);
        const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

}  // namespace
}  // namespace ym
