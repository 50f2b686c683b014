// MIX1 and YMT1/YMT2: hand-made files read and played sample by sample, and
// damaged ones refused with a message naming the file and the problem.
//
// The player's timing rules the expectations count with: a MIX1 block of L
// bytes played P times at F Hz lasts ceil((P x L x 65536 - f) / step) output
// samples, step = floor(F x 65536 / rate) and f the fraction of a byte the
// block before left over (0 at the start); a YMT line lasts
// samplesPerFrame x 50 / lineRate samples (boundaries rounded down, counted
// from the seek), and a voice at F Hz moves step = floor(F x 2^shift x
// 65536 / rate) through its instrument each sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "songs/sample_music.h"
#include "songs/sample_music_fixtures.h"
#include "songs/song.h"

namespace ym {
namespace {

using samplefix::Bytes;

constexpr uint32_t rate = 44100, perFrame = 882;

std::unique_ptr<Song> parsed(const Bytes& image) {
    auto s = std::make_unique<Song>();
    Status st = parseSongImage(image, "/songs/fixture.ym", *s);
    EXPECT_TRUE(st.ok) << st.message;
    return s;
}

std::vector<int16_t> play(const Song& s, uint32_t count, uint32_t frame = 0, uint32_t outputRate = rate,
                          uint32_t samplesPerFrame = perFrame) {
    SamplePlayer p;
    p.seek(s.sampleMusic.get(), frame, s.playerRate, outputRate, samplesPerFrame);
    std::vector<int16_t> out(count);
    p.render(out.data(), count, 1);
    return out;
}

// Unsigned bytes: 0x80 + i x 8, distinct and in order.
Bytes ramp(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(0x80 + i * 8));
    return b;
}

// The fixture with two blocks: bytes 0..9 twice at a quarter of the output
// rate, then bytes 10..14 once at half of it.
samplefix::Mix twoBlocks() {
    samplefix::Mix m;
    m.buffer = ramp(16);
    m.blocks = {{0, 10, 2, 11025}, {10, 5, 1, 22050}};
    return m;
}

TEST(SampleMusic, MixPlaysItsBlocksInOrderWithTheirRepeatsAtTheirRates) {
    const auto s = parsed(samplefix::mixImage(twoBlocks()));
    EXPECT_EQ(s->formatLabel, "MIX1");
    EXPECT_EQ(s->songName, "Mix");
    EXPECT_EQ(s->composerName, "Someone");
    // 2 x 10 bytes at 11025 Hz and 5 at 22050 Hz: 2.0408 ms, one 50 Hz frame.
    EXPECT_EQ(s->frameCount, 1u);
    EXPECT_EQ(s->playerRate, 50u);
    std::vector<int16_t> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 10; ++i) expected.insert(expected.end(), 4, int16_t(i * 8 * 256));
    for (int i = 10; i < 15; ++i) expected.insert(expected.end(), 2, int16_t(i * 8 * 256));
    expected.resize(perFrame, 0);  // then silence until the song starts again
    EXPECT_EQ(play(*s, perFrame), expected);
}

TEST(SampleMusic, MixFractionsCarryAndSeeksLandOnTheSameSamples) {
    // 3 bytes at 10000 Hz into 44100 Hz: step 14860 (4.41 samples a byte,
    // rounded down), so the 3 x 65536 units take ceil(196608 / 14860) = 14
    // samples, leaving 14 x 14860 - 196608 = 11432 for the second block.
    samplefix::Mix m;
    m.buffer = ramp(6);
    m.blocks = {{0, 3, 1, 10000}, {3, 3, 400, 10000}};
    const auto s = parsed(samplefix::mixImage(m));
    EXPECT_EQ(s->frameCount, 7u);  // 1203 bytes at 10000 Hz: 120.3 ms, 6.015 frames rounded up
    const std::vector<int16_t> whole = play(*s, 7 * perFrame);
    EXPECT_EQ(whole[13], int16_t(2 * 8 * 256));
    EXPECT_EQ(whole[14], int16_t(3 * 8 * 256));
    // 14 + ceil((400 x 196608 - 11432) / 14860) samples sound in all.
    const size_t sounding = 14 + (400 * 196608 - 11432 + 14859) / 14860;
    EXPECT_EQ(whole[sounding - 1], int16_t(5 * 8 * 256));
    EXPECT_EQ(whole[sounding], 0);
    // A seek to a frame plays on exactly where the whole run was.
    for (uint32_t frame : {1u, 3u, 6u}) {
        SCOPED_TRACE(frame);
        const std::vector<int16_t> from = play(*s, (7 - frame) * perFrame, frame);
        EXPECT_TRUE(std::equal(from.begin(), from.end(), whole.begin() + frame * perFrame));
    }
}

