// Real songs rendered through the loader, the pump's stream step and the
// engine, checked against checksums taken from a reviewed build: a change to
// how any of them sounds shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/chip.h"
#include "songs/song.h"
#include "support/checksum.h"
#include "support/chip_start.h"
#include "support/song_load.h"

using namespace ym;

namespace {

uint64_t renderChecksum(const std::string& path, int frames) {
    auto chip = std::make_unique<Chip>();
    ymtest::startChip(*chip);
    PlaybackSignals playback(*chip);
    Song song;
    Status st = ymtest::loadSong(song, *chip, playback, path);
    EXPECT_TRUE(st.ok) << st.message;
    chip->resetChip();
    updatePlayerRegisters(song, *chip, playback);
    playback.setPlayState(PlayState::Playing);
    ymtest::Fnv1a h;
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int f = 0; f < frames; ++f) {
        const uint32_t n = chip->renderFrame(frame.data());
        advanceStreamFrame(song, *chip, playback);
        h.addSamples(frame.data(), n);
    }
    return h.value();
}

}  // namespace

TEST(CorpusChecksum, SongsOfEveryKindSoundAsReviewed) {
    const std::string dir = YM_CORPUS_DIR;
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no YM corpus at " << dir;
    struct { const char* file; uint64_t sum; } cases[] = {
        {"StSound__ANCOOL1.YM", 17655790872891817869ull},                  // YM2!, LHA
        {"ym-jukebox__Roadwars.ym", 9524887385094158880ull},              // YM3b
        {"ym-jukebox__Sanxion.ym", 3189460945414515021ull},               // YM5!
        {"ym-jukebox__arcane.ym", 14731406641478741542ull},                // YM5!, 1 MHz clock
        {"StSound__ND-Toxygene.ym", 3244155295024192319ull},              // YM6!
        {"ym-jukebox__BBS intro.ym", 7793003659643056610ull},             // repaired LHA header
    };
    for (auto& c : cases)
        EXPECT_EQ(renderChecksum(dir + "/" + c.file, 300), c.sum) << c.file;
}
