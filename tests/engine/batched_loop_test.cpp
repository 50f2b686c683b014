// The batched render loop against the plain one-tick-at-a-time loop: same
// samples and same generator state, under register writes from outside and
// from the tracker hook, with wave players and the calls of the score player's port,
// and with the song effects running: timer waves, the envelope timer and a
// song applying its frames inside a render at its own player rate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/chip.h"
#include "engine/chip_probe.h"

using namespace ym;

namespace {

// Writes pseudo-random registers on some tracker ticks, like a busy score.
class Scribbler : public TickClient {
public:
    explicit Scribbler(Chip& c, uint32_t seed) : chip(c), state(seed) {}
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    void trackerTick() override {
        uint32_t r = next();
        if (r % 3 != 0) return;
        chip.selectRegister(int(next() % 14));
        chip.writeSelected(uint8_t(next() >> 24));
        switch (next() % 16) {
            case 0: chip.restartTone(int(next() % 3)); break;
            case 1: chip.restartEnvelope(); break;
            case 2: {
                const int c = int(next() % 3);
                const bool restart = next() % 2 == 0;
                if (chip.waveActive(c)) chip.stopWave(c);
                else chip.startWave(c, wave, restart);
                chip.setWaveStepTicks(c, next() % 4 == 0 ? next() % 3 : next() % 300);  // 0 steps every tick, like 1
                chip.setChannelVolume(int(next() % 3), uint8_t(next() % 16));
                break;
            }
            case 3: chip.setTrackerTickInterval(int32_t(40106 / (1 + next() % 6))); break;
            case 4: {
                const int c = int(next() % 3);
                chip.setChannelMuted(c, !chip.channelMuted(c));
                break;
            }
            default: break;
        }
    }
    Chip& chip;
    uint32_t state;
    const uint8_t wave[16] = {0, 2, 4, 6, 8, 10, 12, 14, 15, 13, 11, 9, 7, 5, 3, 1};
};

// A song at 56 Hz: writes a few registers and changes its timers on its frames.
class RateSong : public FrameClient {
public:
    RateSong(Chip& c, uint32_t seed) : chip(c), state(seed) {}
    uint32_t next() { return state = state * 1103515245u + 12345u; }
    uint32_t frameTick() override {
        chip.writeRegister(int(next() >> 8) % 14, uint8_t(next() >> 24));
        const int c = int((next() >> 16) % 3);
        switch ((next() >> 16) % 6) {
            case 0: chip.startTimerWave(c, sid[c], 2, mfpUnitsPerCount * (4 + (next() >> 16) % 200), true); break;
            case 1: chip.setTimerWaveStep(c, mfpUnitsPerCount * (4 + (next() >> 16) % 600)); break;
            case 2: chip.stopTimerWave(c); break;
            case 3: chip.startEnvelopeTimer(mfpUnitsPerCount * (10 + (next() >> 16) % 900), int(next() >> 28)); break;
            default: break;
        }
        ++frames;
        return 35437 + (frames & 1);  // 1984500 / 56, alternately rounded down and up
    }
    Chip& chip;
    uint32_t state;
    uint32_t frames = 0;
    const uint8_t sid[3][2] = {{15, 0}, {9, 0}, {12, 3}};
};

// Every word of generator state the two loops must leave alike.
struct ChipState {
    std::array<uint8_t, 16> regs;
    std::array<uint32_t, 3> toneCounter, toneLevel, toneHalfPeriod, volumeCache, usesEnvelope, levelIndex, dcTarget, dcLevel,
        waveCounter, wavePosition;
    std::array<int32_t, 3> periodCache, channelSum;
    uint32_t noisePosition, envelopeLevel, envelopeCounter, subSampleCounter;
    int32_t noiseCountdown, noiseHoldCount, periodPollCounter, accumulator, trackerCountdown;
    std::array<uint32_t, 3> timerActive, timerPosition, timerCounter;
    uint32_t envelopeTimerCounter, frameCountdown;
    bool envelopeHeld, envelopeTimerActive;
    const int8_t* envelopeCursor;
    bool operator==(const ChipState&) const = default;
};

ChipState stateOf(const Chip& chip) {
    ChipState s{};
    s.regs = chip.registers();
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& k = ChipProbe::channel(chip, c);
        s.toneCounter[c] = k.toneCounter;
        s.toneLevel[c] = k.toneLevel;
        s.toneHalfPeriod[c] = k.toneHalfPeriod;
        s.volumeCache[c] = k.volumeCache;
        s.usesEnvelope[c] = k.channelUsesEnvelope;
        s.levelIndex[c] = k.channelLevelIndex;
        s.dcTarget[c] = k.dcTarget;
        s.dcLevel[c] = k.dcLevel;
        s.waveCounter[c] = k.wavePlayer.waveTickCounter;
        s.wavePosition[c] = k.wavePlayer.wavePosition;
        s.periodCache[c] = k.periodCache;
        s.channelSum[c] = k.channelSum;
        s.timerActive[c] = k.timerWave.active;
        s.timerPosition[c] = k.timerWave.position;
        s.timerCounter[c] = k.timerWave.counter;
    }
    s.envelopeTimerCounter = chip.envelopeTimerCounter();
    s.envelopeTimerActive = chip.envelopeTimerActive();
    s.frameCountdown = chip.frameCountdown();
    s.noisePosition = ChipProbe::noisePosition(chip);
    s.envelopeLevel = chip.envelopeLevel();
    s.envelopeCounter = ChipProbe::envelopeCounter(chip);
    s.subSampleCounter = ChipProbe::subSampleCounter(chip);
    s.noiseCountdown = ChipProbe::noiseCountdown(chip);
    s.noiseHoldCount = ChipProbe::noiseHoldCount(chip);
    s.periodPollCounter = ChipProbe::periodPollCounter(chip);
    s.accumulator = ChipProbe::resampleAccumulator(chip);
    s.trackerCountdown = ChipProbe::trackerTickCountdown(chip);
    s.envelopeHeld = ChipProbe::envelopeHeld(chip);
    s.envelopeCursor = ChipProbe::envelopeCursor(chip);
    return s;
}

