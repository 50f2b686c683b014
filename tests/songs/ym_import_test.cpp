// YM import: kinds, header fields, the delta conversion rules, texts and title.
#include <gtest/gtest.h>

#include <memory>

#include "song_fixtures.h"

using namespace songtest;

namespace {

// Songs hold an atomic position, so they stay where they were made.
std::unique_ptr<ym::Song> parse(const std::vector<uint8_t>& bytes, const std::string& name = "/songs/tune.ym") {
    auto s = std::make_unique<ym::Song>();
    ym::Status st = ym::parseSongImage(bytes, name, *s);
    EXPECT_TRUE(st.ok) << st.message;
    return s;
}

std::vector<Frame> counting(int n) {
    std::vector<Frame> frames;
    for (int f = 0; f < n; ++f) {
        Frame r{};
        for (int i = 0; i < 16; ++i) r[size_t(i)] = uint8_t(i * 16 + f);
        r[13] = 255;
        frames.push_back(r);
    }
    return frames;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

}  // namespace

// Frame count, loop frame, clock and register set per kind.
TEST(YmImport, HeaderFieldsPerKind) {
    const auto frames = counting(3);
    YmHeader ym4;
    ym4.magic = "YM4!";
    ym4.loop = 2;
    YmHeader ym6;
    ym6.magic = "YM6!";
    ym6.clock = 1000000;
    ym6.loop = 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t frames, loop, clock;
        int clockMode, registers;
        const char* label;
    } cases[] = {
        {"YM2!", ym3("YM2!", frames), 3, 0, 2005311, 0, 14, "YM2!"},
        {"YM3!", ym3("YM3!", frames), 3, 0, 2005311, 0, 14, "YM3!"},
        {"YM3! 1 surplus byte", ym3("YM3!", frames, 0, 1), 3, 0, 2005311, 0, 14, "YM3!"},
        {"YM3! 13 surplus bytes", ym3("YM3!", frames, 0, 13), 3, 0, 2005311, 0, 14, "YM3!"},
        {"YM3! 14 surplus bytes", ym3("YM3!", frames, 0, 14), 4, 0, 2005311, 0, 14, "YM3!"},
        {"YM3b loop little-endian", ym3("YM3b", frames, 0x00000102), 3, 0x102, 2005311, 0, 14, "YM3b"},
        {"YM4!", ym56(ym4, frames), 3, 2, 2005311, 0, 16, "YM4!"},
        {"YM6! CPC clock", ym56(ym6, frames), 3, 1, 1000000, 1, 16, "YM6!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sp = parse(c.bytes);
        ym::Song& s = *sp;
        EXPECT_EQ(s.frameCount, c.frames);
        EXPECT_EQ(s.loopFrame, c.loop);
        EXPECT_EQ(s.songClock, c.clock);
        EXPECT_EQ(s.clockMode, c.clockMode);
        EXPECT_EQ(s.registersPerFrame, c.registers);
        EXPECT_EQ(s.formatLabel, c.label);
        EXPECT_EQ(decode(s).size(), size_t(c.frames) + 1);
    }
}

// The first frame writes every register of the file's set; later frames only
// the ones that change; 14-register kinds never touch R14/R15; the end frame
// N reads on by the dump's own formula, past the file as 0.
TEST(YmImport, DeltaFramesInterleaved) {
    std::vector<Frame> frames = counting(2);
    frames[1] = frames[0];
    frames[1][0] = 0x55;  // only R0 changes in frame 1
    auto sp = parse(ym3("YM3!", frames));
        ym::Song& s = *sp;
    const auto w = decode(s);
    ASSERT_EQ(w.size(), 3u);
    for (int r = 0; r < 16; ++r) {
        if (r == 13 || r >= 14) {
            EXPECT_EQ(w[0][size_t(r)], -1) << r;
        } else {
            EXPECT_EQ(w[0][size_t(r)], frames[0][size_t(r)]) << r;
        }
    }
    Writes only0;
    only0.fill(-1);
    only0[0] = 0x55;
    EXPECT_EQ(w[1], only0);
    // End frame (f = N = 2): byte dataOffset + r*N + N, the first value of
    // register r + 1; register 13's lies past the file and reads 0, written
    // because the volumes (128 and up) put the channels in envelope mode.
    for (int r = 0; r < 13; ++r) {
        const int v = frames[0][size_t(r + 1)];
        const int last = r == 0 ? 0x55 : frames[0][size_t(r)];
        EXPECT_EQ(w[2][size_t(r)], v == last ? -1 : v) << r;
    }
    EXPECT_EQ(w[2][13], 0);
}

TEST(YmImport, NonInterleavedMatchesInterleaved) {
    const auto frames = busyFrames(9);
    YmHeader a, b;
    b.interleaved = false;
    auto si = parse(ym56(a, frames)), sf = parse(ym56(b, frames));
    auto wi = decode(*si), wf = decode(*sf);
    ASSERT_EQ(wi.size(), 10u);
    ASSERT_EQ(wf.size(), 10u);
    wi.pop_back();  // the end frames differ: they read different bytes
    wf.pop_back();
    EXPECT_EQ(wi, wf);
    // Frame by frame, the end frame reads the "End!" marker, then zeros.
    const auto end = decode(*sf).back();
    EXPECT_EQ(end[0], frames.back()[0] == 'E' ? -1 : 'E');
}

// R13 is written only when not 255 and some channel is in envelope mode as of
// that frame; it is never compared with its previous value.
TEST(YmImport, EnvelopeShapeRule) {
    struct Case {
        int r13;
        int volumeA;  // every frame
        int volumeCFrame2;
        std::vector<int> expectedWrites;  // frames 0..3 that write R13
    } cases[] = {
        {255, 16, 0, {}},
        {2, 16, 0, {0, 1, 2, 3}},
        {2, 15, 0, {}},
        {2, 15, 31, {2}},  // a volume above 15 in the same frame counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r13=" << c.r13 << " volA=" << c.volumeA);
        std::vector<Frame> frames(4);
        for (size_t f = 0; f < 4; ++f) {
            frames[f][13] = uint8_t(c.r13);
            frames[f][8] = uint8_t(c.volumeA);
            frames[f][10] = uint8_t(f == 2 ? c.volumeCFrame2 : 0);
        }
        YmHeader h;
        h.endMarker = false;
        const auto w = decode(*parse(ym56(h, frames)));
        ASSERT_EQ(w.size(), 5u);
        std::vector<int> got;
        for (int f = 0; f < 4; ++f)
            if (w[size_t(f)][13] >= 0) {
                got.push_back(f);
                EXPECT_EQ(w[size_t(f)][13], c.r13);
            }
        EXPECT_EQ(got, c.expectedWrites);
    }
}

// Digidrum samples (YM4!, YM5!, YM6!) and extra data (YM5!, YM6!) are skipped:
// texts and registers come from after them.
TEST(YmImport, DigidrumsAndExtraDataSkipped) {
    const auto frames = busyFrames(5);
    YmHeader plain;
    const auto reference = decode(*parse(ym56(plain, frames)));
    for (const char* magic : {"YM4!", "YM5!", "YM6!"}) {
        SCOPED_TRACE(magic);
        YmHeader h;
        h.magic = magic;
        h.digidrums = {{1, 2, 3}, {}, std::vector<uint8_t>(300, 0x80)};
        if (h.magic != "YM4!") h.extra = {9, 9, 9, 9, 9};
        auto sp = parse(ym56(h, frames));
        ym::Song& s = *sp;
        EXPECT_EQ(s.songName, "Song");
        EXPECT_EQ(s.composerName, "Composer");
        EXPECT_EQ(s.converterName, "Converter");
        auto w = decode(s);
        ASSERT_EQ(w.size(), reference.size());
        w.pop_back();
        auto ref = reference;
        ref.pop_back();
        EXPECT_EQ(w, ref);
    }
}

// YM data shorter than the header says reads as 0 past the file.
TEST(YmImport, BytesPastTheFileReadAsZero) {
    std::vector<Frame> frames = counting(2);
    YmHeader h;
    h.interleaved = false;
    h.endMarker = false;
    auto bytes = ym56(h, frames);
    bytes.resize(bytes.size() - 3);  // frame 1 loses R13..R15
    const auto w = decode(*parse(bytes));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1][14], 0);
    EXPECT_EQ(w[1][15], 0);
}

