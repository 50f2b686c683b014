// Trimming a song: loop and length buttons, cutting the start and the end.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/fileio.h"
#include "songs/song.h"
#include "songs/song_fixtures.h"
#include "songs/trim.h"

namespace ym {
namespace {

// The frames of a stream as (mask, values).
std::vector<std::vector<uint8_t>> frames(const Song& s) {
    std::vector<std::vector<uint8_t>> out;
    size_t pos = 0;
    while (pos + 2 <= s.registerStream.size()) {
        const unsigned mask = le16(&s.registerStream[pos]);
        const size_t n = size_t(__builtin_popcount(mask));
        out.emplace_back(s.registerStream.begin() + std::ptrdiff_t(pos), s.registerStream.begin() + std::ptrdiff_t(pos + 2 + n));
        pos += 2 + n;
    }
    return out;
}

TEST(SongTrim, LoopAndLengthButtons) {
    struct Case {
        const char* name;
        SongTrim trim;
        uint32_t frames, loop, position, songPosition;
        uint32_t framesAfter, loopAfter;
    } cases[] = {
        {"loop here", SongTrim::LoopHere, 100, 10, 0, 37, 100, 37},
        {"loop down", SongTrim::LoopDown, 100, 10, 0, 0, 100, 9},
        {"loop down at 0", SongTrim::LoopDown, 100, 0, 0, 0, 100, 0},
        {"loop up", SongTrim::LoopUp, 100, 10, 0, 0, 100, 11},
        {"loop up at the end", SongTrim::LoopUp, 100, 100, 0, 0, 100, 100},
        {"length down", SongTrim::LengthDown, 100, 10, 0, 0, 99, 10},
        {"length down takes the loop along", SongTrim::LengthDown, 100, 100, 0, 0, 99, 99},
        {"length up by eleven", SongTrim::LengthUp, 100, 10, 0, 0, 111, 10},
        {"cut the end", SongTrim::CutEnd, 100, 10, 60, 0, 60, 10},
        {"cut the end before the loop", SongTrim::CutEnd, 100, 80, 60, 0, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song s;
        songtest::makeTrimSong(s, c.frames, c.loop);
        s.songPosition = c.songPosition;
        trimSong(s, c.trim, c.position);
        EXPECT_EQ(s.frameCount, c.framesAfter);
        EXPECT_EQ(s.loopFrame, c.loopAfter);
        EXPECT_GE(storedFrames(s), s.frameCount + 1) << "every frame up to the end frame is stored";
    }
}

TEST(SongTrim, LengtheningPastTheStoredFramesAddsEmptyOnes) {
    Song s;
    songtest::makeTrimSong(s, 100, 0);
    trimSong(s, SongTrim::LengthDown, 0);
    trimSong(s, SongTrim::LengthUp, 0);  // 99 + 11: ten frames more than stored
    EXPECT_EQ(s.frameCount, 110u);
    const auto f = frames(s);
    ASSERT_EQ(f.size(), 111u);
    EXPECT_EQ(f[100], (std::vector<uint8_t>{0x01, 0x01, 100, 9}));  // the old end frame stays
    EXPECT_EQ(f[110], (std::vector<uint8_t>{0, 0}));
}

TEST(SongTrim, CutTheStartAt100Of1000WithLoop40) {
    Song s;
    songtest::makeTrimSong(s, 1000, 40);
    s.songPosition = 100;
    installCutStart(s, buildCutStart(s, 100));
    EXPECT_EQ(s.frameCount, 900u);
    EXPECT_EQ(s.loopFrame, 0u);  // the loop before the cut moves to it
    EXPECT_EQ(s.songPosition.load(), 0u);
    EXPECT_EQ(s.streamPosition, 0u);
    const auto f = frames(s);
    ASSERT_EQ(f.size(), 901u);
    // One full frame: the registers as frame 100 left them, 255 where none was set.
    std::vector<uint8_t> full = {0xFF, 0xFF, 100, 255, 255, 255, 255, 255, 255, 0x38, 9};
    full.resize(2 + 16, 255);
    EXPECT_EQ(f[0], full);
    EXPECT_EQ(f[1], (std::vector<uint8_t>{0x01, 0x01, 101, 9}));
    EXPECT_EQ(f[900], (std::vector<uint8_t>{0x01, 0x01, uint8_t(1000 & 255), 9}));  // the old end frame
}

TEST(SongTrim, CutTheStartKeepsALaterLoopAndHoldsTheCut) {
    Song s;
    songtest::makeTrimSong(s, 200, 150);
    installCutStart(s, buildCutStart(s, 100));
    EXPECT_EQ(s.loopFrame, 50u);
    EXPECT_EQ(s.frameCount, 100u);
    Song t;
    songtest::makeTrimSong(t, 200, 0);
    installCutStart(t, buildCutStart(t, 5000));  // past the end: everything goes
    EXPECT_EQ(t.frameCount, 0u);
}

}  // namespace
}  // namespace ym
