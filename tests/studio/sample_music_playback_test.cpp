// MIX1 and YMT songs played by the one object that plays a piece: the sample
// player's output in place of the chip's, following the transport (play,
// pause, seek, the return to the loop) while the registers stay silent; the
// studio's live path plays the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "songs/sample_music.h"
#include "songs/sample_music_fixtures.h"
#include "studio/playback.h"
#include "studio/studio.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

using samplefix::Bytes;

Bytes ramp(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(0x80 + (i * 8) % 128));
    return b;
}

// Three blocks of a 1000-byte ramp, about 3.3 frames in all.
Bytes mixSong() {
    samplefix::Mix m;
    m.buffer = ramp(1000);
    m.blocks = {{0, 1000, 1, 11025}, {200, 300, 3, 22050}, {0, 17, 2, 7000}};
    return samplefix::mixImage(m);
}

// Two voices, a looping instrument and a one-shot, new notes every few
// lines, looping to line 2 (voice 1's note of line 6 sounds on into it).
Bytes trackerSong(uint16_t rate = 100) {
    samplefix::Tracker t;
    t.ymt2 = rate != 50;
    t.voices = 2;
    t.rate = rate;
    t.loop = 2;
    t.instruments = {{ramp(64), 32}, {ramp(200), 0}};
    for (int l = 0; l < 9; ++l) {
        t.lines.push_back({uint8_t(l % 3 == 0 ? 0 : 0xFF), uint8_t(0x40 | (20 + l)), uint16_t(8000 + 500 * l)});
        t.lines.push_back({uint8_t(l % 4 == 1 ? 1 : 0xFF), uint8_t(40), uint16_t(l == 7 ? 0 : 16000)});
    }
    return samplefix::trackerImage(t);
}

std::vector<int16_t> renderFrames(Playback& p, int frames) {
    std::vector<int16_t> out, frame(maxSamplesPerFrame);
    for (int f = 0; f < frames; ++f) {
        const uint32_t n = p.renderFrame(frame.data());
        out.insert(out.end(), frame.begin(), frame.begin() + n);
    }
    return out;
}

// What the sample player alone gives from `frame` on, `samples` long.
std::vector<int16_t> expected(const Song& song, uint32_t frame, size_t samples, const Chip& chip) {
    SamplePlayer player;
    player.seek(song.sampleMusic.get(), frame, song.playerRate, chip.outputRate(), chip.samplesPerFrame());
    std::vector<int16_t> out(samples);
    player.render(out.data(), uint32_t(samples), 1);
    return out;
}

struct Piece {
    const char* what;
    Bytes bytes;
};

TEST(SampleMusicPlayback, PlaysTheSamplesWithSilentRegistersAndStartsAgainAtTheLoop) {
    for (const Piece& piece :
         {Piece{"MIX1", mixSong()}, Piece{"YMT2 at 100 Hz", trackerSong()}, Piece{"YMT1 at 50 Hz", trackerSong(50)}}) {
        SCOPED_TRACE(piece.what);
        ymtest::TempDir dir;
        Playback p;
        ASSERT_TRUE(p.loadSong(dir.write("piece.ym", piece.bytes)).ok);
        const Song& song = p.song();
        ASSERT_TRUE(song.sampleMusic);
        const uint32_t perFrame = p.chip().samplesPerFrame();
        const uint64_t passFrames = renderFramesOfSong(song);

        // Stopped: silence.
        EXPECT_EQ(renderFrames(p, 2), std::vector<int16_t>(2 * perFrame, 0));
        p.playSong();
        const std::vector<int16_t> out = renderFrames(p, int(passFrames) + 2);
        const std::vector<int16_t> pass = expected(song, 0, passFrames * perFrame, p.chip());
        EXPECT_TRUE(std::equal(pass.begin(), pass.end(), out.begin()));
        EXPECT_NE(pass, std::vector<int16_t>(pass.size(), 0));
        EXPECT_EQ(p.firstPassFrames(), passFrames);
        // After the end, the song goes on at its loop frame: a mix starts
        // again there, a module plays on into its loop line, its voices sounding on.
        const bool mix = song.sampleMusic->kind == SampleMusic::Kind::Mix;
        const std::vector<int16_t> again = mix ? expected(song, loopTarget(song), 2 * perFrame, p.chip())
                                               : expected(song, 0, (passFrames + 2) * perFrame, p.chip());
        EXPECT_TRUE(std::equal(again.begin(), again.end(), out.begin() + (mix ? ptrdiff_t(passFrames * perFrame) : 0)));
        const auto registers = p.registers();
        for (int r = regVolA; r <= regVolC; ++r) EXPECT_EQ(registers[size_t(r)], 0) << "volume register " << r;

        // A restart plays the start again, sample for sample.
        {
            LockHolder lock(p.chip().chipLock);
            p.restartLocked();
        }
        const std::vector<int16_t> restarted = renderFrames(p, 2);
        EXPECT_TRUE(std::equal(restarted.begin(), restarted.end(), pass.begin()));
    }
}