struct Outcome {
    std::vector<int16_t> samples;
    std::vector<ChipState> states;  // after every frame
};

// clock: 0..2 the clock modes; 3 a song clock so fast that tone half periods
// and envelope steps reach 0 and the noise step falls below its hold time.
// effects: timer waves and the envelope timer started between frames, and a
// song at 56 Hz (RateSong) changing them inside the frames.
// stereo, model: the output format and chip model; the AY switches to the YM
// and back during the run.
Outcome run(bool reference, int rateIndex, int oversampling, bool tracker, uint32_t seed, int clock = 0,
            bool effects = false, StereoSetup stereo = {}, ChipModel model = ChipModel::ym2149) {
    Chip chip;
    chip.useReferenceLoop = reference;
    chip.setStereo(stereo);
    chip.setChipModel(model);
    chip.makeNoiseTable(seed);
    if (clock < 3) chip.selectClockMode(clock);
    else chip.setChipClockFromSong(40000000);
    chip.makeFreqList();
    chip.resetChip();
    chip.outputRateIndex = rateIndex;
    chip.oversamplingIndex = oversampling;
    chip.applyOutputSettings();
    Scribbler scribbler(chip, seed);
    if (tracker) {
        chip.setTickClient(&scribbler);
        chip.setScoreTicks(true);
        chip.setMutesApply(true);  // muted channels silence their wave players only while a song plays
    }
    RateSong rateSong(chip, seed);
    // A digidrum-like wave: one pass over 300 values, then silence.
    std::vector<uint8_t> drum(300);
    for (size_t i = 0; i < drum.size(); ++i) drum[i] = uint8_t((i * 7 + i / 13) % 16);
    if (effects) {
        chip.setFrameClient(&rateSong);
        chip.setFrameCountdown(1000);
        chip.setMutesApply(true);
    }
    Outcome r;
    std::vector<int16_t> frame(maxSamplesPerFrame * maxOutputChannels);
    uint32_t lcg = seed;
    auto next = [&] { return lcg = lcg * 22695477u + 1; };
    for (int f = 0; f < 60; ++f) {
        // Frame-level writes as a register-stream song makes them; some
        // frames write nothing, so that runs cross frame boundaries untouched.
        const int writes = int(next() >> 16) % 8;
        for (int i = 0; i < writes; ++i) {
            const int reg = int((next() >> 8) % 14);
            uint8_t value = uint8_t(next() >> 24);
            // Short periods half the time: fast tones, noise and envelopes.
            if ((reg == regToneAHi || reg == regToneBHi || reg == regToneCHi || reg == regEnvHi || reg == regNoise) && (next() & 0x10000))
                value &= 1;
            if (reg == regEnvLo && (next() & 0x10000)) value &= 15;
            chip.writeRegister(reg, value);
        }
        switch ((next() >> 12) % 10) {
            case 0: chip.restartTone(int(next() >> 20) % 3); break;
            case 1: chip.restartEnvelope(); break;
            case 2: chip.setOversampling(int(next() >> 20) % 4); break;
            case 3: {  // a wave player set up between frames (without a score, too)
                const int c = int((next() >> 20) % 3);
                if (chip.waveActive(c)) chip.stopWave(c);
                else chip.startWave(c, scribbler.wave, false);
                chip.setWaveStepTicks(c, (next() >> 20) % 40);
                chip.setChannelVolume(c, uint8_t((next() >> 20) % 16));
                break;
            }
            case 4: {  // mutes count only while playing
                const int c = int((next() >> 20) % 3);
                chip.setChannelMuted(c, !chip.channelMuted(c));
                break;
            }
            default: break;
        }
        if (effects) {
            const int c = int((next() >> 20) % 3);
            switch ((next() >> 12) % 5) {
                case 0: chip.startTimerWave(c, drum.data(), uint32_t(drum.size()), mfpUnitsPerCount * (4 + (next() >> 20) % 30), false); break;
                case 1: chip.startTimerWave(c, rateSong.sid[c], 2, mfpUnitsPerCount * (4 + (next() >> 20) % 3000), true, 1, 5000); break;
                case 2: chip.stopEnvelopeTimer(); break;
                case 3: chip.setChannelMuted(c, !chip.channelMuted(c)); break;
                default: break;
            }
        }
        if (f == 30) chip.setOversampling(oversampling == 0 ? 0 : oversampling - 1);
        if (model == ChipModel::ay38910 && (f == 20 || f == 40))
            chip.setChipModel(f == 20 ? ChipModel::ym2149 : ChipModel::ay38910);
        uint32_t n = chip.renderFrame(frame.data());
        r.samples.insert(r.samples.end(), frame.begin(), frame.begin() + long(n * chip.outputChannels()));
        r.states.push_back(stateOf(chip));
    }
    return r;
}

}  // namespace

