// The chip as the user chooses it (YM2149, AY-3-8910, Auto by the song's
// clock) and a chip clock given for every song, on a Playback and a studio.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/chip_options.h"
#include "studio/playback.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"

namespace ym {
namespace {

TEST(ChipChoice, AutoTakesTheAyNearASpectrumOrAmstradClock) {
    struct Case {
        uint32_t clock;
        ChipModel model;
    };
    const Case cases[] = {
        {1773400, ChipModel::ay38910}, {1000000, ChipModel::ay38910},  // the two machines
        {1750000, ChipModel::ay38910}, {1773447, ChipModel::ay38910},  // Pentagon, exact Spectrum 128
        {1808868, ChipModel::ay38910}, {1737932, ChipModel::ay38910},  // 2 % either side of the Spectrum
        {1808869, ChipModel::ym2149},  {1737931, ChipModel::ym2149},
        {1020000, ChipModel::ay38910}, {980000, ChipModel::ay38910},   // 2 % either side of the Amstrad
        {1020001, ChipModel::ym2149},  {979999, ChipModel::ym2149},
        {2000000, ChipModel::ym2149},  {2005311, ChipModel::ym2149},  {lowestUserClock, ChipModel::ym2149},
        {highestUserClock, ChipModel::ym2149},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(autoChipForClock(c.clock), c.model) << c.clock;
        EXPECT_EQ(chipModelFor(ChipChoice::automatic, c.clock), c.model) << c.clock;
        EXPECT_EQ(chipModelFor(ChipChoice::ym2149, c.clock), ChipModel::ym2149) << c.clock;
        EXPECT_EQ(chipModelFor(ChipChoice::ay38910, c.clock), ChipModel::ay38910) << c.clock;
    }
}

TEST(ChipChoice, NamesReadBackInEitherSpellingAndAnyCase) {
    for (const ChipChoiceName& n : chipChoiceNames) {
        EXPECT_EQ(chipChoiceFromName(n.label), n.choice) << n.label;
        EXPECT_EQ(chipChoiceFromName(n.option), n.choice) << n.option;
        EXPECT_STREQ(chipChoiceLabel(n.choice), n.label);
    }
    EXPECT_EQ(chipChoiceFromName("AUTO"), ChipChoice::automatic);
    EXPECT_EQ(chipChoiceFromName("ay-3-8910"), ChipChoice::ay38910);
    for (const char* bad : {"", "y", "ym2149x", "SID"}) EXPECT_FALSE(chipChoiceFromName(bad)) << bad;
    for (const auto& [mode, name] : stereoModeNames) {
        EXPECT_EQ(stereoModeFromName(name), mode) << name;
        EXPECT_STREQ(stereoModeName(mode), name);
    }
    EXPECT_EQ(stereoModeFromName("acb"), StereoMode::acb);
    for (const char* bad : {"", "AB", "ABCD", "AAB", "stereo"}) EXPECT_FALSE(stereoModeFromName(bad)) << bad;
}

struct Loaded {
    ChipModel model;
    uint32_t clock;
};
Loaded loadWith(const std::string& path, ChipChoice choice, uint32_t clockOverride = 0) {
    Playback p;
    p.setClockOverride(clockOverride);
    p.setChipChoice(choice);
    EXPECT_TRUE(p.loadSong(path).ok) << path;
    LockHolder lock(p.chip().chipLock);
    return {p.chip().chipModel(), p.chip().chipClock()};
}

std::string corpusSong(const char* name) { return std::string(YM_CORPUS_DIR) + "/" + name; }

// Real songs of the corpus: a Spectrum one (1773400 Hz), an Amstrad one
// (1000000 Hz) and an Atari one (2000000 Hz), each under each choice.
TEST(ChipChoice, AutoPicksTheChipForCorpusSongsByTheirClock) {
    if (!std::filesystem::is_directory(YM_CORPUS_DIR)) GTEST_SKIP() << "no YM corpus at " << YM_CORPUS_DIR;
    struct Case {
        const char* song;
        uint32_t clock;
        ChipModel underAuto;
    };
    const Case cases[] = {
        {"ym-jukebox__etendard.ym", 1773400, ChipModel::ay38910},
        {"ym-jukebox__arcane.ym", 1000000, ChipModel::ay38910},
        {"ym-jukebox__Sanxion.ym", 2000000, ChipModel::ym2149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        const Loaded automatic = loadWith(corpusSong(c.song), ChipChoice::automatic);
        EXPECT_EQ(automatic.clock, c.clock);
        EXPECT_EQ(automatic.model, c.underAuto);
        EXPECT_EQ(loadWith(corpusSong(c.song), ChipChoice::ym2149).model, ChipModel::ym2149);
        EXPECT_EQ(loadWith(corpusSong(c.song), ChipChoice::ay38910).model, ChipModel::ay38910);
    }
    // A clock given for every song is the one Auto decides by.
    const Loaded atSpectrum = loadWith(corpusSong("ym-jukebox__Sanxion.ym"), ChipChoice::automatic, 1773400);
    EXPECT_EQ(atSpectrum.clock, 1773400u);
    EXPECT_EQ(atSpectrum.model, ChipModel::ay38910);
    const Loaded atAtari = loadWith(corpusSong("ym-jukebox__etendard.ym"), ChipChoice::automatic, 2000000);
    EXPECT_EQ(atAtari.model, ChipModel::ym2149);
}

// Sign changes of a frame's samples around their mean: twice the tone's cycles.
uint32_t crossings(const std::vector<int16_t>& v) {
    int64_t sum = 0;
    for (int16_t s : v) sum += s;
    const int64_t mean = sum / int64_t(v.size());
    uint32_t n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] >= mean) != (v[i] >= mean);
    return n;
}

// The tone table is built for the clock given: a steady tone's pitch follows it.
TEST(ChipChoice, ClockOverrideMovesThePitch) {
    ymtest::TempDir tmp;
    const std::string path = ymtest::writeToneSong(tmp, "tone.ymt", {.id = 0, .frames = 60, .periodBase = 100, .periodStep = 0});
    for (uint32_t clock : {500000u, 1000000u, 4000000u}) {
        Playback p;
        p.setClockOverride(clock);
        ASSERT_TRUE(p.loadSong(path).ok);
        p.playSong();
        std::vector<int16_t> all, frame(maxSamplesPerFrame * maxOutputChannels);
        for (int f = 0; f < 50; ++f) {
            const uint32_t n = p.renderFrame(frame.data());
            all.insert(all.end(), frame.begin(), frame.begin() + n);
        }
        // 50 frames: clock / (16 x period) cycles a second of chip time; the
        // engine's second holds tickRate ticks of the reference clock.
        const double expected = 2.0 * clock / (16.0 * 100) * tickRate / referenceClock;
        EXPECT_NEAR(crossings(all), expected, expected * 0.005) << clock;
    }
}

// A file that names its chip (a VTX header) is played on that chip under
// Auto, whatever its clock suggests; the user's fixed choice still wins.
TEST(ChipChoice, AutoTakesTheChipTheFileNames) {
    const std::string dir = std::string(YM_SOURCE_DIR) + "/tests/songs/fixtures/";
    ymtest::TempDir tmp;
    // The same AY fixture at the Spectrum clock, its header saying "ym".
    std::string bytes = ymtest::readText(dir + "ay_mono.vtx");
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes.substr(0, 2), "ay");
    bytes[0] = 'y', bytes[1] = 'm';
    const std::string namedYm = tmp.path() + "/named_ym.vtx";
    ymtest::writeText(namedYm, bytes);

    const Loaded ay = loadWith(dir + "ay_mono.vtx", ChipChoice::automatic);
    EXPECT_EQ(ay.clock, 1773400u);
    EXPECT_EQ(ay.model, ChipModel::ay38910);
    const Loaded ym = loadWith(namedYm, ChipChoice::automatic);
    EXPECT_EQ(ym.clock, 1773400u);
    EXPECT_EQ(ym.model, ChipModel::ym2149);
    EXPECT_EQ(loadWith(namedYm, ChipChoice::ay38910).model, ChipModel::ay38910);
    EXPECT_EQ(loadWith(dir + "ym_abc.vtx", ChipChoice::automatic).model, ChipModel::ym2149);
}

}  // namespace
}  // namespace ym
