// The register stream at run time: pump steps, seek, loading into a live chip,
// refusals that leave the previous song, and the .ymt file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "song_fixtures.h"
#include "support/file_bytes.h"
#include "support/song_load.h"

using namespace songtest;
using ymtest::readBytes;

namespace {

struct Rig {
    ym::Chip chip;
    ym::PlaybackSignals playback{chip};
    ym::Song song;
    Rig() { startChip(chip); }
    void load(const std::string& path) {
        ym::Status st = ymtest::loadSong(song, chip, playback, path);
        ASSERT_TRUE(st.ok) << st.message;
    }
    void play() {
        chip.resetChip();
        song.songPosition.store(0);
        ym::updatePlayerRegisters(song, chip, playback);
        playback.setPlayState(ym::PlayState::Playing);
    }
    void seek(uint32_t frame) {
        playback.setPlayState(ym::PlayState::Stopped);
        song.songPosition.store(frame);
        ym::updatePlayerRegisters(song, chip, playback);
    }
};

std::vector<Frame> ramp(int n) {
    std::vector<Frame> frames;
    frames.resize(size_t(n));
    for (int f = 0; f < n; ++f) {
        frames[size_t(f)].fill(uint8_t(f + 1));
        frames[size_t(f)][13] = 255;
    }
    return frames;
}

}  // namespace

// Seeking to frame k gives the registers that playing from 0 reaches at k.
TEST(SongStream, SeekEqualsPlay) {
    TempDir dir;
    Rig rig;
    rig.load(dir.write("busy.ym", ym56(YmHeader{}, busyFrames(40))));
    rig.play();
    std::vector<std::array<uint8_t, 16>> played;
    std::vector<uint32_t> streamPositions;
    for (int f = 0; f < 39; ++f) {
        played.push_back(rig.chip.registers());
        streamPositions.push_back(rig.song.streamPosition);
        ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    }
    for (uint32_t k = 0; k < played.size(); ++k) {
        rig.seek(k);
        EXPECT_EQ(rig.chip.registers(), played[k]) << "frame " << k;
        EXPECT_EQ(rig.song.streamPosition, streamPositions[k]) << "frame " << k;
    }
    // Registers that no frame sets read 255: YM3! songs never set R14/R15.
    Rig rig3;
    rig3.load(dir.write("t.ym", ym3("YM3!", busyFrames(3))));
    rig3.seek(0);
    EXPECT_EQ(rig3.chip.readRegister(14), 255);
    EXPECT_EQ(rig3.chip.readRegister(15), 255);
}

// Position sequence after each pump step for a 4-frame song, per loop value.
TEST(SongStream, PumpLoopsAtTheEnd) {
    struct Case {
        uint32_t loop;
        std::vector<uint32_t> positions;
    } cases[] = {
        {0, {1, 2, 3, 0, 1, 2, 3, 0}},
        {2, {1, 2, 3, 2, 3, 2, 3, 2}},
        {3, {1, 2, 3, 3, 3, 3, 3, 3}},
        {4, {1, 2, 3, 0, 1, 2, 3, 0}},       // loop == frames: back to 0
        {70000, {1, 2, 3, 0, 1, 2, 3, 0}},   // far beyond: back to 0
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop);
        YmHeader h;
        h.loop = c.loop;
        Rig rig;
        rig.load(dir.write("loop.ym", ym56(h, ramp(4))));
        EXPECT_EQ(rig.song.loopFrame, c.loop);  // kept as read
        rig.play();
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
            got.push_back(rig.song.songPosition.load());
            // The chip holds the frame the position names (ramp: value f + 1).
            EXPECT_EQ(rig.chip.readRegister(0), got.back() + 1);
        }
        EXPECT_EQ(got, c.positions);
        EXPECT_EQ(rig.playback.playState(), ym::PlayState::Playing);
        EXPECT_EQ(rig.playback.advanceRequest.load(), ym::AdvanceRequest::None);  // no playlist
    }
}

TEST(SongStream, PumpSignalsPlaylistAndIdlesWhenStopped) {
    TempDir dir;
    Rig rig;
    rig.load(dir.write("s.ym", ym56(YmHeader{}, ramp(2))));
    // Not playing: nothing is applied, the position stays.
    for (ym::PlayState state : {ym::PlayState::Stopped, ym::PlayState::Paused}) {
        rig.playback.setPlayState(state);
        const auto before = rig.chip.registers();
        ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
        EXPECT_EQ(rig.song.songPosition.load(), 0u);
        EXPECT_EQ(rig.chip.registers(), before);
    }
    rig.playback.playlistCount.store(3);
    rig.play();
    ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    EXPECT_EQ(rig.playback.advanceRequest.load(), ym::AdvanceRequest::None);
    ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    EXPECT_EQ(rig.playback.advanceRequest.load(), ym::AdvanceRequest::NextEntry);
}