TEST(BatchedLoop, MatchesThePlainLoop) {
    struct { int rate, over; bool tracker; uint32_t seed; int clock; } cases[] = {
        {0, 3, false, 1, 0}, {0, 0, false, 2, 0}, {1, 2, true, 3, 0}, {0, 3, true, 4, 0},
        {2, 2, true, 5, 0},  {3, 1, false, 6, 0}, {4, 1, true, 7, 0}, {5, 0, true, 8, 0},
        {0, 3, true, 9, 1},  {0, 0, true, 10, 2}, {5, 0, false, 11, 1}, {1, 1, true, 12, 2},
        {0, 3, true, 13, 3}, {0, 0, false, 14, 3}, {5, 0, true, 15, 3}, {2, 2, false, 16, 3},
        // Without oversampling, long runs between frame writes go channel by channel.
        {0, 0, false, 17, 1}, {5, 0, false, 18, 0}, {1, 0, false, 19, 2}, {4, 0, true, 20, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate row " << c.rate << " x" << c.over << " tracker " << c.tracker
                                        << " clock " << c.clock);
        Outcome plain = run(true, c.rate, c.over, c.tracker, c.seed, c.clock);
        Outcome batched = run(false, c.rate, c.over, c.tracker, c.seed, c.clock);
        ASSERT_EQ(plain.samples.size(), batched.samples.size());
        for (size_t i = 0; i < plain.samples.size(); ++i)
            ASSERT_EQ(plain.samples[i], batched.samples[i]) << "sample " << i;
        for (size_t f = 0; f < plain.states.size(); ++f) ASSERT_TRUE(plain.states[f] == batched.states[f]) << "state after frame " << f;
    }
}

