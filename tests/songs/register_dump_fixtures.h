// The hand-made VTX, PSG and EPSG fixtures: what they hold. Shared by their
// maker (tools/make_register_fixtures, which packs the VTX frames with the
// `lha` archiver into tests/songs/fixtures) and the tests that read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace songtest {

using Regs14 = std::array<uint8_t, 14>;

struct VtxFixture {
    std::string file;  // in tests/songs/fixtures
    bool ay = true;
    int stereo = 1;  // 0 mono, 1 ABC .. 6 CBA
    uint16_t loop = 0;
    uint32_t clock = 1773400;
    uint8_t rate = 50;
    uint16_t year = 0;
    std::string title, author, program, editor, comment;
    std::vector<Regs14> frames;
};

inline const char* const vtxStereoNames[] = {"mono", "abc", "acb", "bac", "bca", "cab", "cba"};

// 24 frames that move every register, slowly enough that lh5 packs them
// (it stores what it cannot shrink); `seed` makes each fixture's its own.
// An envelope shape (R13 other than 255) only comes with channel A on the
// envelope, so every shape written is one the song keeps.
inline std::vector<Regs14> vtxFrames(int seed) {
    std::vector<Regs14> frames;
    for (int f = 0; f < 24; ++f) {
        const int step = f / 4;
        Regs14 r{};
        for (int i = 0; i < 6; ++i) r[size_t(i)] = uint8_t((i * 37 + step * 11 + seed * 5) & (i % 2 ? 0x0F : 0xFF));
        r[6] = uint8_t((step + seed) & 0x1F);
        r[7] = uint8_t(0x38 ^ (step & 7));
        const bool shape = f % 6 == 0;
        r[8] = shape ? 16 : uint8_t((step + seed) & 15);
        r[9] = uint8_t((step * 3 + seed) & 15);
        r[10] = uint8_t(15 - (f & 7));
        r[11] = uint8_t(0x40 + step * 8 + seed);
        r[12] = uint8_t(f / 12);
        r[13] = shape ? uint8_t((f / 6 + seed) & 15) : 255;
        frames.push_back(r);
    }
    return frames;
}

// Both chip types in every stereo layout: ay_mono.vtx .. ym_cba.vtx.
inline std::vector<VtxFixture> vtxFixtures() {
    std::vector<VtxFixture> v;
    for (int chip = 0; chip < 2; ++chip)
        for (int stereo = 0; stereo < 7; ++stereo) {
            VtxFixture f;
            f.ay = chip == 0;
            f.stereo = stereo;
            f.file = std::string(f.ay ? "ay_" : "ym_") + vtxStereoNames[stereo] + ".vtx";
            f.loop = uint16_t(stereo);
            f.clock = f.ay ? 1773400 : 2000000;
            f.rate = uint8_t(f.ay ? 50 : 60);
            f.year = uint16_t(1990 + stereo);
            f.title = "Fixture " + std::to_string(chip * 7 + stereo);
            f.author = f.ay ? "AY author" : "YM author";
            f.program = stereo % 2 ? "Some game" : "";
            f.editor = "Hand-made";
            f.comment = "stereo " + std::string(vtxStereoNames[stereo]);
            f.frames = vtxFrames(chip * 7 + stereo);
            v.push_back(f);
        }
    return v;
}

// The frames as a VTX packs them: one register's frames after another.
inline std::vector<uint8_t> vtxUnpacked(const std::vector<Regs14>& frames) {
    std::vector<uint8_t> d;
    for (size_t r = 0; r < 14; ++r)
        for (const Regs14& f : frames) d.push_back(f[r]);
    return d;
}

