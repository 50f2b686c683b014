// The stereo mix, the AY-3-8910 model and user clocks: left and right
// against the channels rendered alone, the AY's levels and envelope steps,
// and tone pitch at clocks across the range a user may ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "engine/chip.h"
#include "engine/chip_probe.h"
#include "support/chip_start.h"

using namespace ym;

namespace {

std::unique_ptr<Chip> startedChip(int rateIndex = 0, int oversampling = 0) {
    auto chip = std::make_unique<Chip>();
    ymtest::startChip(*chip);
    chip->outputRateIndex = rateIndex;
    chip->oversamplingIndex = oversampling;
    chip->applyOutputSettings();
    return chip;
}

// All frames' samples (outputChannels() values each).
std::vector<int16_t> renderFrames(Chip& chip, int frames) {
    std::vector<int16_t> out;
    std::vector<int16_t> frame(maxSamplesPerFrame * maxOutputChannels);
    for (int f = 0; f < frames; ++f) {
        const uint32_t n = chip.renderFrame(frame.data());
        out.insert(out.end(), frame.begin(), frame.begin() + n * chip.outputChannels());
    }
    return out;
}

// A busy register stream: every frame writes some registers (tones, noise,
// mixer, volumes with and without the envelope, envelope period and shape).
struct StreamWrite {
    int frame, reg;
    uint8_t value;
};
std::vector<StreamWrite> busyStream(int frames, uint32_t seed) {
    std::vector<StreamWrite> w;
    uint32_t s = seed;
    auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
    for (int f = 0; f < frames; ++f) {
        const int n = 1 + int(next() % 6);
        for (int i = 0; i < n; ++i) {
            const int reg = int(next() % 14);
            uint8_t v = uint8_t(next());
            if (reg == regToneAHi || reg == regToneBHi || reg == regToneCHi) v &= 3;
            if (reg >= regVolA && reg <= regVolC) v = uint8_t(next() % 4 == 0 ? 16 : next() % 16);
            w.push_back({f, reg, v});
        }
    }
    return w;
}

// Plays the stream; `keepOnly` >= 0 holds the other two channels' volumes at 0
// (that channel's stem). Frames are rendered as they come.
std::vector<int16_t> playStream(const std::vector<StreamWrite>& stream, int frames, StereoSetup stereo, int keepOnly,
                                int oversampling, ChipModel model, bool reference) {
    auto chip = startedChip(0, oversampling);
    chip->useReferenceLoop = reference;
    chip->setStereo(stereo);
    chip->setChipModel(model);
    std::vector<int16_t> out;
    std::vector<int16_t> frame(maxSamplesPerFrame * maxOutputChannels);
    size_t i = 0;
    for (int f = 0; f < frames; ++f) {
        for (; i < stream.size() && stream[i].frame == f; ++i) {
            const StreamWrite& w = stream[i];
            const bool silenced = keepOnly >= 0 && w.reg >= regVolA && w.reg <= regVolC && w.reg - regVolA != keepOnly;
            chip->writeRegister(w.reg, silenced ? 0 : w.value);
        }
        const uint32_t n = chip->renderFrame(frame.data());
        out.insert(out.end(), frame.begin(), frame.begin() + n * chip->outputChannels());
    }
    return out;
}

// Channel placed left, centre, right by mode (the letters of its name).
int placed(StereoMode mode, int side) {
    static const char* names[] = {"ABC", "ABC", "ACB", "BAC", "BCA", "CAB", "CBA"};
    return names[int(mode)][side] - 'A';
}

constexpr StereoMode stereoModes[] = {StereoMode::abc, StereoMode::acb, StereoMode::bac,
                                      StereoMode::bca, StereoMode::cab, StereoMode::cba};

}  // namespace

