// Songs written as YM6! and PSG read back as the same registers and effects,
// frame for frame: hand-made songs with every effect kind and real ones from
// the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "song_fixtures.h"
#include "songs/lha.h"
#include "songs/trim.h"
#include "songs/song_write.h"

using namespace songtest;

namespace {

std::unique_ptr<ym::Song> parsed(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto s = std::make_unique<ym::Song>();
    const ym::Status st = ym::parseSongImage(bytes, name, *s);
    EXPECT_TRUE(st.ok) << st.message;
    return s;
}

YmHeader header(const char* magic, uint32_t rate = 50, uint32_t clock = 2000000, uint32_t loop = 0) {
    YmHeader h;
    h.magic = magic;
    h.rate = rate;
    h.clock = clock;
    h.loop = loop;
    return h;
}

// The register values in force after each frame (-1: never written) and the
// effects the frame asks for, as the player decodes them.
struct FrameState {
    std::array<int, 16> registers;
    std::vector<std::tuple<ym::EffectKind, int, uint32_t, uint8_t>> effects;
};

std::vector<FrameState> frameStates(const ym::Song& s) {
    std::vector<FrameState> out;
    std::array<int, 16> r;
    r.fill(-1);
    const std::vector<Writes> frames = decode(s);
    for (uint32_t f = 0; f < s.frameCount && f < frames.size(); ++f) {
        for (int k = 0; k < 16; ++k)
            if (frames[f][size_t(k)] >= 0) r[size_t(k)] = frames[f][size_t(k)];
        FrameState state{r, {}};
        ym::EffectSlot slots[2];
        const int n = ym::decodeEffects(s, r, slots);
        for (int i = 0; i < n; ++i) state.effects.emplace_back(slots[i].kind, slots[i].channel, slots[i].step, slots[i].value);
        out.push_back(state);
    }
    return out;
}

// The bits of R1 and R3 that say nothing but the effect's kind differ
// between YM5! and YM6!; without effects the writer clears all effect bits.
// A register no frame set reads 255 on the chip (and a dump says so).
int comparable(const ym::Song& s, int reg, int value) {
    if (value < 0) return 255;
    if (reg != ym::regToneAHi && reg != ym::regToneBHi) return value;
    if (s.effectEncoding == ym::EffectEncoding::Ym6) return value;
    return value & (s.effectEncoding == ym::EffectEncoding::Ym5 ? 0x3F : 0x0F);
}

// Writes the song as YM6!, reads it back and expects the same song.
void expectYm6RoundTrip(const ym::Song& a, const std::string& name) {
    SCOPED_TRACE(name);
    const std::unique_ptr<ym::Song> back = parsed(ym::buildYm6Image(a, a.songClock), name + ".ym");
    const ym::Song& b = *back;
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(b.formatLabel, "YM6!");
    EXPECT_EQ(b.frameCount, a.frameCount);
    EXPECT_EQ(b.loopFrame, a.loopFrame);
    EXPECT_EQ(b.playerRate, a.playerRate);
    EXPECT_EQ(b.songClock, a.songClock);
    EXPECT_EQ(b.digidrums, a.digidrums);
    EXPECT_EQ(b.songName, a.songName);
    EXPECT_EQ(b.composerName, a.composerName);
    EXPECT_EQ(b.converterName, a.converterName);
    // (A YM2! song's summary tells of its player's drums, which no YM6! names.)
    if (!a.playerDrums) {
        EXPECT_EQ(b.effectsSummary, a.effectsSummary);
    }
    EXPECT_TRUE(b.loadWarning.empty()) << b.loadWarning;
    const std::vector<FrameState> sa = frameStates(a), sb = frameStates(b);
    ASSERT_EQ(sa.size(), sb.size());
    const std::vector<Writes> wa = decode(a), wb = decode(b);
    int reported = 0;
    for (size_t f = 0; f < sa.size() && reported < 5; ++f) {
        bool same = sa[f].effects == sb[f].effects;
        for (int r = 0; r < 16; ++r)
            same = same && comparable(a, r, sa[f].registers[size_t(r)]) == comparable(a, r, sb[f].registers[size_t(r)]);
        // R13 is written in the same frames (each write restarts the envelope).
        same = same && (wa[f][13] < 0) == (wb[f][13] < 0);
        if (!same) {
            ADD_FAILURE() << "frame " << f << " differs";
            ++reported;
        }
    }
}

std::vector<Frame> effectFrames(int n) {
    std::vector<Frame> frames = busyFrames(n);
    for (int f = 0; f < n; ++f) {
        Frame& r = frames[size_t(f)];
        // Slot A: a timer on channel (f % 3) + 1, predivisor 4 (field 1), count 40.
        r[1] = uint8_t((r[1] & 0x0F) | (((f / 7) % 3 + 1) << 4) | (f % 4) << 6);
        r[6] = uint8_t((r[6] & 0x1F) | 0x20);
        r[14] = uint8_t(40 + f % 9);
        // Slot B: every other frame, on channel B, sample f % 2.
        r[3] = uint8_t((r[3] & 0x0F) | (f % 2 ? 0x20 : 0) | (f % 3 == 0 ? 0x40 : 0));
        r[9] = uint8_t(f % 2 ? (f / 2) % 2 : r[9]);
        r[8] = uint8_t((r[8] & 0x1F) | 0x40);
        r[15] = uint8_t(20 + f % 5);
    }
    return frames;
}

}  // namespace