// A frame with an empty mask writes nothing, but the position moves on.
TEST(SongStream, EmptyFrameAdvancesPosition) {
    TempDir dir;
    std::vector<Frame> frames = ramp(3);
    frames[1] = frames[0];
    Rig rig;
    rig.load(dir.write("e.ym", ym56(YmHeader{}, frames)));
    rig.play();
    const auto before = rig.chip.registers();
    const uint32_t streamBefore = rig.song.streamPosition;
    ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    EXPECT_EQ(rig.chip.registers(), before);
    EXPECT_EQ(rig.song.songPosition.load(), 1u);
    EXPECT_EQ(rig.song.streamPosition, streamBefore + 2);
}

// A load keeps the play state: stopped stays silent, playing goes on from
// frame 0 of the new song.
TEST(SongStream, LoadKeepsPlayState) {
    TempDir dir;
    Rig rig;
    rig.load(dir.write("a.ym", ym56(YmHeader{}, ramp(10))));
    // Loaded while stopped: the chip is reset again, silent until play.
    EXPECT_EQ(rig.chip.readRegister(ym::regMixer), 255);
    EXPECT_EQ(rig.chip.readRegister(ym::regVolA), 0);
    EXPECT_EQ(rig.playback.playState(), ym::PlayState::Stopped);
    rig.play();
    for (int i = 0; i < 5; ++i) ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    std::vector<Frame> other = ramp(6);
    for (Frame& f : other) f[0] = uint8_t(f[0] + 100);
    rig.playback.songChanged.store(false);
    rig.load(dir.write("b.ym", ym56(YmHeader{}, other)));
    EXPECT_EQ(rig.playback.playState(), ym::PlayState::Playing);
    EXPECT_TRUE(rig.playback.songChanged.load());
    EXPECT_EQ(rig.song.songPosition.load(), 0u);
    EXPECT_EQ(rig.chip.readRegister(0), 101);
    ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    EXPECT_EQ(rig.chip.readRegister(0), 102);
}

TEST(SongStream, ClockFromTheSong) {
    TempDir dir;
    struct Case {
        uint32_t clock;
        int modeBefore;
        uint32_t chipClock;
        int modeAfter;
    } cases[] = {
        {1773400, 0, 1773400, 2},
        {1000000, 2, 1000000, 1},
        {2005311, 1, 2005311, 0},
        {2000000, 1, 2000000, 1},  // no mode matches: the mode in force stays
        {2000000, 2, 2000000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        Rig rig;
        rig.chip.selectClockMode(c.modeBefore);
        YmHeader h;
        h.clock = c.clock;
        rig.load(dir.write("c.ym", ym56(h, ramp(2))));
        EXPECT_EQ(rig.chip.chipClock(), c.chipClock);
        EXPECT_EQ(rig.chip.clockMode(), c.modeAfter);
    }
    // YM3! always runs at the Atari ST clock.
    Rig rig;
    rig.chip.selectClockMode(2);
    rig.load(dir.write("d.ym", ym3("YM3!", ramp(2))));
    EXPECT_EQ(rig.chip.chipClock(), 2005311u);
    EXPECT_EQ(rig.chip.clockMode(), 0);
}

// Every refused load leaves the song, the position and the chip as they were.
TEST(SongStream, RefusedLoadLeavesPreviousSong) {
    TempDir dir;
    YmHeader lowClock;
    lowClock.clock = 100;
    std::vector<uint8_t> ymtShort;
    {
        ym::Song s;
        ASSERT_TRUE(ym::parseSongImage(ym56(YmHeader{}, ramp(3)), "x", s).ok);
        ymtShort = ym::buildYmtImage(s, 0);
        ymtShort.pop_back();  // stream one byte shorter than the header says
    }
    std::vector<uint8_t> ymtFewFrames = ymtShort;
    ymtFewFrames.push_back(0);
    ymtFewFrames[6] = 9;  // header claims 9 frames; the stream holds 4
    std::vector<uint8_t> damagedLha = {0x1d, 0x00, '-', 'l', 'h', '5', '-'};
    damagedLha.resize(40, 0xAA);
    const std::string huge = dir.file("huge.ym");
    {
        std::ofstream(huge, std::ios::binary) << "YM3!";
        std::filesystem::resize_file(huge, ym::maxSongFileBytes + 1);
    }
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir.file("absent.ym")},
        {"MIX1", dir.write("mix.ym", {'M', 'I', 'X', '1', 1, 2, 3, 4})},
        {"low clock", dir.write("low.ym", ym56(lowClock, ramp(3)))},
        {"zero frames", dir.write("zero.ym", ym3("YM3!", {}))},
        {".ymt stream short", dir.write("short.ymt", ymtShort)},
        {".ymt fewer frames", dir.write("few.ymt", ymtFewFrames)},
        {"damaged LHA", dir.write("lha.ym", damagedLha)},
        {"over 64 MiB", huge},
    };
    Rig rig;
    YmHeader good;
    good.clock = 1000000;
    good.loop = 3;
    rig.load(dir.write("good.ym", ym56(good, busyFrames(20))));
    rig.play();
    for (int i = 0; i < 7; ++i) ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    const auto registers = rig.chip.registers();
    const std::vector<uint8_t> stream = rig.song.registerStream;
    const std::string title = rig.song.songTitle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.playback.songChanged.store(false);
        ym::Status st = ymtest::loadSong(rig.song, rig.chip, rig.playback, c.path);
        EXPECT_FALSE(st.ok);
        EXPECT_NE(st.message.find(c.path), std::string::npos) << st.message;
        EXPECT_EQ(rig.song.registerStream, stream);
        EXPECT_EQ(rig.song.songTitle, title);
        EXPECT_EQ(rig.song.frameCount, 20u);
        EXPECT_EQ(rig.song.loopFrame, 3u);
        EXPECT_EQ(rig.song.songPosition.load(), 7u);
        EXPECT_EQ(rig.chip.registers(), registers);
        EXPECT_EQ(rig.chip.chipClock(), 1000000u);
        EXPECT_EQ(rig.playback.playState(), ym::PlayState::Playing);
        EXPECT_FALSE(rig.playback.songChanged.load());
    }
    // And it still plays on from where it was.
    ym::advanceStreamFrame(rig.song, rig.chip, rig.playback);
    EXPECT_EQ(rig.song.songPosition.load(), 8u);
}

