// YM files whose register data stops before the frames their header counts:
// they still load (the missing bytes read as 0) and the song says so.
#include <gtest/gtest.h>

#include <memory>

#include "song_fixtures.h"

using namespace songtest;

namespace {

constexpr uint32_t frameCount = 20;  // 16 registers each: 320 bytes of register data

// A YM4!/YM5!/YM6! file of busy frames with its register data cut to `kept` bytes.
std::vector<uint8_t> cutFile(const std::string& magic, bool interleaved, size_t kept) {
    YmHeader h;
    h.magic = magic;
    h.interleaved = interleaved;
    h.endMarker = false;
    std::vector<uint8_t> whole = ym56(h, busyFrames(int(frameCount)));
    whole.resize(whole.size() - frameCount * 16 + kept);
    return whole;
}

// Song holds an atomic, so it is handed out on the heap.
std::unique_ptr<ym::Song> parse(const std::vector<uint8_t>& bytes) {
    auto song = std::make_unique<ym::Song>();
    const ym::Status st = ym::parseSongImage(bytes, "dir/cut.ym", *song);
    EXPECT_TRUE(st.ok) << st.message;
    return song;
}

const std::string plain = "dir/cut.ym: the file ends after ";

TEST(TruncatedYm, CutRegisterDataIsNamedInTheWarning) {
    struct Case {
        const char* magic;
        bool interleaved;
        size_t kept;  // bytes of register data left
        std::string warning;
    };
    const std::string interleavedTail = "' worth of register data; it is interleaved, so registers ";
    const Case cases[] = {
        // A header without any register data, either layout.
        {"YM5!", false, 0, plain + "0 of 20 frames; the rest plays as silence"},
        {"YM6!", true, 0, plain + "0 of 20 frames; the rest plays as silence"},
        {"YM4!", true, 0, plain + "0 of 20 frames; the rest plays as silence"},
        // Frame by frame: whole frames count, a part frame does not.
        {"YM4!", false, 1, plain + "0 of 20 frames; the rest plays as silence"},
        {"YM5!", false, 16 * 7 + 5, plain + "7 of 20 frames; the rest plays as silence"},
        {"YM6!", false, 16 * 19, plain + "19 of 20 frames; the rest plays as silence"},
        {"YM6!", false, 16 * 20 - 1, plain + "19 of 20 frames; the rest plays as silence"},
        // Register by register: the register the file ends in and all after it are short.
        {"YM6!", true, 16, plain + "1 of 20 frames" + interleavedTail + "0 to 15 are cut short and read as 0"},
        {"YM4!", true, 20 * 8 + 10, plain + "10 of 20 frames" + interleavedTail + "8 to 15 are cut short and read as 0"},
        {"YM5!", true, 20 * 9, plain + "11 of 20 frames" + interleavedTail + "9 to 15 are cut short and read as 0"},
        {"YM5!", true, 16 * 20 - 1,
         plain + "19 of 20 frames' worth of register data; it is interleaved, so register 15 is cut short and reads as 0"},
    };
    for (const Case& c : cases) {
        const auto song = parse(cutFile(c.magic, c.interleaved, c.kept));
        EXPECT_EQ(song->loadWarning, c.warning) << c.magic << (c.interleaved ? " interleaved " : " ") << c.kept;
        EXPECT_EQ(song->frameCount, frameCount) << c.magic << " " << c.kept;  // every frame is still played
    }
}

TEST(TruncatedYm, WhatIsMissingReadsAsZero) {
    // Non-interleaved, cut after 3 frames and 2 registers: frame 3 keeps R0 and
    // R1, everything later is 0 (so the volumes fall silent).
    const std::vector<Writes> frames = decode(*parse(cutFile("YM5!", false, 16 * 3 + 2)));
    ASSERT_EQ(frames.size(), frameCount + 1);
    const Frame third = busyFrames(4)[3];
    EXPECT_EQ(frames[3][0], third[0]);  // both change at frame 3
    EXPECT_EQ(frames[3][1], third[1]);
    for (int r = 2; r < 16; ++r) EXPECT_LE(frames[3][size_t(r)], 0) << r;  // 0, or unchanged from 0
    for (size_t f = 4; f < frames.size(); ++f)
        for (int r = 0; r < 16; ++r) EXPECT_TRUE(frames[f][size_t(r)] <= 0) << f << " " << r;
}

TEST(TruncatedYm, CompleteFilesLoadWithoutWarning) {
    const std::vector<Frame> frames = busyFrames(int(frameCount));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"YM2!", ym3("YM2!", frames)},
        {"YM3!", ym3("YM3!", frames)},
        {"YM3! with a part frame", ym3("YM3!", frames, 0, 5)},
        {"YM3b", ym3("YM3b", frames, 4)},
    };
    for (const char* magic : {"YM4!", "YM5!", "YM6!"})
        for (bool interleaved : {true, false})
            for (bool endMarker : {true, false}) {
                YmHeader h;
                h.magic = magic;
                h.interleaved = interleaved;
                h.endMarker = endMarker;
                files.push_back({std::string(magic) + (interleaved ? " interleaved" : "") + (endMarker ? " End!" : ""),
                                 ym56(h, frames)});
            }
    for (const auto& [what, bytes] : files) EXPECT_EQ(parse(bytes)->loadWarning, "") << what;
}

TEST(TruncatedYm, TheWarningTravelsWithTheInstalledSong) {
    ym::Chip chip;
    startChip(chip);
    ym::PlaybackSignals playback(chip);
    ym::Song live;
    ym::installSong(live, *parse(cutFile("YM6!", false, 16 * 5)), chip, playback);
    EXPECT_EQ(live.loadWarning, plain + "5 of 20 frames; the rest plays as silence");
    // The next song, complete, takes the warning away.
    ym::installSong(live, *parse(ym56(YmHeader{}, busyFrames(4))), chip, playback);
    EXPECT_EQ(live.loadWarning, "");
}

}  // namespace
