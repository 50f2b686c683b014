// A Playback on its own: what it renders is what the studio plays live, one
// channel per Playback adds up to the whole, and the pass count ends where
// the song or score ends its first pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "songs/song_fixtures.h"
#include "studio/playback.h"
#include "studio/studio.h"
#include "support/studio_rig.h"

namespace ym {
namespace {

const std::string startupScore = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
const std::string startupBank = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";

// A YM5! song at `rate` frames per second; with `sid`, a SID voice on B
// whose timer runs beside the frames.
std::vector<uint8_t> rateSong(uint32_t rate, int frames, bool sid, uint32_t loop = 0) {
    std::vector<songtest::Frame> f = songtest::busyFrames(frames);
    if (sid)
        for (songtest::Frame& r : f) {
            r[1] = uint8_t((r[1] & 0x0F) | (2 << 4));  // the voice on channel B
            r[6] = uint8_t((r[6] & 0x1F) | (3 << 5));  // timer predivisor
            r[14] = 40;                               // timer count
        }
    songtest::YmHeader h;
    h.rate = rate;
    h.loop = loop;
    return songtest::ym56(h, f);
}

struct Piece {
    const char* name;
    std::vector<uint8_t> song;  // empty: the start-up score and its bank
    int rateIndex = 0, oversampling = 3;
    int frames = 0;  // frames rendered (past the first end, so a return to the loop frame is in it)
};

std::vector<Piece> pieces() {
    return {
        {"50 Hz song with a SID voice", rateSong(50, 60, true), 0, 3, 150},
        {"200 Hz song", rateSong(200, 90, false), 0, 3, 60},
        {"100 Hz song with a SID voice at 48000 Hz, oversampling 2", rateSong(100, 70, true), 1, 2, 80},
        {"score with its bank", {}, 0, 3, 3600},
    };
}

// Loads and starts `p` on a Playback of its own, as ymtool's render does.
void start(Playback& playback, const Piece& p, const std::string& path) {
    playback.setRenderFormat(p.rateIndex, p.oversampling);
    if (p.song.empty()) {
        AnswerYesPrompt prompt;
        ASSERT_TRUE(playback.startScoreFile(startupScore, startupBank, prompt).ok);
    } else {
        ASSERT_TRUE(playback.loadSong(path).ok);
        playback.playSong();
    }
}

std::vector<int16_t> render(Playback& playback, int frames) {
    std::vector<int16_t> out, frame(maxSamplesPerFrame);
    for (int f = 0; f < frames; ++f) {
        const uint32_t n = playback.renderFrame(frame.data());
        out.insert(out.end(), frame.begin(), frame.begin() + n);
    }
    return out;
}

}  // namespace

// Frame by frame the same samples, registers and pass count as the studio's
// live path (loaded and started through the studio's own operations).
TEST(Playback, RendersWhatTheStudioPlaysLive) {
    for (const Piece& p : pieces()) {
        SCOPED_TRACE(p.name);
        ymtest::TempDir dir;
        const std::string path = p.song.empty() ? "" : dir.write("song.ym", p.song);
        StudioRig rig;
        Studio& s = *rig.studio;
        s.setRenderFormat(p.rateIndex, p.oversampling);
        if (p.song.empty()) {
            AnswerYesPrompt prompt;
            ASSERT_TRUE(s.startScore(startupScore, startupBank, prompt).ok);
        } else {
            ASSERT_TRUE(s.loadSong(path).ok);
            s.play();
        }
        Playback playback;
        start(playback, p, path);
        ASSERT_EQ(playback.chip().outputRate(), s.chip().outputRate());

        std::vector<int16_t> alone(maxSamplesPerFrame);
        for (int f = 0; f < p.frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const uint32_t n = s.renderNextFrame(rig.frame.data());
            ASSERT_EQ(playback.renderFrame(alone.data()), n);
            ASSERT_TRUE(std::equal(alone.begin(), alone.begin() + n, rig.frame.begin()));
            ASSERT_EQ(playback.registers(), s.snapshot().registers);
            ASSERT_EQ(playback.framesSinceStart(), s.framesSinceStart());
            ASSERT_EQ(playback.firstPassFrames(), s.firstPassFrames());
        }
        EXPECT_NE(s.firstPassFrames(), 0u);  // the first end was inside the frames compared
    }
}

// Each channel alone on a Playback of its own: the three add up to the full
// render sample by sample. A score's parts start from a copy of the full
// Playback's score and bank.
TEST(Playback, OneChannelEachAddsUpToTheFullRender) {
    for (const Piece& p : pieces()) {
        SCOPED_TRACE(p.name);
        ymtest::TempDir dir;
        const std::string path = p.song.empty() ? "" : dir.write("song.ym", p.song);
        Playback full;
        start(full, p, path);
        std::vector<std::unique_ptr<Playback>> parts;
        for (int keep = 0; keep < 3; ++keep) {
            parts.push_back(std::make_unique<Playback>());
            Playback& part = *parts.back();
            for (int c = 0; c < 3; ++c) part.chip().setChannelMuted(c, c != keep);
            if (p.song.empty()) {
                part.setRenderFormat(p.rateIndex, p.oversampling);
                part.startScore(full.score(), full.bank());
            } else {
                start(part, p, path);
            }
        }
        const std::vector<int16_t> all = render(full, p.frames);
        std::vector<int16_t> alone[3];
        for (int c = 0; c < 3; ++c) {
            alone[c] = render(*parts[size_t(c)], p.frames);
            ASSERT_EQ(alone[c].size(), all.size());
            EXPECT_EQ(parts[size_t(c)]->firstPassFrames(), full.firstPassFrames());
        }
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(int(alone[0][i]) + int(alone[1][i]) + int(alone[2][i]), int(all[i])) << "sample " << i;
        EXPECT_NE(alone[0], alone[1]);
        EXPECT_NE(alone[1], alone[2]);
    }
}

// The first pass of a song ends in the frame it goes back to its loop frame
// in. At 50 Hz a frame is one render and is applied after it: the song's last
// frame goes after render `frames`. At its own rate frame k is applied at
// tick k x 1984500 / rate inside the renders (39690 ticks each at 44100 Hz):
// the return comes in the render holding tick frames x 1984500 / rate.
TEST(Playback, FirstPassEndsWhereTheSongGoesBackToItsLoopFrame) {
    struct Case {
        uint32_t rate;
        int frames;
        uint32_t loop;
        uint64_t firstPass;
    } cases[] = {
        {50, 12, 0, 12},
        {50, 30, 20, 30},   // the loop frame does not move the first end
        {200, 40, 0, 11},   // tick 396900: the first of render 11
        {200, 41, 5, 11},   // tick 406822
        {100, 15, 0, 8},    // tick 297675
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " frames");
        ymtest::TempDir dir;
        Playback playback;
        ASSERT_TRUE(playback.loadSong(dir.write("song.ym", rateSong(c.rate, c.frames, false, c.loop))).ok);
        playback.playSong();
        std::vector<int16_t> frame(maxSamplesPerFrame);
        for (uint64_t f = 1; f <= c.firstPass; ++f) {
            ASSERT_EQ(playback.firstPassFrames(), 0u) << "before render " << f;
            playback.renderFrame(frame.data());
            EXPECT_EQ(playback.framesSinceStart(), f);
        }
        EXPECT_EQ(playback.firstPassFrames(), c.firstPass);
        // The second pass changes nothing; the frames go on counting.
        for (int f = 0; f < 2 * c.frames; ++f) playback.renderFrame(frame.data());
        EXPECT_EQ(playback.firstPassFrames(), c.firstPass);
        EXPECT_EQ(playback.framesSinceStart(), c.firstPass + uint64_t(2 * c.frames));

        // A start of playback counts again from 0.
        {
            LockHolder lock(playback.chip().chipLock);
            playback.restartLocked();
        }
        EXPECT_EQ(playback.framesSinceStart(), 0u);
        EXPECT_EQ(playback.firstPassFrames(), 0u);
        EXPECT_EQ(playback.song().songPosition.load(), 0u);
    }
}