// The same with the song effects running (SID-like and digidrum-like timer
// waves, the envelope timer, frames applied inside renders at 56 Hz).
TEST(BatchedLoop, MatchesThePlainLoopWithEffects) {
    struct { int rate, over; bool tracker; uint32_t seed; int clock; } cases[] = {
        {0, 3, false, 21, 0}, {0, 0, false, 22, 0}, {1, 2, false, 23, 0}, {5, 0, false, 24, 1},
        {2, 2, true, 25, 0},  {3, 1, false, 26, 2}, {0, 3, false, 27, 3}, {4, 1, false, 28, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate row " << c.rate << " x" << c.over << " tracker " << c.tracker
                                        << " clock " << c.clock);
        Outcome plain = run(true, c.rate, c.over, c.tracker, c.seed, c.clock, true);
        Outcome batched = run(false, c.rate, c.over, c.tracker, c.seed, c.clock, true);
        ASSERT_EQ(plain.samples.size(), batched.samples.size());
        for (size_t i = 0; i < plain.samples.size(); ++i)
            ASSERT_EQ(plain.samples[i], batched.samples[i]) << "sample " << i;
        for (size_t f = 0; f < plain.states.size(); ++f) ASSERT_TRUE(plain.states[f] == batched.states[f]) << "state after frame " << f;
    }
}

// Every stereo mode at several separations and the AY model, with and
// without the song effects: the sides (and every word of state) as the plain loop gives them.
TEST(BatchedLoop, MatchesThePlainLoopInStereoAndOnTheAy) {
    struct { int rate, over; bool tracker; uint32_t seed; int clock; bool effects; StereoSetup stereo; ChipModel model; } cases[] = {
        {0, 3, true, 31, 0, false, {StereoMode::abc, 100}, ChipModel::ym2149},
        {0, 0, false, 32, 2, true, {StereoMode::acb, 35}, ChipModel::ay38910},
        {1, 2, true, 33, 1, false, {StereoMode::bac, 0}, ChipModel::ym2149},
        {5, 0, true, 34, 3, false, {StereoMode::bca, 70}, ChipModel::ay38910},
        {2, 2, false, 35, 0, true, {StereoMode::cab, 100}, ChipModel::ym2149},
        {3, 1, true, 36, 2, false, {StereoMode::cba, 50}, ChipModel::ay38910},
        {4, 1, false, 37, 1, true, {StereoMode::abc, 1}, ChipModel::ay38910},
        {0, 3, false, 38, 0, true, {StereoMode::mono, 100}, ChipModel::ay38910},
        {0, 0, true, 39, 2, false, {StereoMode::mono, 100}, ChipModel::ay38910},
        {0, 1, true, 40, 3, true, {StereoMode::acb, 100}, ChipModel::ym2149},
        {0, 0, false, 41, 0, false, {StereoMode::abc, 100}, ChipModel::ym2149},
        {5, 0, false, 42, 1, false, {StereoMode::cba, 35}, ChipModel::ay38910},
        {3, 0, true, 43, 3, false, {StereoMode::bca, 100}, ChipModel::ym2149},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate row " << c.rate << " x" << c.over << " tracker " << c.tracker << " clock "
                                        << c.clock << " mode " << int(c.stereo.mode) << " separation " << c.stereo.separation
                                        << " model " << int(c.model));
        Outcome plain = run(true, c.rate, c.over, c.tracker, c.seed, c.clock, c.effects, c.stereo, c.model);
        Outcome batched = run(false, c.rate, c.over, c.tracker, c.seed, c.clock, c.effects, c.stereo, c.model);
        ASSERT_EQ(plain.samples.size(), batched.samples.size());
        for (size_t i = 0; i < plain.samples.size(); ++i)
            ASSERT_EQ(plain.samples[i], batched.samples[i]) << "value " << i;
        for (size_t f = 0; f < plain.states.size(); ++f) ASSERT_TRUE(plain.states[f] == batched.states[f]) << "state after frame " << f;
    }
}