TEST(SampleMusic, MixSignedBuffersAreTakenAsTheyAre) {
    samplefix::Mix m = twoBlocks();
    m.attributes = 1;
    m.buffer.assign(16, 0x10);  // +16 signed
    const std::vector<int16_t> out = play(*parsed(samplefix::mixImage(m)), 4);
    EXPECT_EQ(out, std::vector<int16_t>(4, int16_t(16 * 256)));
}

// One voice, a looping 8-byte instrument at a quarter of the output rate.
samplefix::Tracker loopingVoice(bool ymt2) {
    samplefix::Tracker t;
    t.ymt2 = ymt2;
    t.instruments = {{ramp(8), 8}};
    t.lines = {{0, 0x40 | 63, 11025}, {0xFF, 0x40 | 63, 11025}, {0xFF, 63, 0}};
    return t;
}

TEST(SampleMusic, TrackerVoicePlaysItsInstrumentAtItsNoteRate) {
    for (bool ymt2 : {false, true}) {
        SCOPED_TRACE(ymt2 ? "YMT2" : "YMT1");
        const auto s = parsed(samplefix::trackerImage(loopingVoice(ymt2)));
        EXPECT_EQ(s->formatLabel, ymt2 ? "YMT2" : "YMT1");
        EXPECT_EQ(s->frameCount, 3u);
        const std::vector<int16_t> out = play(*s, 3 * perFrame);
        // 4 samples a byte: a period of 32 samples, repeating over both lines
        // (the second line keeps the voice going), silent on the third.
        for (size_t i = 0; i < 2 * perFrame; ++i) {
            const int byte = int(i / 4) % 8;
            ASSERT_EQ(out[i], int16_t(byte * 8 * 63 * 1024 / 256)) << "sample " << i;
        }
        for (size_t i = 2 * perFrame; i < 3 * perFrame; ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
    }
}

TEST(SampleMusic, TrackerVoicesMixAndStopAtTheirEnds) {
    // Two voices at half volume each: one plays its 4 bytes once (no loop
    // bit) at the output rate, the other a looping 2-byte instrument.
    samplefix::Tracker t;
    t.voices = 2;
    t.interleaved = true;  // the table stored column by column reads the same
    t.instruments = {{ramp(4)}, {{0x80 + 16, 0x80 - 16}}};
    t.lines = {{0, 32, 44100}, {1, 0x40 | 32, 44100}};
    const std::vector<int16_t> out = play(*parsed(samplefix::trackerImage(t)), 8);
    const int once = 32 * 1024 / 2, looped = 32 * 1024 / 2;
    for (int i = 0; i < 8; ++i) {
        const int first = i < 4 ? i * 8 * once / 256 : 0;
        const int second = (i % 2 ? -16 : 16) * looped / 256;
        EXPECT_EQ(out[size_t(i)], first + second) << "sample " << i;
    }
}

TEST(SampleMusic, TrackerLinesFollowTheLineRateAndTheFrequencyShift) {
    // 100 lines a second: a line every 441 samples. The YMT2 shift of 1
    // doubles the note rate: 11025 Hz plays at 22050 Hz, 2 samples a byte.
    samplefix::Tracker t = loopingVoice(true);
    t.rate = 100;
    t.shift = 1;
    t.lines = {{0, 63, 11025}, {0xFF, 63, 0}};
    const auto s = parsed(samplefix::trackerImage(t));
    EXPECT_EQ(s->playerRate, 100u);
    const std::vector<int16_t> out = play(*s, 882);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], int16_t(int(i / 2) * 8 * 63 * 1024 / 256)) << i;
    EXPECT_EQ(out[16], 0);  // no loop bit: the instrument played once
    // A seek to line 1 starts there: silent.
    EXPECT_EQ(play(*s, 441, 1), std::vector<int16_t>(441, 0));
}

TEST(SampleMusic, TrackerSeeksFindTheVoicesAsTheySoundThere) {
    // Three voices over 12 lines: a looping instrument whose rate changes
    // every line, a one-shot longer than a line started every fourth line,
    // and a voice stopped on line 5 and started again on line 7.
    samplefix::Tracker t;
    t.voices = 3;
    t.instruments = {{ramp(16), 0}, {ramp(15)}};
    t.instruments[1].bytes.resize(3000, 0x90);
    for (uint8_t l = 0; l < 12; ++l) {
        t.lines.push_back({uint8_t(l == 0 ? 0 : 0xFF), uint8_t(0x40 | 40), uint16_t(5000 + 700 * l)});
        t.lines.push_back({uint8_t(l % 4 == 0 ? 1 : 0xFF), uint8_t(50), 30000});
        t.lines.push_back({uint8_t(l == 1 || l == 7 ? 0 : 0xFF), uint8_t(0x40 | 63), uint16_t(l == 5 ? 0 : 12000)});
    }
    const auto s = parsed(samplefix::trackerImage(t));
    const std::vector<int16_t> whole = play(*s, 12 * perFrame);
    for (uint32_t frame : {1u, 3u, 5u, 6u, 8u, 11u}) {
        SCOPED_TRACE(frame);
        const std::vector<int16_t> from = play(*s, (12 - frame) * perFrame, frame);
        EXPECT_TRUE(std::equal(from.begin(), from.end(), whole.begin() + frame * perFrame));
    }
}