// Left and right are the linear-pan weighted sums of the three stems, within
// one unit of rounding, in both loops, for both models and with and without
// oversampling; separation 0 is the mono sample on both sides.
TEST(StereoMix, SidesAreTheWeightedStems) {
    constexpr int frames = 40;
    const std::vector<StreamWrite> stream = busyStream(frames, 7);
    for (const ChipModel model : {ChipModel::ym2149, ChipModel::ay38910}) {
        for (const int over : {0, 3}) {
            const std::vector<int16_t> mono = playStream(stream, frames, {}, -1, over, model, false);
            std::vector<int16_t> stem[3];
            for (int c = 0; c < 3; ++c) stem[c] = playStream(stream, frames, {}, c, over, model, false);
            for (size_t i = 0; i < mono.size(); ++i)
                ASSERT_EQ(mono[i], int16_t(stem[0][i] + stem[1][i] + stem[2][i])) << "the stems sum to the mix, sample " << i;
            for (const StereoMode mode : stereoModes) {
                for (const int separation : {0, 35, 100}) {
                    for (const bool reference : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "model " << int(model) << " x" << over << " mode " << int(mode)
                                                        << " separation " << separation << " reference " << reference);
                        const std::vector<int16_t> lr = playStream(stream, frames, {mode, separation}, -1, over, model, reference);
                        ASSERT_EQ(lr.size(), 2 * mono.size());
                        for (size_t i = 0; i < mono.size(); ++i) {
                            for (int side = 0; side < 2; ++side) {
                                const int out = lr[2 * i + size_t(side)];
                                if (separation == 0) {
                                    ASSERT_EQ(out, mono[i]) << "sample " << i << " side " << side;
                                    continue;
                                }
                                // Exact value times 100: near side (100 + s), centre 100, far side (100 - s).
                                const int near = stem[placed(mode, side == 0 ? 0 : 2)][i];
                                const int centre = stem[placed(mode, 1)][i];
                                const int far = stem[placed(mode, side == 0 ? 2 : 0)][i];
                                const long exact100 = long(100 + separation) * near + 100L * centre + long(100 - separation) * far;
                                ASSERT_LE(std::labs(100L * out - exact100), 100L) << "sample " << i << " side " << side;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(StereoMix, SetupIsKeptInRangeAndMonoIsOneChannel) {
    Chip chip;
    EXPECT_EQ(chip.outputChannels(), 1u);
    chip.setStereo({StereoMode::acb, 140});
    EXPECT_EQ(chip.stereo(), (StereoSetup{StereoMode::acb, 100}));
    EXPECT_EQ(chip.outputChannels(), 2u);
    chip.setStereo({StereoMode::cba, -5});
    EXPECT_EQ(chip.stereo().separation, 0);
    chip.setStereo({StereoMode::mono, 50});
    EXPECT_EQ(chip.outputChannels(), 1u);
}

// A fixed volume v, tone and noise off: the first sample after the write is
// the channel's level itself (its DC offset starts at 0 and slews one unit a
// sample), on each model's own curve.
TEST(ChipModel, FixedVolumesGiveTheModelsLevels) {
    for (const ChipModel model : {ChipModel::ym2149, ChipModel::ay38910}) {
        for (int v = 0; v < 16; ++v) {
            auto chip = startedChip();
            chip->setChipModel(model);
            chip->writeRegister(regMixer, 0x3F);
            chip->writeRegister(regVolA, uint8_t(v));
            const std::vector<int16_t> out = renderFrames(*chip, 1);
            const int32_t want = model == ChipModel::ay38910 ? ayLevelTable[size_t(v)] : levelTable[size_t(2 * v + 1)];
            EXPECT_EQ(out[0], want) << "model " << int(model) << " volume " << v;
        }
    }
    EXPECT_EQ(ayLevelTable[15], levelTable[31]);
    for (size_t v = 1; v < 16; ++v) EXPECT_LT(ayLevelTable[v - 1], ayLevelTable[v]);
}

// The model switches under a running song: the next samples play the new
// curve, the DC target following.
TEST(ChipModel, SwitchTakesEffectAtOnce) {
    auto chip = startedChip();
    chip->writeRegister(regMixer, 0x3F);
    chip->writeRegister(regVolA, 9);
    renderFrames(*chip, 1);
    chip->setChipModel(ChipModel::ay38910);
    const std::vector<int16_t> out = renderFrames(*chip, 40);
    // Settled: level minus its DC offset at half the level.
    EXPECT_EQ(out.back(), ayLevelTable[9] - ayLevelTable[9] / 2);
}

namespace {

// AY levels of one envelope shape over `periods` periods, 16 a period, from
// the shape bits as the data sheets describe them (continue, attack,
// alternate, hold).
std::vector<int> ayShapeLevels(int shape, int periods) {
    const bool cont = shape & 8, attack = shape & 4, alternate = shape & 2, hold = shape & 1;
    std::vector<int> levels;
    for (int p = 0; p < periods; ++p) {
        if (p > 0 && (!cont || hold)) {
            const int last = !cont ? 0 : ((attack != alternate) ? 15 : 0);
            for (int i = 0; i < 16; ++i) levels.push_back(last);
            continue;
        }
        const bool up = attack != (alternate && (p & 1));
        for (int i = 0; i < 16; ++i) levels.push_back(up ? i : 15 - i);
    }
    return levels;
}

// Output samples with runs of equal values made one: value and length.
std::vector<std::pair<int, int>> runsOf(const std::vector<int16_t>& samples) {
    std::vector<std::pair<int, int>> runs;
    for (const int16_t s : samples) {
        if (!runs.empty() && runs.back().first == s) ++runs.back().second;
        else runs.push_back({s, 1});
    }
    return runs;
}

// Channel A on the envelope alone (no tone, no noise, no DC correction):
// every sample is the envelope's amplitude.
std::vector<int16_t> envelopeOutput(ChipModel model, int shape, int frames) {
    auto chip = startedChip();
    chip->setChipModel(model);
    chip->writeRegister(regMixer, 0x3F);
    chip->writeRegister(regVolA, 16);
    chip->writeRegister(regEnvLo, 0);
    chip->writeRegister(regEnvHi, 1);  // period 256: 2088 ticks a step, about 46 samples
    chip->writeRegister(regEnvShape, uint8_t(shape));
    return renderFrames(*chip, frames);
}

}  // namespace

// Every shape walks the AY's levels, one level each two YM steps.
TEST(ChipModel, AyEnvelopeShapesWalkTheAyLevels) {
    constexpr int frames = 6;  // about 3.5 periods
    for (int shape = 0; shape < 16; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        const std::vector<int16_t> out = envelopeOutput(ChipModel::ay38910, shape, frames);
        // Expected sample runs: the shape's levels as amplitudes, equal neighbours merged.
        std::vector<int16_t> levelSamples;
        for (const int l : ayShapeLevels(shape, 5)) levelSamples.push_back(int16_t(ayLevelTable[size_t(l)]));
        std::vector<std::pair<int, int>> want = runsOf(levelSamples), got = runsOf(out);
        got.pop_back();  // the frame may end in the middle of a run
        ASSERT_LE(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].first, want[i].first) << "run " << i;
    }
}

// Per period the AY envelope has 16 levels, each lasting two YM steps (the
// period stays); the YM has 32 steps (31 distinct amplitudes: its levels 0 and
// 1 are both silent).
TEST(ChipModel, EnvelopeLevelsPerPeriod) {
    const uint32_t stepSamples100 = 2088 * 100 / 45;  // one step in samples, times 100
    for (const ChipModel model : {ChipModel::ym2149, ChipModel::ay38910}) {
        SCOPED_TRACE(testing::Message() << "model " << int(model));
        const std::vector<int16_t> out = envelopeOutput(model, 8, 6);  // sawtooth down, repeating
        const size_t period = size_t(32 * stepSamples100 / 100);
        const std::set<int16_t> distinct(out.begin() + long(period), out.begin() + long(2 * period));
        const bool ay = model == ChipModel::ay38910;
        EXPECT_EQ(distinct.size(), ay ? 16u : 31u);
        // Inner runs of the second period: two steps long on the AY, one on the YM.
        const auto runs = runsOf(std::vector<int16_t>(out.begin() + long(period), out.begin() + long(2 * period)));
        for (size_t i = 1; i + 2 < runs.size(); ++i)
            EXPECT_NEAR(runs[i].second * 100.0, (ay ? 2 : 1) * double(stepSamples100), 150.0) << "run " << i;
    }
}

// A tone at period p sounds at clock / (16 p) x (tickRate / referenceClock)
// (the engine's fixed 1 % below nominal) within 0.1 %, at any clock a user
// may ask for and at the machines' clocks, for low and middle notes (half
// periods are whole ticks: above about 1 kHz a tick is more than 0.1 % of one).
TEST(ChipClock, TonePitchFollowsTheClock) {
    for (const uint32_t clock : {100000u, 1000000u, 1773400u, 2000000u, 2005311u, 4000000u, 10000000u}) {
        for (const double note : {80.0, 440.0, 800.0}) {
            const uint32_t period = uint32_t(double(clock) / (16 * note) + 0.5);
            if (period < 1 || period > 4095) continue;
            SCOPED_TRACE(testing::Message() << "clock " << clock << " period " << period);
            auto chip = startedChip();
            EXPECT_EQ(chip->setChipClock(clock), clock);
            chip->writeRegister(regMixer, 0x3E);  // tone A alone
            chip->writeRegister(regToneALo, uint8_t(period & 255));
            chip->writeRegister(regToneAHi, uint8_t(period >> 8));
            chip->writeRegister(regVolA, 15);
            constexpr int frames = 250;  // five seconds
            const std::vector<int16_t> out = renderFrames(*chip, frames);
            // Flips: jumps of about the full level (the DC slew moves one unit
            // a sample); half periods from the first flip to the last.
            long flips = 0;
            size_t first = 0, last = 0;
            for (size_t i = 1; i < out.size(); ++i) {
                if (std::abs(out[i] - out[i - 1]) <= levelTable[31] / 2) continue;
                if (flips++ == 0) first = i;
                last = i;
            }
            ASSERT_GT(flips, 100);
            const double seconds = double(last - first) / chip->outputRate();
            const double measured = double(flips - 1) / 2 / seconds;
            const double expected = double(clock) / (16.0 * period) * tickRate / referenceClock;
            EXPECT_NEAR(measured / expected, 1.0, 0.001) << measured << " Hz against " << expected;
        }
    }
}

// A user clock makes the noise and envelope steps follow at once, as if the
// registers had been written at that clock; clocks outside the range are
// brought into it, and the machines' clocks select their mode.
TEST(ChipClock, NoiseAndEnvelopeStepsFollowTheClock) {
    for (const uint32_t clock : {100000u, 1000000u, 3000000u, 10000000u}) {
        auto before = startedChip(), after = startedChip();
        after->setChipClock(clock);
        for (Chip* c : {before.get(), after.get()}) {
            c->writeRegister(regNoise, 13);
            c->writeRegister(regEnvLo, 0x40);
            c->writeRegister(regEnvHi, 1);
        }
        before->setChipClock(clock);
        EXPECT_EQ(ChipProbe::noiseStep(*before), ChipProbe::noiseStep(*after)) << clock;
        EXPECT_EQ(ChipProbe::envelopeStep(*before), ChipProbe::envelopeStep(*after)) << clock;
        EXPECT_EQ(ChipProbe::toneHalfPeriodTable(*before), ChipProbe::toneHalfPeriodTable(*after)) << clock;
    }
    auto chip = startedChip();
    EXPECT_EQ(chip->setChipClock(50000), lowestUserClock);
    EXPECT_EQ(chip->setChipClock(20000000), highestUserClock);
    EXPECT_EQ(chip->clockMode(), 0);
    chip->setChipClock(1773400);
    EXPECT_EQ(chip->clockMode(), 2);
    chip->setChipClock(3000000);
    EXPECT_EQ(chip->clockMode(), 2);  // not a machine's clock: the mode stays
    EXPECT_EQ(chip->chipClock(), 3000000u);
}