TEST(YmImport, TextsAndTitle) {
    struct Case {
        std::string name, composer, converter;
        std::string title, shownName, shownComposer;
    } cases[] = {
        {"", "", "", "tune.v2", " ", " "},
        {"", "Jess", "", "tune.v2 / Jess", " ", "Jess"},
        {"Camerto", "Jess", "Oedipus", "Camerto / Jess / Oedipus", "Camerto", "Jess"},
        {" ", " ", "Leonard", "tune.v2 / Leonard", " ", " "},
        {"Caf\xe9", "", "", "Caf\xe9", "Caf\xe9", " "},  // 8-bit text kept as bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        YmHeader h;
        h.name = c.name;
        h.composer = c.composer;
        h.converter = c.converter;
        auto sp = parse(ym56(h, busyFrames(2)), "/some/folder/tune.v2.ym");
        ym::Song& s = *sp;
        EXPECT_EQ(s.songFileName, "tune.v2");
        EXPECT_EQ(s.songTitle, c.title);
        EXPECT_EQ(s.songName, c.shownName);
        EXPECT_EQ(s.composerName, c.shownComposer);
    }
    EXPECT_EQ(ym::latin1ToUtf8("Caf\xe9"), "Caf\xc3\xa9");
    EXPECT_EQ(ym::songTextFromCodes(U"A\u0142B"), "A\x42" "B");  // U+0142: low 8 bits 0x42
    EXPECT_EQ(ym::songTextFromCodes(U"ab\u0100cd"), "ab");       // low 8 bits 0 end the text
}

