// The emulated chip: register side effects, reset, synthesis and output timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/chip.h"
#include "engine/chip_probe.h"
#include "engine/playback_signals.h"
#include "support/chip_start.h"

using namespace ym;

namespace {

std::unique_ptr<Chip> startedChip(uint32_t seed = defaultNoiseSeed) {
    auto chip = std::make_unique<Chip>();
    ymtest::startChip(*chip, seed);
    return chip;
}

// Runs once per engine tick (through the tracker hook) and records what the
// test asks for, as the state stands at the start of that tick.
class TickProbe : public TickClient {
public:
    explicit TickProbe(Chip& c) : chip(c) {
        chip.setScoreTicks(true);
        chip.setTrackerTickInterval(1);
        ChipProbe::trackerTickCountdown(chip) = 0;
        chip.setTickClient(this);
    }
    ~TickProbe() override { chip.setTickClient(nullptr); }
    void trackerTick() override {
        ++ticks;
        if (recordEnvelope) envelope.push_back(int(chip.envelopeLevel()));
        if (recordVolumeA) volumeA.push_back(chip.registers()[regVolA]);
    }
    Chip& chip;
    long ticks = 0;
    bool recordEnvelope = false;
    std::vector<int> envelope;
    bool recordVolumeA = false;
    std::vector<int> volumeA;  // R8 as each tick starts: what the tick before wrote
};

std::vector<int16_t> render(Chip& chip, int frames) {
    std::vector<int16_t> out;
    std::vector<int16_t> frame(maxSamplesPerFrame);
    for (int f = 0; f < frames; ++f) {
        uint32_t n = chip.renderFrame(frame.data());
        out.insert(out.end(), frame.begin(), frame.begin() + n);
    }
    return out;
}

}  // namespace

TEST(ChipWrites, StepValuesAtTheDefaultClock) {
    auto chip = startedChip();
    struct { int reg; int value; uint32_t expected; } cases[] = {
        {regNoise, 1, 15},
        {regNoise, 2, 31},
        {regNoise, 31, 495},
        {regNoise, 0, 15},   // 0 counts as 1
        {regNoise, 32, 15},  // only the low 5 bits count
    };
    for (auto& c : cases) {
        chip->writeRegister(c.reg, uint8_t(c.value));
        EXPECT_EQ(ChipProbe::noiseStep(*chip), c.expected) << "R" << c.reg << " = " << c.value;
        EXPECT_EQ(ChipProbe::noiseCountdown(*chip), -1);
    }
    struct { int period; uint32_t step; } env[] = {
        {1, 8}, {256, 2088}, {1000, 8952}, {0, 8}, {7834, 62665}, {65535, 62665}};
    for (auto& e : env) {
        chip->writeRegister(regEnvLo, uint8_t(e.period & 255));
        chip->writeRegister(regEnvHi, uint8_t(e.period >> 8));
        EXPECT_EQ(ChipProbe::envelopeStep(*chip), e.step) << "envelope period " << e.period;
    }
    struct { int period; uint32_t half; } tone[] = {{1, 8}, {2, 16}, {100, 800}, {4095, 32806}, {0, 8}};
    for (auto& t : tone) EXPECT_EQ(ChipProbe::toneHalfPeriodTable(*chip)[size_t(t.period)], t.half) << "tone period " << t.period;
}

TEST(ChipWrites, MixerTouchesToneLevelOnlyWhenTheToneBitChanges) {
    auto chip = startedChip();
    // After reset R7 = 255: every tone off and held high.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ChipProbe::channel(*chip, c).toneLevel, ~0u);
    chip->writeRegister(regMixer, 0b111110);  // tone A on
    EXPECT_EQ(ChipProbe::channel(*chip, 0).toneToggleMask, ~0u);
    ChipProbe::channel(*chip, 0).toneLevel = 0;               // as if the square wave were low
    chip->writeRegister(regMixer, 0b111110);  // same tone bits again
    EXPECT_EQ(ChipProbe::channel(*chip, 0).toneLevel, 0u);
    chip->writeRegister(regMixer, 0b110110);  // only a noise bit changes
    EXPECT_EQ(ChipProbe::channel(*chip, 0).toneLevel, 0u);
    EXPECT_TRUE(ChipProbe::channel(*chip, 0).channelNoiseOn);
    chip->writeRegister(regMixer, 0b111111);  // tone A off: held high
    EXPECT_EQ(ChipProbe::channel(*chip, 0).toneLevel, ~0u);
    EXPECT_EQ(ChipProbe::channel(*chip, 0).toneToggleMask, 0u);
}

