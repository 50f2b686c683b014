// Writes the hand-made VTX fixtures (tests/songs/fixtures/*.vtx) and the
// VTX and PSG fuzz seeds (fuzz/seeds/fuzz_vtx, fuzz/seeds/fuzz_psg) from the
// tables in tests/songs/register_dump_fixtures.h.
//
// A VTX keeps its frames as a bare -lh5- stream. The program only unpacks,
// so the `lha` archiver packs them into a level 0 archive and the stream is
// cut out of it (the header before it, the end-of-archive byte after it).
//
// usage: make_register_fixtures FIXTURE_DIR SEEDS_DIR [LHA_PROGRAM]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lha_pack.h"
#include "songs/register_dump_fixtures.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

bool put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "make_register_fixtures: cannot write %s\n", (dir / name).c_str());
    return bool(out);
}

// The -lh5- stream of a level 0 archive's only member; empty when the
// archive is not one.
Bytes lh5Stream(const Bytes& a) {
    if (a.size() < 22 || a[20] != 0 || std::string(a.begin() + 2, a.begin() + 7) != "-lh5-") return {};
    const size_t header = size_t(a[0]) + 2;
    const size_t packed = size_t(a[7]) | size_t(a[8]) << 8 | size_t(a[9]) << 16 | size_t(a[10]) << 24;
    if (header + packed > a.size()) return {};
    return Bytes(a.begin() + long(header), a.begin() + long(header + packed));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_register_fixtures FIXTURE_DIR SEEDS_DIR [LHA_PROGRAM]\n");
        return 2;
    }
    const fs::path fixtures = argv[1], seeds = argv[2];
    const std::string lha = argc == 4 ? argv[3] : "lha";
    int written = 0;
    for (const songtest::VtxFixture& f : songtest::vtxFixtures()) {
        const Bytes unpacked = songtest::vtxUnpacked(f.frames);
        const Bytes stream = lh5Stream(packedArchive(lha, unpacked, "frames.bin", 5, 0));
        if (stream.empty()) {
            std::fprintf(stderr, "make_register_fixtures: \"%s\" did not pack %s (is it installed?)\n", lha.c_str(),
                         f.file.c_str());
            return 1;
        }
        Bytes file = songtest::vtxHead(f, uint32_t(unpacked.size()));
        file.insert(file.end(), stream.begin(), stream.end());
        if (!put(fixtures, f.file, file) || !put(seeds / "fuzz_vtx", f.file, file)) return 1;
        written += 2;
    }
    for (const songtest::PsgFixture& f : songtest::psgFixtures()) {
        if (!put(seeds / "fuzz_psg", f.file, f.bytes)) return 1;
        ++written;
    }
    std::printf("%d files in %s and %s\n", written, fixtures.c_str(), seeds.c_str());
    return 0;
}
