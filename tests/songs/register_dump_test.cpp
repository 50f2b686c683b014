// The other players' register dumps: VTX (hand-made fixtures packed with
// lha) and PSG/EPSG logs, read frame by frame, and the damaged ones refused.
#include <gtest/gtest.h>

#include <memory>

#include "register_dump_fixtures.h"
#include "song_fixtures.h"

using namespace songtest;

namespace {

// The trailing slash matters: fixtureBytes appends the bare file name to this string.
const std::string fixtureDir = std::string(YM_SOURCE_DIR) + "/tests/songs/fixtures/";

// Reads with EXPECT, since gtest's ASSERT macros need a void function. A failed read marks the
// test as failed, and the caller still goes on with whatever bytes came back.
std::vector<uint8_t> fixtureBytes(const std::string& file) {
    std::vector<uint8_t> bytes;
    ym::Status st = ym::readWholeFile(fixtureDir + file, bytes, ym::maxSongFileBytes);
    EXPECT_TRUE(st.ok) << st.message;
    return bytes;
}

// Songs hold an atomic position, so they stay where they were made.
std::unique_ptr<ym::Song> parse(const std::vector<uint8_t>& bytes, const std::string& name, ym::Status* status = nullptr) {
    // The song is returned even when parsing fails, so the result is never null. With a `status`
    // the caller judges the outcome itself; without one, a refusal fails the test here.
    auto s = std::make_unique<ym::Song>();
    ym::Status st = ym::parseSongImage(bytes, name, *s);
    if (status) *status = st;
    else EXPECT_TRUE(st.ok) << st.message;
    return s;
}

// Takes the first entry with the label. "(missing)" keeps an absent field apart from an empty one:
// the fixtures with an even stereo number have an empty program, and their check passes only if
// the field is there with an empty value.
std::string field(const ym::Song& s, const std::string& label) {
    for (const auto& [l, v] : s.headerFields)
        if (l == label) return v;
    return "(missing)";
}

// Spreads a fixture's write list into one slot per register, with -1 for a register the frame
// leaves alone. An empty list gives all -1, which is how an empty frame and the end frame are
// expected to look. If a register is listed twice, the later value wins.
Writes writesOf(const FrameWrites& w) {
    Writes out;
    out.fill(-1);
    for (auto [r, v] : w) out[size_t(r)] = v;
    return out;
}

// The start of the fixture's -lh5- stream (after the header and texts).
size_t streamStart(const VtxFixture& f) { return vtxHead(f, 0).size(); }

}  // namespace

// Every fixture: the header's fields, and frame by frame the registers as
// written, R13 only in the frames that set a shape.
TEST(VtxRead, FixturesFrameByFrame) {
    for (const VtxFixture& f : vtxFixtures()) {
        SCOPED_TRACE(f.file);
        auto s = parse(fixtureBytes(f.file), "/songs/" + f.file);
        EXPECT_EQ(s->formatLabel, "VTX");
        EXPECT_EQ(s->frameCount, f.frames.size());
        EXPECT_EQ(s->loopFrame, f.loop);
        EXPECT_EQ(s->songClock, f.clock);
        EXPECT_TRUE(s->clockFromHeader);
        EXPECT_EQ(s->playerRate, f.rate);
        EXPECT_EQ(s->registersPerFrame, 14);
        EXPECT_EQ(s->chipHint, f.ay ? ym::ChipModel::ay38910 : ym::ChipModel::ym2149);
        // The cast relies on ym::StereoMode being numbered as the header's stereo byte is, 0 for
        // mono to 6 for CBA.
        EXPECT_EQ(s->stereoHint, ym::StereoMode(f.stereo));
        EXPECT_EQ(s->songName, f.title);
        EXPECT_EQ(s->composerName, f.author);
        EXPECT_EQ(field(*s, "year"), std::to_string(f.year));
        EXPECT_EQ(field(*s, "program"), f.program);
        EXPECT_EQ(field(*s, "editor"), f.editor);
        EXPECT_EQ(field(*s, "comment"), f.comment);
        EXPECT_EQ(field(*s, "unpacked size"), std::to_string(f.frames.size() * 14) + " bytes");
        EXPECT_TRUE(s->loadWarning.empty()) << s->loadWarning;

        const std::vector<Writes> w = decode(*s);
        // An assertion that stops the test, because the loop below indexes w by the fixture's
        // frame numbers.
        ASSERT_EQ(w.size(), f.frames.size() + 1);  // and the end frame
        // The registers as they stand after the writes so far. A frame may leave out a register
        // that keeps its value, so R0 to R12 are compared with this running state and not with the
        // frame's own writes. A register not written yet is -1, which no fixture byte equals, so a
        // missing first write fails.
        std::array<int, 16> state;
        state.fill(-1);
        for (size_t k = 0; k < f.frames.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            for (int r = 0; r < 16; ++r)
                if (w[k][size_t(r)] >= 0) state[size_t(r)] = w[k][size_t(r)];
            for (int r = 0; r < 13; ++r) EXPECT_EQ(state[size_t(r)], f.frames[k][size_t(r)]) << "R" << r;
            // R13 is checked as a write and not as a state, because writing it restarts the
            // envelope even with the same value. In ay_mono.vtx frame 0 must write shape 0, while
            // frames 1 to 5 hold 255 and must not write R13.
            EXPECT_EQ(w[k][13], f.frames[k][13] == 255 ? -1 : f.frames[k][13]);
            EXPECT_EQ(w[k][14], -1);
            EXPECT_EQ(w[k][15], -1);
        }
    }
}