// A song counts its frames only while it plays; a score counts every frame.
TEST(Playback, FramesCountWhileTheSongPlays) {
    ymtest::TempDir dir;
    Playback playback;
    ASSERT_TRUE(playback.loadSong(dir.write("song.ym", rateSong(200, 40, false))).ok);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    playback.renderFrame(frame.data());  // loaded, stopped
    EXPECT_EQ(playback.framesSinceStart(), 0u);
    playback.playSong();
    for (int f = 0; f < 3; ++f) playback.renderFrame(frame.data());
    EXPECT_EQ(playback.framesSinceStart(), 3u);
    {
        LockHolder lock(playback.chip().chipLock);
        playback.stopLocked();
    }
    playback.renderFrame(frame.data());
    EXPECT_EQ(playback.framesSinceStart(), 3u);
    EXPECT_EQ(playback.song().songPosition.load(), 0u);

    AnswerYesPrompt prompt;
    ASSERT_TRUE(playback.startScoreFile(startupScore, startupBank, prompt).ok);
    EXPECT_EQ(playback.framesSinceStart(), 0u);
    {
        LockHolder lock(playback.chip().chipLock);
        playback.stopLocked();
    }
    for (int f = 0; f < 4; ++f) playback.renderFrame(frame.data());
    EXPECT_EQ(playback.framesSinceStart(), 4u);
}

}  // namespace ym
