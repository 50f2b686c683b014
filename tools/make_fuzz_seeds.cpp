// Writes the fuzz targets' starting inputs, fuzz/seeds/<target>/, so each
// fuzzer begins inside its parser rather than at the signature checks: every
// YM kind (raw, stored in an LHA archive and, when an `lha` program is at
// hand, packed with lh5/lh6), .ymt, .sco of each version, the older score
// layout, instruments, banks, playlists and a settings file. The songs come
// from the song tests' own builders; the rest from the program's writers.
//
// usage: make_fuzz_seeds OUT_DIR [LHA_PROGRAM]
//   OUT_DIR      the seeds folder (fuzz/seeds); a folder per target is made
//   LHA_PROGRAM  packs the lh5/lh6 archives (default "lha"; "-" for none)
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/profile_file.h"
#include "desktop/settings.h"
#include "lha_pack.h"
#include "songs/lha.h"
#include "songs/song.h"
#include "songs/song_fixtures.h"
#include "studio/playlist.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path outDir;
int written = 0;

void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = outDir / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (dir / name).c_str());
        std::exit(1);
    }
    ++written;
}

Bytes prefixed(uint8_t first, const Bytes& rest) {
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// ---------------------------------------------------------------- songs

void songSeeds(const std::string& lha) {
    using namespace songtest;
    const std::string target = "fuzz_ym_load";
    const std::vector<Frame> frames = busyFrames(12);
    std::vector<std::pair<std::string, Bytes>> songs;
    songs.push_back({"ym2.ym", ym3("YM2!", frames)});
    songs.push_back({"ym3.ym", ym3("YM3!", frames, 0, 3)});
    songs.push_back({"ym3b.ym", ym3("YM3b", frames, 5)});

    YmHeader h;
    h.magic = "YM4!";
    h.loop = 3;
    h.digidrums = {{1, 2, 3, 4, 5, 6, 7, 8}};
    songs.push_back({"ym4.ym", ym56(h, frames)});
    h.magic = "YM5!";
    h.extra = {0xAA, 0x55};
    h.digidrums.push_back({9, 9, 9});
    songs.push_back({"ym5.ym", ym56(h, frames)});
    h.magic = "YM5!";
    h.interleaved = false;
    h.clock = 1000000;
    h.extra.clear();
    h.digidrums.clear();
    songs.push_back({"ym5-frames.ym", ym56(h, frames)});
    h.magic = "YM6!";
    h.interleaved = true;
    h.clock = 1773400;
    h.loop = 40;  // past the end: the song restarts at 0
    h.name = "Name\xE9";
    h.endMarker = false;
    songs.push_back({"ym6.ym", ym56(h, frames)});
    // Cut short: the register data stops inside frame 4 / inside register 3.
    YmHeader cut;
    cut.magic = "YM6!";
    cut.interleaved = false;
    cut.endMarker = false;
    Bytes shortFile = ym56(cut, frames);
    shortFile.resize(shortFile.size() - frames.size() * 16 + 16 * 4 + 5);
    songs.push_back({"ym6-cut.ym", shortFile});
    cut.magic = "YM5!";
    cut.interleaved = true;
    shortFile = ym56(cut, frames);
    shortFile.resize(shortFile.size() - frames.size() * 16 + frames.size() * 3 + 2);
    songs.push_back({"ym5-cut.ym", shortFile});

    // The program's own .ymt, written from the YM5! song.
    ym::Song song;
    if (!ym::parseSongImage(songs[4].second, "ym5.ym", song)) {
        std::fprintf(stderr, "make_fuzz_seeds: the YM5! seed does not load\n");
        std::exit(1);
    }
    songs.push_back({"song.ymt", ym::buildYmtImage(song, 1)});

    for (const auto& [name, bytes] : songs) put(target, name, bytes);
    put(target, "ym3-lh0.lzh", songtest::storedArchive(songs[1].second, "YM3.YM"));
    put(target, "ym5-lh0.lzh", songtest::storedArchive(songs[4].second, "YM5.YM"));
    if (lha == "-") return;
    int packed = 0;
    struct Packing {
        std::string song;
        int method, level;
    };
    for (const Packing& p : {Packing{"ym3b.ym", 5, 0}, Packing{"ym5.ym", 5, 1}, Packing{"ym6.ym", 6, 2}}) {
        for (const auto& [name, bytes] : songs) {
            if (name != p.song) continue;
            Bytes archive = packedArchive(lha, bytes, name, p.method, p.level);
            if (archive.empty()) continue;
            put(target,
                name.substr(0, name.size() - 3) + "-lh" + std::to_string(p.method) + "-level" + std::to_string(p.level) +
                    ".lzh",
                archive);
            ++packed;
            if (p.level == 0) {
                // Header size, checksum and packed size overwritten, as some
                // published files have them; the loader mends such a header.
                for (size_t i : {0, 1, 7, 8}) archive[i] = 'x';
                put(target, name.substr(0, name.size() - 3) + "-scribbled.lzh", archive);
            }
        }
    }
    if (packed == 0) std::fprintf(stderr, "make_fuzz_seeds: no packed archives (is \"%s\" installed?)\n", lha.c_str());
}

// ---------------------------------------------------------------- tracker files

ym::InstrumentRecord instrument(int n) {
    ym::InstrumentRecord r{};
    r.instType = uint8_t(n % 3);
    r.transpose = uint8_t(n * 3);
    r.toneOn = 1;
    r.toneSwitchDelay = 4;
    r.noiseOn = uint8_t(n & 1);
    r.noiseSwitchDelay = 2;
    r.instVolume = 15;
    r.envStart = 200;
    r.envAttack = 3;
    r.envDecay = 5;
    r.envSustain = 120;
    r.envFlags = 0x21;
    r.envRelease = 7;
    r.buzzerOn = uint8_t(n == 2);
    r.waveNumber = uint8_t(n);
    r.noiseFreq = 9;
    r.arpTimes = 3;
    r.arpSpeed = 1;
    r.arpTable = {0, 4, 7, -128, 0, 0, 0, 0};
    r.vibTimes = 2;
    r.vibTable = {1, 2, 1, 0, -1, -2, -1, -128, 0, 0, 0, 0, 0, 0, 0, 0};
    r.ampTimes = 1;
    r.ampTable = {0, 1, 2, 3, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    r.nbendTimes = 2;
    r.nbendRate = 3;
    r.nbendDepth = 10;
    r.tbendTimes = 1;
    r.tbendRate = 20;
    r.tbendDepth = 300;
    r.tbendMode = uint8_t(n % 4);
    return r;
}

ym::WaveSteps wave(int n) {
    ym::WaveSteps w{};
    for (int i = 0; i < ym::waveSteps; ++i) w[size_t(i)] = uint8_t((i * (n + 3)) & 15);
    return w;
}

void instrumentSeeds() {
    const std::string target = "fuzz_bank";
    // The first byte picks the reader: 0 .ins, 1 .sns, anything else a bank.
    const ym::WaveSteps w = wave(1);
    put(target, "lead.ins", prefixed(0, ym::buildInstrumentImage(instrument(1), "Lead", nullptr)));
    put(target, "pad.sns", prefixed(1, ym::buildInstrumentImage(instrument(2), "Pad", &w)));
    Bytes two = ym::buildInstrumentImage(instrument(1), "One", nullptr);
    const Bytes second = ym::buildInstrumentImage(instrument(4), "Two", nullptr);
    two.insert(two.end(), second.begin(), second.begin() + 60);  // ends inside record 2
    put(target, "two-cut.ins", prefixed(0, two));

    auto bank = std::make_unique<ym::InstrumentBank>();
    ym::clearMainInstrumentBank(*bank);
    for (int n : {1, 2, 3, 7, 20}) {
        bank->record(n) = instrument(n);
        bank->instrumentNames[size_t(n)] = "Instrument " + std::to_string(n);
    }
    bank->instrumentNames[9] = "Named only";
    bank->synthWaves[0] = wave(0);
    bank->synthWaves[5] = wave(5);
    const Bytes image = ym::buildBankImage(*bank);
    put(target, "bank.bnk", prefixed(2, image));
    // The older layout: signature "2149Roza", no wave section.
    Bytes old = image;
    old[8] = 'a';
    old.resize(old.size() - 4 - 2 * ym::waveSteps);
    put(target, "bank-old.bnk", prefixed(2, old));
    Bytes cut = image;
    cut.resize(image.size() - 100);  // ends inside a record
    put(target, "bank-cut.bnk", prefixed(2, cut));
}

void scoreSeeds() {
    auto score = std::make_unique<ym::ScoreContent>();
    score->songName = "Seed";
    score->composerName = "Fuzz";
    score->converterName = "Tool";
    score->scoreLength = 300;  // a gap of more than 255 rows on channel C
    score->scoreTempo = 5;
    score->soundSpeed = 3;
    for (uint32_t row = 0; row < 16; ++row)
        for (int ch = 0; ch < 2; ++ch) {
            ym::ScoreCell& c = score->cell(row, ch);
            c.note = uint8_t(1 + (row * 5 + uint32_t(ch) * 12) % 96);
            c.instrument = uint8_t(1 + (row / 4 + uint32_t(ch)) % 3);
            c.effect = uint8_t(row % ym::effectCount);
            c.param1 = uint8_t(row * 3);
            c.param2 = uint8_t(row * 7 + 1);
        }
    score->cell(16, 0).note = ym::noteRelease;
    score->cell(17, 1).note = ym::noteStop;
    score->cell(0, 2) = {40, 3, ym::effectClear, ym::effectClearTempoBit | ym::effectClearArpeggioBit,
                         ym::effectClearFineTuneBit | ym::effectClearSlideBit};
    score->cell(290, 2) = {41, 0, ym::effectVibrato, 0x13, 4};
    auto bank = std::make_unique<ym::InstrumentBank>();
    ym::clearMainInstrumentBank(*bank);
    bank->instrumentNames[1] = "Lead";
    bank->instrumentNames[3] = "Bass";
    const Bytes v2 = ym::buildScoreImage(*score, *bank);
    put("fuzz_sco", "score-v2.sco", v2);
    // Versions 1 and 0 share the layout but for the settings words: version 0
    // has two of them, not four.
    Bytes v1 = v2;
    v1[8] = '1';
    put("fuzz_sco", "score-v1.sco", v1);
    size_t pos = 9;
    for (int i = 0; i < 3; ++i) pos += 1 + size_t(v2[pos]);
    Bytes v0 = v2;
    v0[8] = '0';
    v0.erase(v0.begin() + std::ptrdiff_t(pos + 4), v0.begin() + std::ptrdiff_t(pos + 8));
    put("fuzz_sco", "score-v0.sco", v0);

    // The older score layout, after its "FIZZ" signature (the target adds
    // it): three stream offsets, then the streams.
    auto mco = [](const std::vector<Bytes>& streams) {
        Bytes out;
        uint32_t offset = 16;
        for (const Bytes& s : streams) {
            songtest::be32(out, offset);
            offset += uint32_t(s.size());
        }
        for (const Bytes& s : streams) out.insert(out.end(), s.begin(), s.end());
        Bytes signed_ = {'F', 'I', 'Z', 'Z'};
        signed_.insert(signed_.end(), out.begin(), out.end());
        auto parsed = std::make_unique<ym::ParsedScore>();
        if (!ym::parseScoreImage(signed_, "seed.mco", *parsed)) {
            std::fprintf(stderr, "make_fuzz_seeds: an old-layout score seed does not read\n");
            std::exit(1);
        }
        return out;
    };
    put("fuzz_mco", "tokens.mco",
        mco({{0x10, 4, 0xB7, 2, 0xAB, 60, 1, 0xFE, 0, 0x20, 3, 0xAC, 6, 0xFF},
             {0xAB, 60, 1, 0x20, 10, 0x21, 0, 0xAA, 12, 0xFF},
             {0xBC, 1, 2, 0xFE, 1, 0x01, 0, 0x98, 5, 3, 0x30, 2, 0xFF}}));
    put("fuzz_mco", "long.mco", mco({{0x01, 255, 0x01, 255, 0x05, 0, 0xFF}, {0xB7, 9, 0x02, 12, 0xFF}, {0xFF}}));
}

// ---------------------------------------------------------------- studio files

void playlistSeeds() {
    const std::vector<ym::PlaylistEntry> entries = {
        {"/home/user/Music/one.ym", 0},
        {"/home/user/Music/two.ymt", 3},
        {"relative/three.ym", 99},
    };
    const Bytes image = ym::buildPlaylistImage(entries);
    put("fuzz_pls", "three.pls", image);
    Bytes tail = image;
    tail.insert(tail.end(), {'x', 'y', 'z'});  // part of a fourth record
    put("fuzz_pls", "three-tail.pls", tail);
}

void settingsSeeds() {
    // Lines of the user's own around the program's keys: a byte order mark,
    // a comment, CRLF endings, a section of someone else and a stray key.
    const std::string text =
        "\xEF\xBB\xBF; written by hand\r\n"
        "stray=1\r\n"
        "[Other]\r\n"
        "Key = value\r\n"
        "[audiosettings]\r\n"
        "SampleRate=3\r\n"
        "[Unclosed\n";
    const Bytes hand(text.begin(), text.end());
    put("fuzz_settings", "partial.ini", hand);  // the writer has sections and keys to add
    ym::ProfileFile profile = ym::ProfileFile::parse(hand);
    ym::Settings s = ym::settingsFromProfile(profile);
    s.oversamplingIndex = 1;
    s.bufferCount = 9;
    s.deviceName = "USB Audio Device #2";
    s.setCpuAllocations(4);
    s.mainWindowX = 120;
    s.mainWindowY = -40;
    s.germanKeyboard = 1;
    s.ymFilesDir = "/home/user/Music";
    s.playlistDir = "/home/user/Lists";
    ym::writeSettings(s, profile);
    put("fuzz_settings", "YM2149.INI", profile.image());
    ym::ProfileFile fresh = ym::ProfileFile::parse({});
    ym::writeSettings(ym::Settings{}, fresh);
    put("fuzz_settings", "defaults.ini", fresh.image());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUT_DIR [LHA_PROGRAM]\n");
        return 2;
    }
    outDir = argv[1];
    const std::string lha = argc == 3 ? argv[2] : "lha";
    songSeeds(lha);
    instrumentSeeds();
    scoreSeeds();
    playlistSeeds();
    settingsSeeds();
    std::printf("%d seed files in %s\n", written, outDir.c_str());
    return 0;
}