// The header and texts, before the packed frames.
inline std::vector<uint8_t> vtxHead(const VtxFixture& f, uint32_t unpackedSize) {
    std::vector<uint8_t> v = {uint8_t(f.ay ? 'a' : 'y'), uint8_t(f.ay ? 'y' : 'm'), uint8_t(f.stereo)};
    auto le = [&v](uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    le(f.loop, 2);
    le(f.clock, 4);
    v.push_back(f.rate);
    le(f.year, 2);
    le(unpackedSize, 4);
    for (const std::string* t : {&f.title, &f.author, &f.program, &f.editor, &f.comment}) {
        v.insert(v.end(), t->begin(), t->end());
        v.push_back(0);
    }
    return v;
}

// ---- PSG / EPSG: logs built in memory, with what each frame writes ----

// One frame's writes: register and value, in order.
using FrameWrites = std::vector<std::pair<int, int>>;

struct PsgFixture {
    std::string file;  // the name the seeds and messages use
    std::vector<uint8_t> bytes;
    uint32_t rate = 50;
    // The registers each song frame sets, as the song holds them.
    std::vector<FrameWrites> frames;
};

inline std::vector<uint8_t> psgHeader(uint8_t version, uint8_t rate) {
    std::vector<uint8_t> v = {'P', 'S', 'G', 0x1A, version, rate};
    v.resize(16, 0);
    return v;
}

inline void append(std::vector<uint8_t>& v, std::initializer_list<int> bytes) {
    for (int b : bytes) v.push_back(uint8_t(b));
}

inline std::vector<PsgFixture> psgFixtures() {
    std::vector<PsgFixture> v;
    {
        // The 16-byte header, an 0xFE run, a shape written twice in two
        // frames running, writes to the I/O ports and another device (left
        // out), and the end marker with bytes after it.
        PsgFixture f{"long.psg", psgHeader(10, 50), 50, {}};
        append(f.bytes, {0xFF, 7, 0x38, 8, 16, 0, 0x10, 1, 1, 11, 0x20, 12, 0, 13, 8, 14, 0x55, 20, 0x66,
                         0xFF, 0, 0x20, 1, 1,  // R1 unchanged: not repeated
                         0xFE, 1,              // four frames, the last one takes the writes below
                         0, 0x30, 13, 10,
                         0xFF, 13, 10,  // the same shape again: a new start of the envelope
                         0xFF, 8, 5, 8, 6,  // two writes in a frame: the last one counts
                         0xFD, 0xFF, 0xFF, 0, 1});
        f.frames = {{{0, 0x10}, {1, 1}, {7, 0x38}, {8, 16}, {11, 0x20}, {12, 0}, {13, 8}},
                    {{0, 0x20}},
                    {},
                    {},
                    {},
                    {{0, 0x30}, {13, 10}},
                    {{13, 10}},
                    {{8, 6}}};
        v.push_back(f);
    }
    {
        // The short header: the log starts at byte 4, no end marker.
        PsgFixture f{"short.psg", {'P', 'S', 'G', 0x1A}, 50, {}};
        append(f.bytes, {0xFF, 7, 0x3E, 8, 15, 0, 0x55, 0xFF, 0, 0x55, 1, 2, 0xFE, 2, 0xFF, 13, 0});
        f.frames = {{{0, 0x55}, {7, 0x3E}, {8, 15}}, {{1, 2}}};
        for (int i = 0; i < 8; ++i) f.frames.push_back({});
        f.frames.push_back({{13, 0}});
        v.push_back(f);
    }
    {
        // Writes before the first marker belong to the first frame; a
        // version 10 header names its rate.
        PsgFixture f{"preamble.psg", psgHeader(10, 60), 60, {}};
        append(f.bytes, {7, 0x3F, 0xFF, 8, 12, 0xFF, 0xFD});
        f.frames = {{{7, 0x3F}, {8, 12}}, {}};
        v.push_back(f);
    }
    {
        // An older header: its rate byte is not a rate.
        PsgFixture f{"version1.psg", psgHeader(1, 77), 50, {}};
        append(f.bytes, {0xFF, 2, 0x99, 0xFE, 0, 0xFF, 0xFD});
        f.frames = {{{2, 0x99}}, {}};
        v.push_back(f);
    }
    {
        // EPSG: 5-byte records with the cycle in the frame; the frame's last
        // write to a register counts.
        PsgFixture f{"records.epsg", {'E', 'P', 'S', 'G', 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 50, {}};
        append(f.bytes, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0x38, 0x10, 0, 0, 8, 12, 0x20, 0, 0, 0, 0x10, 0x30, 0, 0,
                         0, 0x11, 0x00, 0x10, 0,  // later in the frame
                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 13, 4, 0x40, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        f.frames = {{{0, 0x11}, {7, 0x38}, {8, 12}}, {{13, 4}}, {}};
        v.push_back(f);
    }
    return v;
}

}  // namespace songtest