// Every effect kind in both encodings, samples (8-bit signed, 8-bit,
// 4-bit), odd rates, clocks, loop frames and texts.
TEST(SongWrite, Ym6KeepsRegistersEffectsAndSamples) {
    const std::vector<std::vector<uint8_t>> drums = {{0x00, 0x40, 0x80, 0xC0, 0xFF}, {0x7F, 0x81, 0x10}};
    struct Case {
        const char* name;
        YmHeader header;
    } cases[] = {
        {"YM6! all kinds", header("YM6!")},
        {"YM5! SID and digidrums", header("YM5!", 60, 1773400, 7)},
        {"YM5! 4-bit samples", header("YM5!")},
        {"YM6! 200 Hz, no texts", header("YM6!", 200, 2000000, 100)},
        {"YM6! Latin-1 texts", header("YM6!", 50, 1000000)},
    };
    cases[0].header.digidrums = drums;
    cases[1].header.attributes = 2;
    cases[1].header.digidrums = drums;
    cases[2].header.attributes = 4;
    cases[2].header.digidrums = {{1, 15, 7}, {3}};
    cases[3].header.name = cases[3].header.composer = cases[3].header.converter = "";
    cases[4].header.name = "Caf\xe9";
    cases[4].header.composer = "M\xfcller";
    for (const Case& c : cases) {
        const auto song = parsed(ym56(c.header, effectFrames(120)), c.name);
        EXPECT_NE(song->effectsSummary, "none") << c.name;
        expectYm6RoundTrip(*song, c.name);
    }
    // Plain songs: a YM3! has no R14/R15 and no effects; its junk in the
    // effect bits must not become effects.
    std::vector<Frame> plain = busyFrames(80);
    for (Frame& r : plain) r[1] |= 0x30;
    const auto ym3song = parsed(ym3("YM3!", plain), "plain.ym");
    EXPECT_EQ(parsed(ym::buildYm6Image(*ym3song, ym::stClock), "plain-back.ym")->effectsSummary, "none");
    expectYm6RoundTrip(*ym3song, "YM3!");
}

TEST(SongWrite, Ym6CorpusSongsReadBackFrameForFrame) {
    const std::string dir = YM_CORPUS_DIR;
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "corpus not found at " << dir;
    for (const char* file : {"StSound__ND-Toxygene.ym", "ym-jukebox__Jeutitle.ym",
                             "ym-jukebox__Turrican 2 - world 1-1 The Desert rocks.ym", "ym-jukebox__ND-Credits.ym",
                             "StSound__jess2.ym", "ym-jukebox__Megaman Digidrum.ym", "ym-jukebox__Bankok Nights.ym",
                             "ym-jukebox__arcane.ym", "StSound__ANCOOL1.YM", "ym-jukebox__etendard.ym"}) {
        std::vector<uint8_t> bytes;
        const std::string path = dir + "/" + file;
        ASSERT_TRUE(ym::readWholeFile(path, bytes, ym::maxSongFileBytes).ok) << path;
        expectYm6RoundTrip(*parsed(bytes, path), file);
    }
}