TEST(ChipWrites, EnvelopeShapeWriteRestartsEvenWithTheSameValue) {
    auto chip = startedChip();
    chip->writeRegister(regEnvLo, 1);  // 8 ticks per step
    chip->writeRegister(regEnvShape, 13);
    TickProbe probe(*chip);
    probe.recordEnvelope = true;
    render(*chip, 1);
    // One tick after the write the first level of the shape is in force.
    ASSERT_GT(probe.envelope.size(), 300u);
    EXPECT_EQ(probe.envelope[1], 0);
    EXPECT_EQ(probe.envelope[9], 1);
    EXPECT_EQ(chip->envelopeLevel(), 31u);  // shape 13 holds at 31
    EXPECT_TRUE(ChipProbe::envelopeHeld(*chip));
    chip->writeRegister(regEnvShape, 13);
    EXPECT_FALSE(ChipProbe::envelopeHeld(*chip));
    probe.envelope.clear();
    render(*chip, 1);
    EXPECT_EQ(probe.envelope[1], 0);
}

TEST(ChipWrites, EnvelopeShapesWalkTheirLists) {
    auto levelsOf = [](int shape, size_t steps) {
        auto chip = startedChip();
        chip->writeRegister(regEnvLo, 1);
        chip->writeRegister(regEnvShape, uint8_t(shape));
        TickProbe probe(*chip);
        probe.recordEnvelope = true;
        render(*chip, 2);
        std::vector<int> steps_;  // level at the start of every 8-tick step
        for (size_t i = 1; i < probe.envelope.size() && steps_.size() < steps; i += 8) steps_.push_back(probe.envelope[i]);
        return steps_;
    };
    auto s8 = levelsOf(8, 70);
    for (size_t i = 0; i < 70; ++i) EXPECT_EQ(s8[i], 31 - int(i % 32)) << "shape 8 step " << i;
    auto s10 = levelsOf(10, 130);
    for (size_t i = 0; i < 130; ++i) {
        size_t j = i % 64;
        EXPECT_EQ(s10[i], j < 32 ? 31 - int(j) : int(j) - 32) << "shape 10 step " << i;
    }
    auto s14 = levelsOf(14, 130);
    for (size_t i = 0; i < 130; ++i) {
        size_t j = i % 64;
        EXPECT_EQ(s14[i], j < 32 ? int(j) : 63 - int(j)) << "shape 14 step " << i;
    }
    auto s11 = levelsOf(11, 40);
    EXPECT_EQ(s11[31], 0);
    EXPECT_EQ(s11[32], 31);
    EXPECT_EQ(s11[39], 31);
    auto s0 = levelsOf(0, 40);
    EXPECT_EQ(s0[0], 31);
    EXPECT_EQ(s0[39], 0);
    auto s4 = levelsOf(4, 40);
    EXPECT_EQ(s4[31], 31);
    EXPECT_EQ(s4[32], 0);  // attack shapes fall silent after the ramp
}

TEST(ChipReset, SilentStartStateAndNoResetWhilePlaying) {
    auto chip = startedChip();
    for (int r = 0; r < 16; ++r) {
        uint8_t expected = r == regMixer ? 255 : 0;
        if (r == 15) continue;  // R15 is not written by a reset
        EXPECT_EQ(chip->readRegister(r), expected) << "R" << r;
    }
    chip->writeRegister(regVolA, 15);
    // The host's rule: no reset while a song plays.
    PlaybackSignals playback(*chip);
    playback.setPlayState(PlayState::Playing);
    resetChipUnlessPlaying(*chip, playback);
    EXPECT_EQ(chip->readRegister(regVolA), 15);
    playback.setPlayState(PlayState::Stopped);
    resetChipUnlessPlaying(*chip, playback);
    EXPECT_EQ(chip->readRegister(regVolA), 0);
    auto silence = render(*chip, 3);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t s) { return s == 0; }));
}

