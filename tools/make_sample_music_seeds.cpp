// Writes the MIX1 and YMT1/YMT2 fuzz targets' starting inputs from the song
// tests' own builders: fuzz/seeds/fuzz_mix/ and fuzz/seeds/fuzz_ymt/.
//
// usage: make_sample_music_seeds OUT_DIR   (the seeds folder, fuzz/seeds)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "songs/sample_music_fixtures.h"

namespace fs = std::filesystem;
using samplefix::Bytes;

namespace {

// Creates the folder on demand and truncates an older file of the same name, so a rerun replaces
// seeds. A stream that failed to open or write gives a message and false, whereas
// create_directories without an error_code throws.
bool put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return true;
    std::fprintf(stderr, "make_sample_music_seeds: cannot write %s\n", (dir / name).c_str());
    return false;
}

// Repeats every 16 bytes: 0x80, 0x88, up to 0xF8, then 0x80 again, so the top bit is set in each
// byte.
Bytes ramp(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(0x80 + (i * 8) % 128));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_music_seeds OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    bool ok = true;

    samplefix::Mix mix;
    mix.buffer = ramp(64);
    // The first two numbers of an entry sum to at most 64, the buffer size: 20 + 44 and 63 + 1
    // both land exactly on it.
    mix.blocks = {{0, 40, 2, 11025}, {20, 44, 0, 22050}, {63, 1, 5, 7825}};
    // The &= keeps an earlier failure without short-circuiting, so the remaining seeds are still
    // attempted.
    ok &= put(out / "fuzz_mix", "blocks.ym", samplefix::mixImage(mix));
    mix.attributes = 1;
    // Only {0, 40, 2, 11025} remains, while the buffer keeps its 64 bytes.
    mix.blocks.resize(1);
    ok &= put(out / "fuzz_mix", "signed.ym", samplefix::mixImage(mix));

    for (bool ymt2 : {false, true})
        for (bool interleaved : {false, true}) {
            samplefix::Tracker t;
            t.ymt2 = ymt2;
            t.interleaved = interleaved;
            t.shift = 1;
            t.voices = 3;
            t.rate = ymt2 ? 100 : 50;
            t.loop = 1;
            t.instruments = {{ramp(32), 16}, {ramp(7), 0}, {{}, 0}};
            // Pushes 18 entries, the three voices of one line side by side; the inner bound must
            // match t.voices.
            for (int l = 0; l < 6; ++l)
                for (int v = 0; v < 3; ++v)
                    t.lines.push_back({uint8_t((l + v) % 3 == 0 ? v % 3 : 0xFF), uint8_t(0x40 | (10 * v + l)),
                                       uint16_t(v == 2 && l == 4 ? 0 : 6000 + 1000 * v)});
            ok &= put(out / "fuzz_ymt", std::string(ymt2 ? "ymt2" : "ymt1") + (interleaved ? "_interleaved" : "") + ".ym",
                      samplefix::trackerImage(t));
        }
    return ok ? 0 : 1;
}