TEST(SampleMusic, DamagedFilesAreRefusedWithTheirProblem) {
    using samplefix::mixImage;
    using samplefix::trackerImage;
    samplefix::Mix pastBuffer = twoBlocks();
    pastBuffer.blocks[1].length = 7;  // bytes 10..16 of 16
    samplefix::Mix noRate = twoBlocks();
    noRate.blocks[0].rate = 0;
    samplefix::Mix empty = twoBlocks();
    empty.blocks[1].length = 0;
    samplefix::Mix noBlocks = twoBlocks();
    noBlocks.blocks.clear();
    samplefix::Mix forever = twoBlocks();
    forever.buffer.resize(60000);
    forever.blocks = std::vector<samplefix::Block>(20, {0, 60000, 65535, 1});
    Bytes mixCut = mixImage(twoBlocks());
    mixCut.resize(mixCut.size() - 3);
    Bytes manyBlocks = mixImage(twoBlocks());
    manyBlocks[23] = 200;  // 200 blocks in the header, 2 in the file
    Bytes mixHeaderCut = mixImage(twoBlocks());
    mixHeaderCut.resize(18);
    Bytes noCheck = mixImage(twoBlocks());
    noCheck[6] = 'x';

    samplefix::Tracker tooMany = loopingVoice(false);
    tooMany.voices = 33;
    tooMany.lines.resize(33 * 2, {0xFF, 0, 0});
    samplefix::Tracker noVoices = loopingVoice(false);
    noVoices.voices = 0;
    samplefix::Tracker badNote = loopingVoice(false);
    badNote.lines[1].note = 3;
    samplefix::Tracker fast = loopingVoice(false);
    fast.rate = 5000;
    Bytes linesCut = trackerImage(loopingVoice(true));
    linesCut.resize(linesCut.size() - 1);
    Bytes instrumentCut = trackerImage(loopingVoice(true));
    instrumentCut.resize(instrumentCut.size() - 12 - 4);
    Bytes textsCut = trackerImage(loopingVoice(false));
    textsCut.resize(36);
    Bytes headerCut = trackerImage(loopingVoice(false));
    headerCut.resize(20);

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"block past the buffer", mixImage(pastBuffer), "MIX1 block 2 (bytes 10 to 17) runs past the sample buffer (16 bytes)"},
        {"replay rate 0", mixImage(noRate), "MIX1 block 1 has a replay frequency of 0 Hz"},
        {"empty block", mixImage(empty), "MIX1 block 2 is empty"},
        {"no blocks", mixImage(noBlocks), "MIX1 song has no blocks"},
        {"days of repeats", mixImage(forever), "MIX1 song plays for more than 4 hours"},
        {"buffer cut", mixCut, "MIX1 sample buffer is cut short (13 of 16 bytes)"},
        {"block table past the end", manyBlocks, "MIX1 block table (200 blocks) runs past the end of the file"},
        {"no check string", noCheck, "MIX1 file lacks the \"LeOnArD!\" check string"},
        {"MIX1 header cut", mixHeaderCut, "MIX1 header is truncated"},
        {"too many voices", trackerImage(tooMany), "YMT1 module has too many voices (33; at most 32)"},
        {"no voices", trackerImage(noVoices), "YMT1 module has no voices"},
        {"missing instrument", trackerImage(badNote), "YMT1 line 1, voice 1 plays instrument 4 of 1"},
        {"line rate", trackerImage(fast), "line rate 5000 Hz in the header cannot be played"},
        {"lines cut", linesCut, "YMT2 lines are cut short (11 of 12 bytes)"},
        {"instrument cut", instrumentCut, "YMT2 instrument 1 runs past the end of the file"},
        {"texts cut", textsCut, "YMT1 song texts are cut off"},
        {"header cut", headerCut, "YMT1 header is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song s;
        Status st = parseSongImage(c.bytes, "/x/bad.ym", s);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message.rfind("/x/bad.ym: ", 0), 0u) << st.message;
        EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    }
}

}  // namespace
}  // namespace ym