TEST(ChipOutput, TicksPerSampleFollowTheRate) {
    struct { int rateIndex; int oversampling; } cases[] = {{0, 0}, {0, 3}, {1, 2}, {3, 1}, {5, 0}};
    for (auto& c : cases) {
        auto chip = startedChip();
        chip->outputRateIndex = c.rateIndex;
        chip->oversamplingIndex = c.oversampling;
        chip->applyOutputSettings();
        TickProbe probe(*chip);
        const int frames = 50;
        auto samples = render(*chip, frames);
        EXPECT_EQ(samples.size(), size_t(frames) * rateTable[size_t(c.rateIndex)].samplesPerFrame);
        // Every sample costs resampleStep / 1000 ticks on average (one second
        // is close to tickRate ticks); the accumulator's remainder carries
        // over between frames, so at most one sample's worth may differ.
        const double expected = double(samples.size()) * ChipProbe::resampleStep(*chip) / 1000.0;
        EXPECT_NEAR(double(probe.ticks), expected, 46.0) << "rate row " << c.rateIndex;
        EXPECT_NEAR(double(probe.ticks), double(tickRate), 200.0) << "rate row " << c.rateIndex;
    }
}

TEST(ChipOutput, RateTableValues) {
    const uint32_t steps[] = {45000, 41343, 22500, 20671, 15000, 10335};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Chip::resampleStepFor(rateTable[i].rate), steps[i]);
    Chip chip;
    chip.outputRateIndex = 5;
    chip.oversamplingIndex = 3;
    chip.applyOutputSettings();
    EXPECT_EQ(chip.oversamplingIndex, 0);
    EXPECT_EQ(ChipProbe::noiseHoldReload(chip), 0);
    chip.outputRateIndex = 0;
    chip.applyOutputSettings();
    EXPECT_EQ(chip.oversamplingIndex, 0);  // the lowered choice is not restored
    chip.setOversampling(2);
    EXPECT_EQ(ChipProbe::mixVariant(chip), 2);
    EXPECT_EQ(ChipProbe::noiseHoldReload(chip), 3);
}

TEST(ChipOutput, FixedVolumeSquareWaveSwingsAroundZero) {
    auto chip = startedChip();
    chip->oversamplingIndex = 0;
    chip->applyOutputSettings();
    chip->writeRegister(regToneALo, 100);
    chip->writeRegister(regMixer, 0b111110);
    chip->writeRegister(regVolA, 15);
    render(*chip, 8);  // the DC offset settles after 5273 samples
    auto s = render(*chip, 2);
    std::set<int16_t> values(s.begin(), s.end());
    EXPECT_EQ(values, (std::set<int16_t>{-5273, 5274}));

    // Tone and noise off: a constant level, not silence.
    chip->writeRegister(regMixer, 0b111111);
    chip->writeRegister(regVolA, 10);
    render(*chip, 8);
    s = render(*chip, 1);
    const int a = levelTable[21];
    for (int16_t v : s) ASSERT_EQ(v, a - a / 2);

    // Envelope mode carries no DC correction.
    chip->writeRegister(regVolA, 16);
    chip->writeRegister(regEnvShape, 13);
    chip->writeRegister(regEnvLo, 1);
    render(*chip, 1);
    s = render(*chip, 1);
    for (int16_t v : s) ASSERT_EQ(v, 10547);
}

TEST(ChipOutput, ToneFrequencyMatchesThePeriod) {
    auto chip = startedChip();
    chip->oversamplingIndex = 0;
    chip->applyOutputSettings();
    chip->writeRegister(regToneALo, 0xFC);  // period 252: about 497 Hz at the ST clock
    chip->writeRegister(regMixer, 0b111110);
    chip->writeRegister(regVolA, 15);
    render(*chip, 10);
    auto s = render(*chip, 50);
    int rising = 0;
    for (size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] > 0;
    const double expected = 2005311.0 / (16 * 252) * (1984500.0 / 2005311.0);
    EXPECT_NEAR(rising, expected, 2.0);
}

