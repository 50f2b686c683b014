// The batched render loop against the plain one-tick-at-a-time loop: same
// samples and same generator state, under register writes from outside and
// from the tracker hook, with wave players and the score player's direct stores.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/chip.h"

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
            case 0: chip.ch[next() % 3].toneCounter = 0xFFFFF; break;
            case 1:
                chip.envelopeCursor = chip.envelopeStart;
                chip.envelopeCounter = 0xFFFFF;
                break;
            case 2: {
                WavePlayer& w = chip.ch[next() % 3].wavePlayer;
                w.waveData = wave;
                w.waveStepTicks = 1 + next() % 300;
                w.waveActive = w.waveActive ? 0 : 1;
                chip.ch[next() % 3].channelVolume = uint8_t(next() % 16);
                break;
            }
            case 3: chip.trackerTickInterval = int32_t(40106 / (1 + next() % 6)); break;
            case 4: {
                ChipChannel& k = chip.ch[next() % 3];
                k.channelMuted = !k.channelMuted;
                break;
            }
            default: break;
        }
    }
    Chip& chip;
    uint32_t state;
    const uint8_t wave[16] = {0, 2, 4, 6, 8, 10, 12, 14, 15, 13, 11, 9, 7, 5, 3, 1};
};

struct Outcome {
    std::vector<int16_t> samples;
    std::array<uint8_t, 16> regs;
    uint32_t noisePosition, envelopeLevel, toneCounterA;
    int32_t accumulator;
};

Outcome run(bool reference, int rateIndex, int oversampling, bool tracker, uint32_t seed) {
    Chip chip;
    chip.useReferenceLoop = reference;
    chip.makeNoiseTable(seed);
    chip.makeFreqList();
    chip.resetChip();
    chip.outputRateIndex = rateIndex;
    chip.oversamplingIndex = oversampling;
    chip.applyOutputSettings();
    Scribbler scribbler(chip, seed);
    if (tracker) {
        chip.setTickClient(&scribbler);
        chip.trackerMode = 1;
        chip.playState = PlayState::Playing;  // muted channels silence their wave players only while playing
    }
    Outcome r;
    std::vector<int16_t> frame(maxSamplesPerFrame);
    uint32_t lcg = seed;
    for (int f = 0; f < 60; ++f) {
        // Frame-level writes as a register-stream song makes them.
        for (int i = 0; i < 6; ++i) {
            lcg = lcg * 22695477u + 1;
            chip.writeRegister(int((lcg >> 8) % 14), uint8_t(lcg >> 24));
        }
        if (f == 30) chip.setOversampling(oversampling == 0 ? 0 : oversampling - 1);
        uint32_t n = chip.renderFrame(frame.data());
        r.samples.insert(r.samples.end(), frame.begin(), frame.begin() + n);
    }
    r.regs = chip.registers();
    r.noisePosition = chip.noisePosition;
    r.envelopeLevel = chip.envelopeLevel;
    r.toneCounterA = chip.ch[0].toneCounter;
    r.accumulator = chip.resampleAccumulator;
    return r;
}

}  // namespace

TEST(BatchedLoop, MatchesThePlainLoop) {
    struct { int rate, over; bool tracker; uint32_t seed; } cases[] = {
        {0, 3, false, 1}, {0, 0, false, 2}, {1, 2, true, 3}, {0, 3, true, 4},
        {2, 2, true, 5},  {3, 1, false, 6}, {4, 1, true, 7}, {5, 0, true, 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate row " << c.rate << " x" << c.over << " tracker " << c.tracker);
        Outcome plain = run(true, c.rate, c.over, c.tracker, c.seed);
        Outcome batched = run(false, c.rate, c.over, c.tracker, c.seed);
        ASSERT_EQ(plain.samples.size(), batched.samples.size());
        for (size_t i = 0; i < plain.samples.size(); ++i)
            ASSERT_EQ(plain.samples[i], batched.samples[i]) << "sample " << i;
        EXPECT_EQ(plain.regs, batched.regs);
        EXPECT_EQ(plain.noisePosition, batched.noisePosition);
        EXPECT_EQ(plain.envelopeLevel, batched.envelopeLevel);
        EXPECT_EQ(plain.toneCounterA, batched.toneCounterA);
        EXPECT_EQ(plain.accumulator, batched.accumulator);
    }
}