namespace {

// A PSG read as the format says: header, then 0xFF a new frame, 0xFE n 4 x n
// empty frames, 0xFD the end, otherwise a register and its value.
struct PsgRead {
    std::vector<Writes> frames;
    bool ended = false;
    int runs = 0;  // 0xFE commands seen
};

PsgRead readPsg(const std::vector<uint8_t>& v) {
    PsgRead out;
    EXPECT_GE(v.size(), 16u);
    EXPECT_EQ(std::string(v.begin(), v.begin() + 4), "PSG\x1A");
    auto newFrame = [&] {
        Writes w;
        w.fill(-1);
        out.frames.push_back(w);
    };
    for (size_t i = 16; i < v.size(); ++i) {
        const uint8_t c = v[i];
        if (c == 0xFF) {
            newFrame();
        } else if (c == 0xFE) {
            EXPECT_LT(i + 1, v.size());
            ++out.runs;
            for (int k = 0; k < 4 * v[i + 1]; ++k) newFrame();
            ++i;
        } else if (c == 0xFD) {
            out.ended = true;
            EXPECT_EQ(i + 1, v.size()) << "bytes after the end marker";
            break;
        } else {
            EXPECT_LT(c, 16) << "at byte " << i;
            EXPECT_LT(i + 1, v.size());
            EXPECT_FALSE(out.frames.empty()) << "a write before the first frame";
            if (out.frames.empty() || c >= 16 || i + 1 >= v.size()) break;
            out.frames.back()[c] = v[i + 1];
            ++i;
        }
    }
    return out;
}

// The song's writes with the shape writes playback leaves out put back:
// what the file said.
std::vector<Writes> fileWrites(const ym::Song& s) {
    std::vector<Writes> w = decode(s);
    for (const ym::ShapeWrite& u : s.unheardShapes)
        if (u.frame < w.size()) w[u.frame][13] = u.shape;
    return w;
}

// The PSG's registers per frame equal the song's, and R13 is written in
// exactly the frames that write it, in the file (unheard shapes too). expectRuns: 1 some 0xFE runs, 0 none, -1 either.
void expectPsgRoundTrip(const ym::Song& s, const std::string& name, int expectRuns) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> image = ym::buildPsgImage(s);
    EXPECT_EQ(image[5], s.playerRate < 256 ? s.playerRate : 50);
    const PsgRead psg = readPsg(image);
    EXPECT_TRUE(psg.ended);
    if (expectRuns >= 0) {
        EXPECT_EQ(psg.runs > 0, expectRuns == 1);
    }
    ASSERT_EQ(psg.frames.size(), s.frameCount);
    const std::vector<Writes> song = fileWrites(s);
    std::array<int, 16> a, b;
    a.fill(-1);
    b.fill(-1);
    int reported = 0;
    for (uint32_t f = 0; f < s.frameCount && reported < 5; ++f) {
        for (int r = 0; r < 16; ++r) {
            if (song[f][size_t(r)] >= 0) a[size_t(r)] = song[f][size_t(r)];
            if (psg.frames[f][size_t(r)] >= 0) b[size_t(r)] = psg.frames[f][size_t(r)];
        }
        if (a != b || (song[f][13] < 0) != (psg.frames[f][13] < 0)) {
            ADD_FAILURE() << "frame " << f << " differs";
            ++reported;
        }
    }
}

}  // namespace

TEST(SongWrite, PsgHoldsTheSameRegisters) {
    expectPsgRoundTrip(*parsed(ym3("YM3!", busyFrames(90)), "busy.ym"), "busy frames", 0);
    // Long stretches without a change become 0xFE runs, with a remainder of
    // single frames; a run longer than 255 x 4 frames is split.
    std::vector<Frame> still(3000, Frame{0x1c, 1, 0, 0, 0, 0, 0, 0x3e, 12, 0, 0, 0, 0, 255});
    for (size_t f : {size_t(7), size_t(1500), size_t(1503), size_t(2999)}) still[f][0] = uint8_t(f);
    expectPsgRoundTrip(*parsed(ym3("YM3!", still), "still.ym"), "still song", 1);
    expectPsgRoundTrip(*parsed(ym56(header("YM6!", 300), effectFrames(40)), "fast.ym"), "300 Hz", 0);
    std::vector<uint8_t> demo;
    const std::string demoPath = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";
    ASSERT_TRUE(ym::readWholeFile(demoPath, demo, ym::maxSongFileBytes).ok);
    expectPsgRoundTrip(*parsed(demo, demoPath), "Demo.ymt", -1);
}

namespace {

// Register `reg` of every frame of a YM5!/YM6! image ending in "End!".
std::vector<uint8_t> dumpColumn(const std::vector<uint8_t>& image, uint32_t frames, int reg) {
    EXPECT_GE(image.size(), size_t(frames) * 16 + 4);
    if (image.size() < size_t(frames) * 16 + 4) return {};
    EXPECT_EQ(std::string(image.end() - 4, image.end()), "End!");
    const size_t start = image.size() - 4 - size_t(frames) * 16 + size_t(reg) * frames;
    return {image.begin() + std::ptrdiff_t(start), image.begin() + std::ptrdiff_t(start + frames)};
}

// Shapes written while no channel hears the envelope (frames 2 and 4), one
// it hears (8), and channel A on the envelope from frame 6.
std::vector<Frame> quietShapeFrames() {
    std::vector<Frame> frames(10, Frame{0x1c, 1, 0, 0, 0, 0, 0, 0x3e, 10, 10, 10, 0x40, 0, 255});
    frames[2][13] = 0x0E;
    frames[4][13] = 0x0A;
    for (size_t f = 6; f < 10; ++f) frames[f][8] = 16;
    frames[8][13] = 0x08;
    return frames;
}

}  // namespace