// Save, load, save again: the same bytes; the fields survive.
TEST(SongStream, YmtRoundTrip) {
    TempDir dir;
    YmHeader h;
    h.clock = 1773400;
    h.loop = 11;
    h.composer = "";
    Rig rig;
    rig.load(dir.write("src.ym", ym56(h, busyFrames(30))));
    const std::vector<uint8_t> stream = rig.song.registerStream;
    const std::string first = dir.file("one.ymt"), second = dir.file("two.ymt");
    rig.song.composerName.clear();  // as the song information window leaves an emptied text
    const std::vector<uint8_t> built = ym::buildYmtImage(rig.song, rig.chip.clockMode());
    EXPECT_EQ(rig.song.composerName, "");  // building the image changes nothing
    ASSERT_TRUE(ym::saveYmt(rig.song, rig.chip.clockMode(), first).ok);
    EXPECT_EQ(rig.song.composerName, " ");  // the save leaves the text as written
    const auto image = readBytes(first);
    EXPECT_EQ(image, built);
    ASSERT_GE(image.size(), 50u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "ABE!");
    EXPECT_EQ(image[4], 2);
    EXPECT_EQ(image[5], 50);
    for (size_t i = 18; i < 50; ++i) EXPECT_EQ(image[i], 0) << i;
    // Texts from offset 50; the empty composer is written as " ".
    const std::string texts(image.begin() + 50, image.begin() + 50 + 17);
    EXPECT_EQ(texts, std::string("Song\0 \0Converter\0", 17));

    Rig back;
    back.load(first);
    EXPECT_EQ(back.song.registerStream, stream);
    EXPECT_EQ(back.song.streamLength, rig.song.streamLength);
    EXPECT_EQ(back.song.frameCount, 30u);
    EXPECT_EQ(back.song.loopFrame, 11u);
    EXPECT_EQ(back.song.composerName, " ");
    EXPECT_EQ(back.song.formatLabel, ym::ymtFormatLabel);
    EXPECT_EQ(back.chip.clockMode(), 2);
    EXPECT_EQ(back.chip.chipClock(), 1773400u);
    ASSERT_TRUE(ym::saveYmt(back.song, back.chip.clockMode(), second).ok);
    EXPECT_EQ(readBytes(second), image);
}

// A .ymt laid out by hand: the reader follows the layout literally.
TEST(SongStream, ReadsHandMadeYmt) {
    std::vector<uint8_t> v = {'A', 'B', 'E', '!', 1, 25};
    le32(v, 1);      // frames
    le32(v, 2 + 3 + 2);  // stream length
    le32(v, 0);      // loop
    v.resize(50, 0);
    text(v, "N");
    text(v, "");
    text(v, "\xff");
    v.insert(v.end(), {0x05, 0x00, 0x11, 0x22});  // frame 0: R0 = 0x11, R2 = 0x22
    v.insert(v.end(), {0x01, 0x00, 0x33});        // frame 1 (end frame)
    TempDir dir;
    Rig rig;
    rig.playback.setTrackerMode(true);  // a score was loaded before: the .ymt load switches it off
    rig.load(dir.write("hand.ymt", v));
    EXPECT_FALSE(rig.playback.trackerMode());
    EXPECT_EQ(rig.chip.clockMode(), 1);
    EXPECT_EQ(rig.chip.chipClock(), 1000000u);
    EXPECT_EQ(rig.song.frameRateByte, 25);
    EXPECT_EQ(rig.song.composerName, " ");
    EXPECT_EQ(rig.song.converterName, "\xff");
    EXPECT_EQ(rig.song.songTitle, "N / \xff");
    rig.seek(0);
    EXPECT_EQ(rig.chip.readRegister(0), 0x11);
    EXPECT_EQ(rig.chip.readRegister(1), 255);
    EXPECT_EQ(rig.chip.readRegister(2), 0x22);
}