// The samples are channel A's: its stem holds them all, B's and C's are
// silent, and a muted A silences them while the player goes on underneath.
TEST(SampleMusicPlayback, TheSamplesAreChannelAsStem) {
    ymtest::TempDir dir;
    const std::string path = dir.write("module.ym", trackerSong());
    Playback full;
    ASSERT_TRUE(full.loadSong(path).ok);
    full.playSong();
    const std::vector<int16_t> all = renderFrames(full, 6);
    for (int keep = 0; keep < 3; ++keep) {
        SCOPED_TRACE("channel " + std::to_string(keep));
        Playback part;
        for (int c = 0; c < 3; ++c) part.chip().setChannelMuted(c, c != keep);
        ASSERT_TRUE(part.loadSong(path).ok);
        part.playSong();
        const std::vector<int16_t> stem = renderFrames(part, 3);
        // A unmuted half way: the samples go on where the full render has them.
        part.chip().setChannelMuted(0, false);
        const std::vector<int16_t> rest = renderFrames(part, 3);
        const auto half = all.begin() + ptrdiff_t(stem.size());
        if (keep == 0)
            EXPECT_TRUE(std::equal(stem.begin(), stem.end(), all.begin()));
        else
            EXPECT_EQ(stem, std::vector<int16_t>(stem.size(), 0));
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), half));
    }
}

TEST(SampleMusicPlayback, TheStudioPlaysItLiveAndSeeksIntoIt) {
    ymtest::TempDir dir;
    const std::string path = dir.write("mix.ym", mixSong());
    StudioRig rig;
    Studio& s = *rig.studio;
    ASSERT_TRUE(s.loadSong(path).ok);
    s.play();
    Playback alone;
    ASSERT_TRUE(alone.loadSong(path).ok);
    alone.playSong();
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const uint32_t n = s.renderNextFrame(rig.frame.data());
        ASSERT_EQ(alone.renderFrame(frame.data()), n);
        ASSERT_TRUE(std::equal(frame.begin(), frame.begin() + n, rig.frame.begin()));
    }
    // Saved as .ymt its samples would be lost: refused, nothing written.
    const std::string ymt = dir.file("mix.ymt");
    const Status saved = s.saveSong(ymt);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, ymt + ": a .ymt holds register frames only; the MIX1 song's samples cannot be saved in it");
    EXPECT_FALSE(std::filesystem::exists(ymt));
    // So would they as YM6! or PSG frames.
    for (const auto& [name, what] : {std::pair{"other.ym", "a YM6! file"}, std::pair{"other.psg", "a PSG file"}}) {
        const std::string out = dir.file(name);
        EXPECT_EQ(s.saveSong(out).message,
                  out + ": " + what + " holds register frames only; the MIX1 song's samples cannot be saved in it");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Stopped at frame 2 by a seek, the next play goes on from there.
    s.stop();
    s.seekFrame(2);
    s.play();
    const uint32_t n = s.renderNextFrame(rig.frame.data());
    const std::vector<int16_t> want = expected(alone.song(), 2, n, alone.chip());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), rig.frame.begin()));
}

}  // namespace
}  // namespace ym