// Unpacked, a VTX is a YM3! dump: the same frames give the same stream.
TEST(VtxRead, SameStreamAsTheYm3OfItsFrames) {
    // Index 3 is ay_bac.vtx: the AY fixtures come first, in stereo order.
    const VtxFixture f = vtxFixtures()[3];
    std::vector<Frame> frames;
    for (const Regs14& r : f.frames) {
        // Zeroed first, since only the 14 registers of a VTX frame are copied in.
        Frame x{};
        std::copy(r.begin(), r.end(), x.begin());
        frames.push_back(x);
    }
    auto vtx = parse(fixtureBytes(f.file), f.file);
    auto ym = parse(ym3("YM3!", frames), "same.ym");
    EXPECT_EQ(vtx->registerStream, ym->registerStream);
}

// Each case damages one good file at a known place. The offsets follow vtxHead: chip type at 0,
// stereo at 2, loop at 3, clock at 5, rate at 9, year at 10, unpacked size at 12, and the texts
// from 16.
TEST(VtxRead, DamagedOnesRefused) {
    const VtxFixture f = vtxFixtures()[1];
    const std::vector<uint8_t> good = fixtureBytes(f.file);
    const size_t stream = streamStart(f);
    // Overwrites bytes in place, so the length stays as it was. There is no bounds check: `at`
    // plus the count of bytes must stay within the file.
    auto with = [&good](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        size_t i = at;
        for (uint8_t b : bytes) v[i++] = b;
        return v;
    };
    // Keeps the first `size` bytes, which must not exceed the file's length. For this fixture
    // cut(20) ends inside the title, and cut(stream) keeps the header and all five texts but no
    // packed byte.
    auto cut = [&good](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    // 24 frames of 14 registers: 336 bytes. The last case claims 140 more, ten frames the stream
    // cannot supply.
    const uint32_t unpacked = uint32_t(f.frames.size() * 14);
    auto sized = [&with](uint32_t n) {
        // The size is stored low byte first: 336 (0x150) becomes 50 01 00 00.
        return with(12, {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"header cut", cut(10), "VTX header is truncated (10 of 16 bytes)"},
        {"unknown chip type", with(0, {'x', 'y'}), "unknown chip type \"xy\""},
        {"stereo layout 7", with(2, {7}), "unknown stereo layout 7"},
        {"clock 0", with(5, {0, 0, 0, 0}), "chip clock 0 Hz is too low"},
        {"rate 0", with(9, {0}), "player rate 0 Hz"},
        {"unpacked size 0", sized(0), "no frames"},
        {"unpacked size too large", sized(0xFFFFFFFF), "too large"},
        {"texts cut", cut(20), "texts are cut off"},
        {"no packed data", cut(stream), "packed register data is truncated or corrupt (unpacked 0 of"},
        {"stream cut short", cut(stream + (good.size() - stream) / 2), "packed register data is truncated or corrupt"},
        {"longer than the stream", sized(unpacked + 140), "packed register data is truncated or corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ym::Song s;
        ym::Status st = ym::parseSongImage(c.bytes, "/x/bad.vtx", s);
        EXPECT_FALSE(st.ok);
        EXPECT_NE(st.message.find("/x/bad.vtx: "), std::string::npos) << st.message;
        EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    }
    // Under another name the unknown chip type is no VTX at all.
    ym::Song s;
    EXPECT_NE(ym::parseSongImage(with(0, {'x', 'y'}), "/x/bad.bin", s).message.find("not a song file of a known kind"),
              std::string::npos);
}

// A size short of whole frames plays the whole frames and says so.
TEST(VtxRead, PartFrameLeftOutWithAWarning) {
    const VtxFixture f = vtxFixtures()[0];
    std::vector<uint8_t> bytes = fixtureBytes(f.file);
    // 335 bytes, which is 23 whole frames and 13 bytes over. Only the size field is changed; the
    // packed stream still holds all 336.
    const uint32_t n = uint32_t(f.frames.size() * 14 - 1);
    for (int i = 0; i < 4; ++i) bytes[12 + size_t(i)] = uint8_t(n >> (8 * i));
    auto s = parse(bytes, "/x/short.vtx");
    EXPECT_EQ(s->frameCount, f.frames.size() - 1);
    EXPECT_NE(s->loadWarning.find("/x/short.vtx: "), std::string::npos);
    EXPECT_NE(s->loadWarning.find("the last 13 bytes are left out"), std::string::npos) << s->loadWarning;
}

// Both header forms, runs of empty frames, R13 retriggered in each frame that
// writes it, the end marker; EPSG records.
TEST(PsgRead, FixturesFrameByFrame) {
    for (const PsgFixture& f : psgFixtures()) {
        SCOPED_TRACE(f.file);
        auto s = parse(f.bytes, "/songs/" + f.file);
        EXPECT_EQ(s->formatLabel, f.file.ends_with(".epsg") ? "EPSG" : "PSG");
        // The fixtures state no clock, chip type or stereo layout, so the clock is the same for
        // all of them and both hints must stay unset.
        EXPECT_EQ(s->songClock, 1773400u);
        EXPECT_EQ(s->clockMode, 2);
        EXPECT_EQ(s->playerRate, f.rate);
        EXPECT_EQ(s->loopFrame, 0u);
        EXPECT_FALSE(s->chipHint.has_value());
        EXPECT_FALSE(s->stereoHint.has_value());
        EXPECT_TRUE(s->loadWarning.empty()) << s->loadWarning;
        ASSERT_EQ(s->frameCount, f.frames.size());
        const std::vector<Writes> w = decode(*s);
        ASSERT_EQ(w.size(), f.frames.size() + 1);
        // Compares whole frames, so a write too many fails as well as a missing one. In long.psg
        // this catches the I/O port writes in frame 0 and the repeated R1 in frame 1, neither of
        // which may appear.
        for (size_t k = 0; k < f.frames.size(); ++k) EXPECT_EQ(w[k], writesOf(f.frames[k])) << "frame " << k;
        EXPECT_EQ(w.back(), writesOf({})) << "the end frame";
    }
    // Picked by position, so the order in psgFixtures matters: 0 is long.psg, 1 is short.psg.
    auto shortForm = parse(psgFixtures()[1].bytes, "short.psg");
    EXPECT_EQ(field(*shortForm, "header"), "4 bytes (short form)");
    EXPECT_EQ(field(*shortForm, "end marker"), "no (the log runs to the end of the file)");
    auto longForm = parse(psgFixtures()[0].bytes, "long.psg");
    EXPECT_EQ(field(*longForm, "header"), "16 bytes, version 10");
    EXPECT_EQ(field(*longForm, "end marker"), "yes");
}

TEST(PsgRead, DamagedOnesRefusedOrWarned) {
    // Puts a whole 16-byte header of version 10 in front, so that only the log itself is at fault.
    auto log = [](std::initializer_list<int> bytes) {
        std::vector<uint8_t> v = psgHeader(10, 50);
        append(v, bytes);
        return v;
    };
    std::vector<uint8_t> endless = psgHeader(10, 50);
    // Each pair stands for 255 x 4 = 1020 empty frames, so about 10 KB of file asks for the 5.1
    // million.
    for (int i = 0; i < 5000; ++i) append(endless, {0xFE, 0xFF});  // 5.1 million frames
    std::vector<uint8_t> epsgCut = psgFixtures()[4].bytes;
    // Keeps the header, the first frame marker and 3 bytes of the record after it, so one frame
    // has begun when the data ends.
    epsgCut.resize(16 + 5 + 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } refused[] = {
        {"PSG header cut", {'P', 'S', 'G', 0x1A, 10, 50, 0, 0}, "PSG header is truncated (8 of 16 bytes)"},
        {"EPSG header cut", {'E', 'P', 'S', 'G', 0x1A, 0, 0}, "EPSG header is truncated (7 of 16 bytes)"},
        {"no frame markers", log({7, 0x38, 8, 10, 0xFD}), "song has no frames"},
        {"nothing after the header", psgHeader(10, 50), "song has no frames"},
        {"endless empty runs", endless, "frame count is too large"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        ym::Status st;
        // Passing &st keeps parse from failing the test over the refusal expected here.
        auto s = parse(c.bytes, "/x/bad.psg", &st);
        EXPECT_FALSE(st.ok);
        EXPECT_NE(st.message.find("/x/bad.psg: "), std::string::npos) << st.message;
        EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    }
    // Cut inside a write or a run: what came before plays, and the warning says so.
    Case warned[] = {
        {"write without its value", log({0xFF, 0, 1, 0xFF, 7}), "ends inside a write to register 7"},
        {"run without its count", log({0xFF, 0, 1, 0xFE}), "ends inside a run of empty frames"},
        {"EPSG record cut", epsgCut, "ends inside a record (3 of 5 bytes)"},
    };
    for (const Case& c : warned) {
        SCOPED_TRACE(c.what);
        // No status is passed, so parse itself checks that the cut log still loads.
        auto s = parse(c.bytes, "/x/cut.psg");
        EXPECT_GE(s->frameCount, 1u);
        EXPECT_NE(s->loadWarning.find("/x/cut.psg: "), std::string::npos) << s->loadWarning;
        EXPECT_NE(s->loadWarning.find(c.message), std::string::npos) << s->loadWarning;
    }
}