TEST(ChipOutput, OversampledNoiseStaysInRangeAndIsSeeded) {
    auto a = startedChip(7);
    auto b = startedChip(7);
    auto c = startedChip(8);
    for (Chip* chip : {a.get(), b.get(), c.get()}) {
        chip->writeRegister(regNoise, 3);
        chip->writeRegister(regMixer, 0b000000);
        for (int r : {regVolA, regVolB, regVolC}) chip->writeRegister(r, 15);
    }
    auto sa = render(*a, 20), sb = render(*b, 20), sc = render(*c, 20);
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    auto [lo, hi] = std::minmax_element(sa.begin(), sa.end());
    EXPECT_GE(*lo, -15819);
    EXPECT_LE(*hi, 31641);
}

TEST(ChipPort, WavePlayerStepsItsWaveIntoTheVolumeRegister) {
    auto chip = startedChip();
    static const uint8_t ramp[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const uint8_t spike[16] = {15};  // 15 at the first value, 0 after
    chip->setChannelVolume(0, 15);
    chip->setWaveStepTicks(0, 3);
    chip->startWave(0, ramp, true);
    TickProbe probe(*chip);
    probe.recordVolumeA = true;
    render(*chip, 1);
    // The position moves on every third tick; each value is scaled by the channel's volume.
    for (size_t t = 1; t < 200; ++t) ASSERT_EQ(probe.volumeA[t], waveScaleTable[15][(t / 3) & 15]) << "tick " << t;

    // Another volume: the same wave, scaled down.
    chip->setChannelVolume(0, 8);
    probe.volumeA.clear();
    render(*chip, 1);
    EXPECT_EQ(*std::max_element(probe.volumeA.begin() + 1, probe.volumeA.end()), waveScaleTable[8][15]);

    // A restart begins at the wave's first value; without one, or with a new
    // wave under the player, the position goes on.
    WavePlayer& player = ChipProbe::channel(*chip, 0).wavePlayer;
    player.wavePosition = 7;
    chip->startWave(0, spike, false);
    chip->setWaveData(0, ramp);
    EXPECT_EQ(player.wavePosition, 7);
    EXPECT_EQ(chip->waveData(0), ramp);
    chip->startWave(0, spike, true);
    EXPECT_EQ(player.wavePosition, 0);
    chip->setWaveStepTicks(0, 1000000);  // holds the first value for the whole frame
    probe.volumeA.clear();
    render(*chip, 1);
    EXPECT_EQ(probe.volumeA[1], waveScaleTable[8][15]);
    EXPECT_EQ(probe.volumeA.back(), waveScaleTable[8][15]);

    // Muted while playing: 0; stopped: the wave sounds (keyboard notes).
    chip->startWave(0, ramp, true);
    chip->setChannelMuted(0, true);
    chip->setMutesApply(true);
    probe.volumeA.clear();
    render(*chip, 1);
    EXPECT_TRUE(std::all_of(probe.volumeA.begin() + 1, probe.volumeA.end(), [](int v) { return v == 0; }));
    chip->setMutesApply(false);
    probe.volumeA.clear();
    render(*chip, 1);
    EXPECT_GT(*std::max_element(probe.volumeA.begin(), probe.volumeA.end()), 0);

    // A stopped wave player leaves the register to the bus.
    chip->stopWave(0);
    chip->writeRegister(regVolA, 5);
    probe.volumeA.clear();
    render(*chip, 1);
    EXPECT_TRUE(std::all_of(probe.volumeA.begin(), probe.volumeA.end(), [](int v) { return v == 5; }));
}

TEST(ChipClock, ModesAndSongClocks) {
    Chip chip;
    EXPECT_EQ(chip.selectClockMode(2), 2);
    EXPECT_EQ(chip.chipClock(), 1773400u);
    EXPECT_EQ(chip.selectClockMode(7), 0);  // not a mode
    EXPECT_EQ(chip.chipClock(), 2005311u);
    chip.setChipClockFromSong(2000000);
    EXPECT_EQ(chip.clockMode(), 0);  // no matching mode: unchanged
    chip.setChipClockFromSong(1000000);
    EXPECT_EQ(chip.clockMode(), 1);
}