// Files of no known kind and damaged headers are refused with a message that
// names the file and the problem.
TEST(YmImport, Refusals) {
    const auto frames = busyFrames(3);
    YmHeader lowClock;
    lowClock.clock = 4095;
    YmHeader noFrames;
    noFrames.frames = 0;
    YmHeader hugeDigidrum;
    hugeDigidrum.digidrums = {{1, 2}};
    auto brokenDrum = ym56(hugeDigidrum, frames);
    brokenDrum[34] = 0x7F;  // the sample now claims more bytes than the file holds
    YmHeader hugeFrames;
    hugeFrames.frames = 0x10000000;
    auto ymt = std::vector<uint8_t>{'A', 'B', 'E', '!', 0, 50};
    ymt.resize(50, 0);
    auto ymtClock = ymt;
    ymtClock[4] = 3;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"MIX1 without its check string", {'M', 'I', 'X', '1', 0, 0, 0, 0}, "lacks the \"LeOnArD!\" check string"},
        {"empty", {}, "too short"},
        {"YM3 of 3 bytes", {'Y', 'M', '3'}, "too short"},
        {"YM3! without frames", ym3("YM3!", {}, 0, 13), "no frames"},
        {"YM5! frame count 0", ym56(noFrames, {}), "no frames"},
        {"YM5! header cut", cut(ym56(YmHeader{}, frames), 30), "truncated"},
        {"YM5! texts cut", cut(ym56(YmHeader{}, frames), 40), "cut off"},
        {"YM5! clock 4095", ym56(lowClock, frames), "too low"},
        {"YM5! digidrum past the end", brokenDrum, "digidrum"},
        {"YM5! absurd frame count", ym56(hugeFrames, frames), "too large"},
        {".ymt clock byte 3", ymtClock, "clock mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ym::Song s;
        ym::Status st = ym::parseSongImage(c.bytes, "/x/bad.ym", s);
        EXPECT_FALSE(st.ok);
        EXPECT_NE(st.message.find("/x/bad.ym"), std::string::npos) << st.message;
        EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    }
}

// The kind comes from the third and fourth bytes alone; the first two are
// never looked at.
TEST(YmImport, KindFromThirdAndFourthByte) {
    const auto frames = counting(2);
    auto relabel = [](std::vector<uint8_t> v, const char* magic) {
        std::copy(magic, magic + 4, v.begin());
        return v;
    };
    const auto ym3Bytes = ym3("YM3!", frames);
    struct Case {
        const char* magic;
        bool accepted;
        int registers;
    } cases[] = {
        {"YM2!", true, 14}, {"xx2?", true, 14},   // "2": any fourth byte
        {"ZZ3!", true, 14}, {"YM3x", false, 0},  // "3" needs "!" or "b"
        {"YM1!", false, 0}, {"YM7!", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        ym::Song s;
        ym::Status st = ym::parseSongImage(relabel(ym3Bytes, c.magic), "/x/k.ym", s);
        EXPECT_EQ(st.ok, c.accepted) << st.message;
        if (!c.accepted) continue;
        EXPECT_EQ(s.registersPerFrame, c.registers);
        EXPECT_EQ(s.frameCount, 2u);
        EXPECT_EQ(s.formatLabel, c.magic);
    }
    // YM5! data under other first bytes, and a .ymt known by its "E" alone.
    YmHeader h;
    auto sp = parse(relabel(ym56(h, frames), "..5!"));
    EXPECT_EQ(sp->registersPerFrame, 16);
    EXPECT_EQ(sp->songName, "Song");
    ym::Song ymtSource;
    ASSERT_TRUE(ym::parseSongImage(ym56(h, frames), "src", ymtSource).ok);
    auto back = parse(relabel(ym::buildYmtImage(ymtSource, 1), "\x01\x02" "E\x07"));
    EXPECT_EQ(back->formatLabel, ym::ymtFormatLabel);
    EXPECT_EQ(back->clockMode, 1);
    EXPECT_EQ(back->registerStream, ymtSource.registerStream);
}