// The reader keeps the shape writes nobody hears out of the stream (playback
// stays as it was) but beside it, so the writers put back what the file said:
// other players restart the envelope on every write. Cutting the start moves
// them with their frames; copies of the song keep them.
TEST(SongWrite, UnheardShapeWritesAreWrittenBack) {
    const std::vector<uint8_t> file = ym56(header("YM6!"), quietShapeFrames());
    const std::unique_ptr<ym::Song> s = parsed(file, "quiet.ym");
    const std::vector<Writes> stream = decode(*s);
    ASSERT_GT(stream.size(), 8u);
    EXPECT_EQ(stream[2][13], -1);
    EXPECT_EQ(stream[4][13], -1);
    EXPECT_EQ(stream[8][13], 0x08);
    ASSERT_EQ(s->unheardShapes.size(), 2u);
    EXPECT_EQ(s->unheardShapes[0].frame, 2u);
    EXPECT_EQ(s->unheardShapes[0].shape, 0x0E);
    EXPECT_EQ(s->unheardShapes[1].frame, 4u);
    EXPECT_EQ(s->unheardShapes[1].shape, 0x0A);

    EXPECT_EQ(dumpColumn(ym::buildYm6Image(*s, s->songClock), 10, 13), dumpColumn(file, 10, 13));
    const PsgRead psg = readPsg(ym::buildPsgImage(*s));
    ASSERT_EQ(psg.frames.size(), 10u);
    for (uint32_t f = 0; f < 10; ++f) {
        const int expected = f == 2 ? 0x0E : f == 4 ? 0x0A : f == 8 ? 0x08 : -1;
        EXPECT_EQ(psg.frames[f][13], expected) << "PSG frame " << f;
    }

    ym::Song copy;
    ym::copySongForRender(*s, copy);
    EXPECT_EQ(ym::buildYm6Image(copy, copy.songClock), ym::buildYm6Image(*s, s->songClock));
    ym::Chip chip;
    startChip(chip);
    ym::PlaybackSignals playback(chip);
    ym::Song live;
    {
        const std::unique_ptr<ym::Song> fresh = parsed(file, "quiet.ym");
        ym::installSong(live, *fresh, chip, playback);
    }
    EXPECT_EQ(ym::buildYm6Image(live, live.songClock), ym::buildYm6Image(*s, s->songClock));

    // The R13 column after cutting the start at `cut`: the first frame sets
    // the shape playback has there (none yet: 255), the rest as in the file.
    for (uint32_t cut : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ym::Song trimmed;
        ym::copySongForRender(*s, trimmed);
        ym::installCutStart(trimmed, ym::buildCutStart(trimmed, cut));
        ASSERT_EQ(trimmed.frameCount, 10 - cut);
        std::vector<uint8_t> expected = dumpColumn(file, 10, 13);
        expected.erase(expected.begin(), expected.begin() + cut);
        expected[0] = 255;
        EXPECT_EQ(dumpColumn(ym::buildYm6Image(trimmed, trimmed.songClock), trimmed.frameCount, 13), expected);
    }
}

// Real songs with shape writes while the envelope is silent: a YM6!
// (enchant1: one, in its first frame) and a YM5! (jess1) written as YM6!,
// and that YM6! read and written again, hold every R13 byte of the original.
TEST(SongWrite, Ym6KeepsEveryShapeWriteOfCorpusSongs) {
    const std::string dir = YM_CORPUS_DIR;
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "corpus not found at " << dir;
    const struct {
        const char* file;
        size_t unheard;
    } songs[] = {{"StSound__enchant1.ym", 1}, {"StSound__jess1.ym", 914}};
    for (const auto& [file, unheard] : songs) {
        SCOPED_TRACE(file);
        const std::string path = dir + "/" + file;
        std::vector<uint8_t> bytes, original;
        ASSERT_TRUE(ym::readWholeFile(path, bytes, ym::maxSongFileBytes).ok) << path;
        ASSERT_TRUE(ym::unpackLha(bytes, path, original, ym::maxSongFileBytes).ok);
        const std::unique_ptr<ym::Song> song = parsed(bytes, path);
        EXPECT_EQ(song->unheardShapes.size(), unheard);
        const std::vector<uint8_t> shapes = dumpColumn(original, song->frameCount, 13);
        const std::vector<uint8_t> first = ym::buildYm6Image(*song, song->songClock);
        EXPECT_TRUE(dumpColumn(first, song->frameCount, 13) == shapes);
        const std::unique_ptr<ym::Song> again = parsed(first, "first.ym");
        EXPECT_TRUE(dumpColumn(ym::buildYm6Image(*again, again->songClock), again->frameCount, 13) == shapes);
    }
}
