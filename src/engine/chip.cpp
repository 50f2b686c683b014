#include "engine/chip.h"

#include <algorithm>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ym {

// Output amplitude per 5-bit level: levels 0 and 1 are silent, each step above
// is about 1.5 dB louder. A 4-bit fixed volume v plays at level 2v + 1.
const std::array<int32_t, 32> levelTable = {
    0,    0,    35,   48,   64,   82,   105,  131,  162,  199,  244,  296,  359,  433,  522,  627,
    752,  901,  1078, 1288, 1538, 1836, 2190, 2611, 3111, 3707, 4414, 5256, 6257, 7448, 8863, 10547};

// The AY-3-8910's levels as measured by Matthew Westcott (posted to
// comp.sys.sinclair in December 2001; the table the Fuse emulator's
// sound.c tabulates on a 0..0xFFFF scale: 0x0000 0x0385 0x053D 0x0770 0x0AD7
// 0x0FD5 0x15B0 0x230C 0x2B4C 0x43C1 0x5A4B 0x732F 0x9204 0xAFF1 0xD921
// 0xFFFF), scaled so that its loudest level is the YM's loudest, rounded.
const std::array<int32_t, 16> ayLevelTable = {0,    145,  216,  306,  447,  652,  894,  1444,
                                              1784, 2791, 3720, 4746, 6016, 7249, 8946, 10547};

// Volume register value a wave player writes, by channel volume (row) and
// 4-bit wave value (column): wave value w at volume v gives v - (15 - w) / 2
// for the upper rows, clipped at 0 below.
const std::array<std::array<uint8_t, 16>, 16> waveScaleTable = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3},
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4},
    {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
    {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6},
    {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7},
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8},
    {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9},
    {3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10},
    {4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11},
    {5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12},
    {6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13},
    {7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14},
    {8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15},
}};

const std::array<RateRow, 6> rateTable = {{
    {44100, 882, 3},
    {48000, 960, 2},
    {88200, 1764, 2},
    {96000, 1920, 1},
    {132300, 2646, 1},
    {192000, 3840, 0},
}};

// Lambdas of the render loop that must not become calls.
#define YM_ALWAYS_INLINE __attribute__((always_inline))

namespace {
// Where the samples of a quiet run fall: sample i is taken on tick
// ceil((acc0 + i * step) / down), the accumulator starting above 0. Both
// divisions are multiplies: x / down as the high half of a 64-bit product,
// exact for every 32-bit x when the factor is 2^64 / down rounded up (down 1
// aside); x / step exact for x below 2^28 with step below 2^16 (a run fills
// at most a frame, so it stays below that).
struct RunSampleTicks {
    __extension__ typedef unsigned __int128 Wide;
    uint32_t acc0, step, down, count;
    bool unitDown = down == 1;
    uint64_t byDown = unitDown ? 0 : UINT64_MAX / down + 1;
    uint64_t inverse = ((uint64_t(1) << 48) + step - 1) / step;
    int32_t lastTick = count > 0 ? tickOf(count - 1) : 0;

    int32_t tickOf(uint32_t i) const YM_ALWAYS_INLINE {
        const uint32_t x = acc0 + i * step + down - 1;
        return int32_t(unitDown ? x : uint32_t((Wide(x) * byDown) >> 64));
    }
    // The number of samples before tick `at`: the first index whose tick is `at` or later.
    uint32_t indexOf(int32_t at) const YM_ALWAYS_INLINE {
        if (at > lastTick) return count;
        const uint32_t x = uint32_t(at - 1) * down;
        return x < acc0 ? 0u : uint32_t((uint64_t(x - acc0) * inverse) >> 48) + 1;
    }
};
}  // namespace

namespace {

// Envelope step lists. An entry >= 0 is a level; kHold is followed by the
// level to hold; kLoop sends the walk back to the list's first entry.
constexpr int8_t kHold = -1;
constexpr int8_t kLoop = -2;

struct EnvelopeLists {
    // Longest list: 64 levels + loop marker.
    int8_t shapes[16][66];
};

constexpr EnvelopeLists buildEnvelopeLists() {
    EnvelopeLists e{};
    for (int shape = 0; shape < 16; ++shape) {
        int8_t* p = e.shapes[shape];
        int n = 0;
        auto down = [&] { for (int l = 31; l >= 0; --l) p[n++] = int8_t(l); };
        auto up = [&] { for (int l = 0; l <= 31; ++l) p[n++] = int8_t(l); };
        switch (shape) {
            case 0: case 1: case 2: case 3: case 9:
                down(); p[n++] = kHold; p[n++] = 0; break;
            case 4: case 5: case 6: case 7: case 15:
                up(); p[n++] = kHold; p[n++] = 0; break;
            case 8: down(); p[n++] = kLoop; break;
            case 10: down(); up(); p[n++] = kLoop; break;
            case 11: down(); p[n++] = kHold; p[n++] = 31; break;
            case 12: up(); p[n++] = kLoop; break;
            case 13: up(); p[n++] = kHold; p[n++] = 31; break;
            case 14: up(); down(); p[n++] = kLoop; break;
        }
    }
    return e;
}

constexpr EnvelopeLists envelopeShapes = buildEnvelopeLists();

// Steps in the longest envelope cycle (shapes 10 and 14).
constexpr int32_t envelopeCycleMax = 64;

// Four 32-bit lanes, one per channel (the fourth unused), so that the three
// channels' offsets and sums move in one instruction.
typedef uint32_t Lanes __attribute__((vector_size(16)));
typedef int32_t SignedLanes __attribute__((vector_size(16)));

constexpr int32_t noiseHoldReloadFor(int index) { return (1 << index) - 1; }  // 0, 1, 3, 7

}  // namespace

const int8_t* Chip::envelopeShape(int shape) { return envelopeShapes.shapes[shape & 15]; }

Chip::Chip() {
    envelopeStart_ = envelopeCursor_ = envelopeShape(0);
    applyOutputSettings();
}

// ---------------------------------------------------------------- bus side

void Chip::writeSelected(uint8_t value) {
    const int r = selectedRegister_;
    chipRegisters_[r] = value;
    switch (r) {
        case regNoise:
            noiseStep_ = noiseStepFor(value);
            noiseCountdown_ = -1;  // step at the next tick
            break;
        case regMixer:
            for (int c = 0; c < 3; ++c) {
                ChipChannel& k = ch_[c];
                const int e = (value & (1 << c)) ? 0 : 4;
                if (e != k.mixerToneCache) {
                    k.mixerToneCache = e;
                    k.toneToggleMask = e == 4 ? ~0u : 0u;
                    // A disabled tone holds its channel high; a re-enabled one restarts high.
                    k.toneLevel = ~0u;
                }
                k.channelNoiseOn = (value & (8 << c)) == 0;
            }
            break;
        case regEnvLo:
        case regEnvHi:
            envelopeStep_ = envelopeStepFor(chipRegisters_[regEnvLo], chipRegisters_[regEnvHi]);
            break;
        case regEnvShape:
            envelopeStart_ = envelopeShape(value & 15);
            restartEnvelope();
            envelopeHeld_ = false;
            break;
        default:
            break;
    }
}

uint32_t Chip::noiseStepFor(uint8_t noiseRegister) const {
    uint32_t n = noiseRegister & 31u;
    if (n == 0) n = 1;
    return uint32_t((uint64_t(referenceClock) * 16) / ((chipClock_ / n) + 4));
}

uint32_t Chip::envelopeStepFor(uint8_t low, uint8_t high) const {
    uint32_t p = low + 256u * high;
    if (p == 0) p = 1;
    // The clock is divided by 256 before the period, so every period
    // above chipClock / 256 gives the slowest envelope.
    uint32_t t = (chipClock_ >> 8) / p;
    if (t == 0) t = 1;
    return (referenceClock / t) >> 5;
}

void Chip::writeRegister(int reg, uint8_t value) {
    selectRegister(reg);
    writeSelected(value);
}

uint8_t Chip::readRegister(int reg) {
    selectRegister(reg);
    return readSelected();
}

// ---------------------------------------------------------------- tables, reset

void Chip::makeNoiseTable(uint32_t seed) {
    std::mt19937 gen(seed);
    std::array<uint32_t, noiseTableSize> table;
    for (uint32_t& w : table) w = (gen() % 1000 >= 500) ? ~0u : 0u;
    noiseTable_ = table;
}

void Chip::makeFreqList() {
    // Callers refuse clocks below minimumChipClock; clamp anyway so the
    // division below can never be by zero.
    const uint32_t clock = chipClock_ < minimumChipClock ? minimumChipClock : chipClock_;
    for (uint32_t i = 1; i <= 4096; ++i)
        toneHalfPeriodTable_[i] = uint32_t((uint64_t(referenceClock) * 8) / (clock / i));
    toneHalfPeriodTable_[0] = toneHalfPeriodTable_[1];  // period 0 sounds like period 1
}

void Chip::restartAsNew() {
    for (ChipChannel& k : ch_) k = ChipChannel{};
    noiseCountdown_ = -1;
    noiseHoldCount_ = 0;
    noisePosition_ = 0;
    resampleAccumulator_ = 0;
    subSampleCounter_ = 0;
    trackerTickCountdown_ = 0;
    frameCountdown_ = 0;
    envelopeTimerCounter_ = 0;
    resetChip();
}

void Chip::resetChip() {
    // The song effects' timers are the song's: its seek starts them again.
    stopTimerWaves();
    periodPollInterval_ = 40;
    periodPollCounter_ = -1;
    for (ChipChannel& k : ch_) {
        k.toneLevel = 0;
        k.toneCounter = 0;
    }
    noiseCountdown_ = -1;
    envelopeCounter_ = 0;
    for (ChipChannel& k : ch_) {
        k.volumeCache = 255;
        k.periodCache = -1;
        k.mixerToneCache = -1;
    }
    envelopeStart_ = envelopeCursor_ = envelopeShape(0);
    envelopeLevel_ = uint32_t(envelopeStart_[0]);
    envelopeHeld_ = false;
    for (ChipChannel& k : ch_) {
        k.channelUsesEnvelope = 0;
        k.toneHalfPeriod = 16;
    }
    for (int r = 0; r <= 14; ++r) {
        selectRegister(r);
        writeSelected(0);
    }
    selectRegister(regMixer);
    writeSelected(255);
}

// ---------------------------------------------------------------- song effects

void Chip::startTimerWave(int channel, const uint8_t* values, uint32_t length, uint32_t step, bool loops,
                          uint32_t position, uint32_t counter) {
    YM_ASSERT(channel >= 0 && channel < 3);
    ChipChannel& k = ch_[size_t(channel)];
    TimerWave& t = k.timerWave;
    if (!values || length == 0 || position >= length) {
        t.active = 0;
        return;
    }
    k.wavePlayer.waveActive = 0;
    t.values = values;
    t.length = length;
    t.position = position;
    // At most one value per tick.
    t.step = step < timerUnitsPerTick ? timerUnitsPerTick : step;
    t.counter = counter < t.step ? counter : 0;
    t.loops = loops ? 1 : 0;
    t.active = 1;
}

void Chip::setTimerWaveStep(int channel, uint32_t step) {
    YM_ASSERT(channel >= 0 && channel < 3);
    TimerWave& t = ch_[size_t(channel)].timerWave;
    t.step = step < timerUnitsPerTick ? timerUnitsPerTick : step;
    if (t.counter >= t.step) t.counter = 0;
}

void Chip::startEnvelopeTimer(uint32_t step, int shape) {
    const uint32_t s = step < timerUnitsPerTick ? timerUnitsPerTick : step;
    // A running timer keeps the time it has run; a new one starts from 0.
    if (!envelopeTimerActive_ || envelopeTimerCounter_ >= s) envelopeTimerCounter_ = 0;
    envelopeTimerStep_ = s;
    envelopeTimerShape_ = shape & 15;
    envelopeTimerActive_ = true;
}

// ---------------------------------------------------------------- settings

int Chip::selectClockMode(int mode) {
    if (mode < 0 || mode > 2) mode = 0;
    clockMode_ = mode;
    chipClock_ = clockModes[size_t(mode)].clock;
    makeFreqList();
    return clockMode_;
}

void Chip::setChipClockFromSong(uint32_t clock) {
    chipClock_ = clock < minimumChipClock ? minimumChipClock : clock;
    for (size_t m = 0; m < clockModes.size(); ++m)
        if (clockModes[m].clock == clock) clockMode_ = int(m);
}

uint32_t Chip::setChipClock(uint32_t hz) {
    chipClock_ = std::clamp(hz, lowestUserClock, highestUserClock);
    for (size_t m = 0; m < clockModes.size(); ++m)
        if (clockModes[m].clock == chipClock_) clockMode_ = int(m);
    makeFreqList();
    noiseStep_ = noiseStepFor(chipRegisters_[regNoise]);
    envelopeStep_ = envelopeStepFor(chipRegisters_[regEnvLo], chipRegisters_[regEnvHi]);
    for (ChipChannel& k : ch_) k.periodCache = -1;
    return chipClock_;
}

void Chip::applyOutputSettings() {
    if (outputRateIndex < 0 || outputRateIndex > 5) outputRateIndex = 0;
    const RateRow& row = rateTable[size_t(outputRateIndex)];
    if (oversamplingIndex < 0) oversamplingIndex = 0;
    if (oversamplingIndex > row.maxOversampling) oversamplingIndex = row.maxOversampling;
    mixVariant_ = oversamplingIndex;
    noiseHoldReload_ = noiseHoldReloadFor(oversamplingIndex);
    outputRate_ = row.rate;
    samplesPerFrame_ = row.samplesPerFrame;
    resampleStep_ = resampleStepFor(row.rate);
}

void Chip::setOversampling(int index) {
    if (index < 0 || index > 3) return;
    oversamplingIndex = index;
    mixVariant_ = index;
    noiseHoldReload_ = noiseHoldReloadFor(index);
}

// ---------------------------------------------------------------- synthesis

uint32_t Chip::renderFrame(int16_t* out) {
    frameSampleCount_ = 0;
    if (tickClient_) tickClient_->frameStart();
    if (tickWatcher_) {
        for (uint32_t tick = 0; frameSampleCount_ < samplesPerFrame_; ++tick) {
            runTick(out);
            tickWatcher_->afterTick(tick, chipRegisters_);
        }
    } else if (useReferenceLoop) {
        while (frameSampleCount_ < samplesPerFrame_) runTick(out);
    } else {
        renderBatched(out);
    }
    return frameSampleCount_;
}

void Chip::setChipModel(ChipModel model) {
    chipModel_ = model;
    if (model == ChipModel::ay38910) {
        // 16 levels: the envelope's 32 steps play each level twice, so its
        // period stays; a fixed volume v (level 2v + 1) is the AY's level v.
        for (size_t l = 0; l < levels_.size(); ++l) levels_[l] = ayLevelTable[l / 2];
    } else {
        levels_ = levelTable;
    }
    // Every channel takes its volume up again at the next tick (the DC target too).
    for (ChipChannel& k : ch_) k.volumeCache = 255;
}

// Linear pan law, scaled so that each side's three weights sum to 3: at
// separation s (0..1) a channel placed left weighs 1 + s on the left and
// 1 - s on the right, the centre channel 1 on both. Separation 0 is then the
// mono mix exactly on both sides, and as every side's weights add up to the
// mono mix's at every separation, sound the channels share keeps its level
// on each side and a side can never pass the mono sample's range (no
// clipping, however loud the song). Equal power (weights sqrt 2 x cos and
// sin) would keep one channel's power constant as it moves, but makes both
// sides quieter than mono at wide separations.
void Chip::setStereo(StereoSetup setup) {
    if (setup.separation < 0) setup.separation = 0;
    if (setup.separation > 100) setup.separation = 100;
    stereo_ = setup;
    stereoOn_ = setup.mode != StereoMode::mono;
    // Channel placed left, centre and right, by mode.
    static constexpr std::array<std::array<int, 3>, 7> placement = {{
        {0, 1, 2}, {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0},
    }};
    const auto& p = placement[size_t(setup.mode)];
    const int32_t s = stereoOn_ ? setup.separation : 0;
    const int32_t more = int32_t((int64_t(stereoWeightOne) * (100 + s) + 50) / 100);
    const int32_t less = 2 * stereoWeightOne - more;
    stereoWeights_[0][size_t(p[0])] = more;
    stereoWeights_[1][size_t(p[0])] = less;
    stereoWeights_[0][size_t(p[1])] = stereoWeightOne;
    stereoWeights_[1][size_t(p[1])] = stereoWeightOne;
    stereoWeights_[0][size_t(p[2])] = less;
    stereoWeights_[1][size_t(p[2])] = more;
}

// One engine tick, in the order the chip model defines.
inline void Chip::runTick(int16_t* out) {
    // A song at its own player rate applies its frames here.
    if (frameClient_) {
        if (frameCountdown_ == 0) {
            const uint32_t t = frameClient_->frameTick();
            frameCountdown_ = t ? t : 1;
        }
        --frameCountdown_;
    }

    // Tracker tick: a countdown on the hot path, the score player itself
    // only every trackerTickInterval ticks.
    if (scoreTicks_.load(std::memory_order_relaxed)) {
        if (--trackerTickCountdown_ <= 0) {
            trackerTickCountdown_ += trackerTickInterval_;
            if (tickClient_) tickClient_->trackerTick();
        }
    }

    // Wave players write the volume registers directly, every tick.
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch_[c];
        WavePlayer& w = k.wavePlayer;
        if (w.waveActive != 1) continue;
        if (mutesApply_.load(std::memory_order_relaxed) && channelMuted_[size_t(c)].load(std::memory_order_relaxed)) {
            chipRegisters_[regVolA + c] = 0;
        } else {
            if (++w.waveTickCounter >= w.waveStepTicks) {
                w.waveTickCounter = 0;
                ++w.wavePosition;
            }
            const uint8_t sample = w.waveData ? w.waveData[w.wavePosition & 15] : 0;
            chipRegisters_[regVolA + c] = waveScaleTable[k.channelVolume & 15][sample & 15];
        }
    }

    runEffectTimers();

    // Period poll: tone period changes are taken up every 40 ticks.
    if (--periodPollCounter_ <= 0) {
        periodPollCounter_ = periodPollInterval_;
        for (int c = 0; c < 3; ++c) {
            ChipChannel& k = ch_[c];
            const int32_t v = chipRegisters_[2 * c] + 256 * chipRegisters_[2 * c + 1];
            if (v != k.periodCache) {
                k.periodCache = v;
                k.toneHalfPeriod = toneHalfPeriodTable_[uint32_t(v) & 4095];
            }
        }
    }

    // Volume update, only when a volume register changed.
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch_[c];
        const uint32_t b = chipRegisters_[regVolA + c];
        if (b != k.volumeCache) {
            k.volumeCache = b;
            k.channelUsesEnvelope = b & 16;
            k.channelLevelIndex = 2 * (b & 15) + 1;
            k.dcTarget = uint32_t(levels_[k.channelLevelIndex]) >> 1;
        }
    }

    // Tone counters.
    for (ChipChannel& k : ch_) {
        if (++k.toneCounter >= k.toneHalfPeriod) {
            k.toneCounter = 0;
            k.toneLevel ^= k.toneToggleMask;
        }
    }

    // Envelope.
    if (!envelopeHeld_) {
        if (++envelopeCounter_ >= envelopeStep_) {
            envelopeCounter_ = 0;
            int e = *envelopeCursor_;
            if (e == kLoop) {
                envelopeCursor_ = envelopeStart_;
                e = *envelopeCursor_;
            } else if (e == kHold) {
                ++envelopeCursor_;
                e = *envelopeCursor_;
                envelopeHeld_ = true;
            }
            ++envelopeCursor_;
            envelopeLevel_ = uint32_t(e);
        }
    }
    for (ChipChannel& k : ch_)
        if (k.channelUsesEnvelope) k.channelLevelIndex = envelopeLevel_;

    // Noise: on average one step every noiseStep ticks, never closer than
    // noiseHoldReload + 1 ticks.
    if (--noiseCountdown_ <= 0) {
        if (--noiseHoldCount_ < 0) {
            noiseHoldCount_ = noiseHoldReload_;
            noiseCountdown_ += int32_t(noiseStep_);
            noisePosition_ = (noisePosition_ + 1) & (noiseTableSize - 1);
        }
    }

    // Output.
    resampleAccumulator_ -= int32_t(1000u << mixVariant_);
    if (resampleAccumulator_ > 0) return;
    takeSubSample(out);
}

// The song effects' timers: timer waves write their channel's volume every
// tick (0 while muted; they keep time meanwhile), the envelope timer restarts
// the envelope.
inline void Chip::runEffectTimers() {
    for (int c = 0; c < 3; ++c) {
        TimerWave& t = ch_[c].timerWave;
        if (t.active != 1) continue;
        t.counter += timerUnitsPerTick;
        if (t.counter >= t.step) {
            t.counter -= t.step;
            if (++t.position >= t.length) {
                if (t.loops) {
                    t.position = 0;
                } else {
                    t.active = 0;
                    chipRegisters_[regVolA + c] = 0;
                    continue;
                }
            }
        }
        const bool muted = mutesApply_.load(std::memory_order_relaxed) && channelMuted_[size_t(c)].load(std::memory_order_relaxed);
        chipRegisters_[regVolA + c] = muted ? 0 : t.values[t.position];
    }
    if (envelopeTimerActive_) {
        envelopeTimerCounter_ += timerUnitsPerTick;
        if (envelopeTimerCounter_ >= envelopeTimerStep_) {
            envelopeTimerCounter_ -= envelopeTimerStep_;
            envelopeStart_ = envelopeShape(envelopeTimerShape_);
            restartEnvelope();
            envelopeHeld_ = false;
        }
    }
}

// The accumulator ran out on this tick: add its step back and take a
// sub-sample (and, once enough are summed, an output sample).
inline void Chip::takeSubSample(int16_t* out) {
    const int k = mixVariant_;
    resampleAccumulator_ += int32_t(resampleStep_);

    int32_t x[3];
    const uint32_t noiseWord = noiseTable_[noisePosition_];
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& cc = ch_[c];
        uint32_t a = uint32_t(levels_[cc.channelLevelIndex]);
        uint32_t d = cc.dcLevel;
        if (cc.channelNoiseOn) {
            d >>= 1;
            a &= noiseWord;
        }
        a &= cc.toneLevel;
        x[c] = cc.channelUsesEnvelope ? int32_t(a) : int32_t(a) - int32_t(d);
    }

    if (k != 0) {
        for (int c = 0; c < 3; ++c) ch_[c].channelSum += x[c];
        subSampleCounter_ = (subSampleCounter_ + 1) & ((1u << k) - 1);
        if (subSampleCounter_ != 0) return;
        for (int c = 0; c < 3; ++c) {
            x[c] = ch_[c].channelSum >> k;
            ch_[c].channelSum = 0;
        }
    }
    // The DC offset slews one unit per output sample towards its target.
    for (ChipChannel& cc : ch_) {
        if (cc.dcLevel < cc.dcTarget) ++cc.dcLevel;
        else if (cc.dcLevel > cc.dcTarget) --cc.dcLevel;
    }
    if (stereoOn_) putStereo(out, frameSampleCount_++, x[0], x[1], x[2]);
    else out[frameSampleCount_++] = int16_t(uint16_t(uint32_t(x[0] + x[1] + x[2])));
}

// Same result as running runTick once per tick. Only a few events change
// what a later tick does beyond counting: a tracker tick, a wave player's
// first write, a period poll while a period register differs from what was
// last polled, and a volume register that differs from its cache. Those ticks
// run in full; the ticks between them run in runQuiet, where the tone,
// envelope, noise and wave counters are advanced from one sub-sample to the
// next in bulk, since only sub-samples see their state.
void Chip::renderBatched(int16_t* out) {
    const uint32_t wanted = samplesPerFrame_;
    while (frameSampleCount_ < wanted) {
        uint32_t n = 0xFFFFFFFFu;
        bool nextTickInFull = false;
        const bool playing = mutesApply_.load(std::memory_order_relaxed);
        for (int c = 0; c < 3; ++c) {
            const ChipChannel& k = ch_[c];
            const uint8_t reg = chipRegisters_[regVolA + c];
            const WavePlayer& w = k.wavePlayer;
            if (w.waveActive == 1) {
                const bool muted = playing && channelMuted_[size_t(c)].load(std::memory_order_relaxed);
                const uint8_t sample = w.waveData ? w.waveData[w.wavePosition & 15] : 0;
                const uint8_t writes = muted ? 0 : waveScaleTable[k.channelVolume & 15][sample & 15];
                nextTickInFull |= reg != writes;
            }
            const TimerWave& t = k.timerWave;
            if (t.active == 1) {
                const bool muted = playing && channelMuted_[size_t(c)].load(std::memory_order_relaxed);
                nextTickInFull |= reg != (muted ? 0 : t.values[t.position]);
            }
            nextTickInFull |= reg != k.volumeCache;
        }
        if (nextTickInFull) {
            runTick(out);
            continue;
        }
        // The tick on which each kind of event happens next (1 = the next one).
        auto until = [](int32_t countdown) { return countdown > 1 ? uint32_t(countdown) : 1u; };
        for (int c = 0; c < 3; ++c) {
            const int32_t v = chipRegisters_[2 * c] + 256 * chipRegisters_[2 * c + 1];
            if (v != ch_[c].periodCache) n = std::min(n, until(periodPollCounter_));
        }
        if (scoreTicks_.load(std::memory_order_relaxed)) n = std::min(n, until(trackerTickCountdown_));
        if (frameClient_) n = std::min(n, frameCountdown_ + 1);
        if (envelopeTimerActive_)
            n = std::min(n, (envelopeTimerStep_ - envelopeTimerCounter_ + timerUnitsPerTick - 1) / timerUnitsPerTick);
        if (n > 1) {
            // A frame fills long before this many ticks; the bound keeps the
            // run's tick count far from overflowing.
            const uint32_t budget = std::min(n - 1, 1u << 30);
            switch (mixVariant_) {
                case 0: stereoOn_ ? runQuiet<0, true>(out, budget) : runQuiet<0, false>(out, budget); break;
                case 1: stereoOn_ ? runQuiet<1, true>(out, budget) : runQuiet<1, false>(out, budget); break;
                case 2: stereoOn_ ? runQuiet<2, true>(out, budget) : runQuiet<2, false>(out, budget); break;
                case 3: stereoOn_ ? runQuiet<3, true>(out, budget) : runQuiet<3, false>(out, budget); break;
                default: break;  // not a variant settings produce: every tick in full
            }
            if (frameSampleCount_ >= wanted) break;
        }
        runTick(out);
    }
}

// Runs up to `budget` ticks on which no event happens (see renderBatched),
// stopping early after the tick that fills the frame. Returns the ticks run.
// The counters live in locals meanwhile and are stored back at the end, each
// as the plain loop would have left it.
template <int K, bool Stereo>
uint32_t Chip::runQuiet(int16_t* out, uint32_t budget) {
    const int32_t* const levels = levels_.data();
    const uint32_t wanted = samplesPerFrame_;
    const int32_t down = int32_t(1000u << K);
    const int32_t step = int32_t(resampleStep_);
    const int32_t stepTicks = step / down;  // ticks between sub-samples: this or one more
    int32_t acc = resampleAccumulator_;
    constexpr int32_t never = 0x7FFFFFFF;

    // Every counter is kept as the tick (counted from the start of this run,
    // the first tick being 1) of its next event.
    // Tones: next flip and flip interval.
    struct Tone {
        int32_t half, at, at0;
        uint32_t level, mask;
    } tone[3];
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& k = ch_[c];
        const uint32_t h = k.toneHalfPeriod > 1 ? k.toneHalfPeriod : 1u;
        tone[c].half = int32_t(h);
        tone[c].at = tone[c].at0 = k.toneCounter + 1 >= k.toneHalfPeriod ? 1 : int32_t(h - k.toneCounter);
        tone[c].level = k.toneLevel;
        tone[c].mask = k.toneToggleMask;
    }

    // Envelope: next step; none while held.
    const bool heldAtStart = envelopeHeld_;
    const int32_t envStep = int32_t(envelopeStep_ > 1 ? envelopeStep_ : 1u);
    int32_t envAt = heldAtStart ? never : (envelopeCounter_ + 1 >= envelopeStep_ ? 1 : int32_t(envelopeStep_ - envelopeCounter_));
    const int32_t envAt0 = envAt;
    bool held = heldAtStart;
    const int8_t* cursor = envelopeCursor_;
    uint32_t envLevel = envelopeLevel_;
    uint32_t envAmp = uint32_t(levels[envLevel & 31]);
    // Steps after which a looping shape is back where it was (a holding shape
    // holds within this many steps anyway).
    int32_t cycle = 0;
    // The lambdas below read the state through these (the analysis does not
    // carry the lock this function holds into a lambda).
    const int8_t* const envelopeStart = envelopeStart_;
    const ChipChannel* const channels = ch_.data();
    const uint32_t* const noiseTable = noiseTable_.data();
    int32_t* const runTerms = runTerms_[0].data();
    uint32_t* const runEnvelope = runEnvelope_.data();
    uint32_t* const runNoise = runNoise_.data();
    constexpr size_t termStride = std::tuple_size_v<std::decay_t<decltype(runTerms_[0])>>;
    auto envCycle = [&] {
        if (cycle == 0)
            while (envelopeStart[cycle] >= 0) ++cycle;
        return cycle;
    };

    // Noise: the countdown and hold counter right after the last step (or at
    // the start), the ticks from there to the next step, and that step's tick.
    const int32_t noiseS = int32_t(noiseStep_);
    const int32_t holdReload = noiseHoldReload_;
    const bool noiseSteady = noiseS - holdReload >= 1;
    int32_t d0 = noiseCountdown_;
    int32_t h0 = noiseHoldCount_;
    int32_t noiseInterval = (d0 > 1 ? d0 : 1) + (h0 > 0 ? h0 : 0);
    int32_t noiseAt = noiseInterval;
    uint32_t position = noisePosition_;

    // Per channel mix. Lane c is channel c; lane 3 stays zero.
    uint32_t fixedAmp[3], noiseOff[3], usesEnv[3], dcTarget[3];
    Lanes dcMask{}, dcHalved{}, dc{};
    SignedLanes sums{};
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& k = ch_[c];
        usesEnv[c] = k.channelUsesEnvelope ? 1u : 0u;
        fixedAmp[c] = uint32_t(levels[k.channelLevelIndex & 31]);
        noiseOff[c] = k.channelNoiseOn ? 0u : ~0u;
        dcHalved[c] = k.channelNoiseOn ? ~0u : 0u;
        dcMask[c] = k.channelUsesEnvelope ? 0u : ~0u;
        dc[c] = k.dcLevel;
        dcTarget[c] = k.dcTarget;
        sums[c] = k.channelSum;
    }
    // Each channel's amplitude before tone and noise: the envelope's or its fixed volume's.
    uint32_t amp[3];
    for (int c = 0; c < 3; ++c) amp[c] = usesEnv[c] ? envAmp : fixedAmp[c];
    uint32_t sub = subSampleCounter_;
    uint32_t count = frameSampleCount_;

    // Wave players that step (active and not muted): next step and interval.
    // Their register already holds what they write (renderBatched runs the
    // tick in full otherwise); a step only matters through the value it
    // writes, and only the last step before a sub-sample is seen.
    const bool playing = mutesApply_.load(std::memory_order_relaxed);
    struct Wave {
        int32_t every, at, at0;
        uint8_t position;
        uint8_t volume;  // the volume register
    } wave[3];
    bool waveChanged = false;  // a step wrote another volume
    bool wavesOn = false;      // any of them steps
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& k = ch_[c];
        const WavePlayer& w = k.wavePlayer;
        Wave& v = wave[c];
        v.position = w.wavePosition;
        v.volume = chipRegisters_[regVolA + c];
        v.every = int32_t(w.waveStepTicks > 1 ? w.waveStepTicks : 1u);
        v.at = v.at0 = never;
        if (w.waveActive == 1 && !(playing && channelMuted_[size_t(c)].load(std::memory_order_relaxed)))
            v.at = v.at0 = w.waveTickCounter + 1 >= w.waveStepTicks ? 1 : int32_t(w.waveStepTicks - w.waveTickCounter);
        wavesOn |= v.at != never;
    }
    // Timer waves: the tick of the next value, the tick the counter was last
    // brought up to and its value then. Their register too holds what they
    // write at the start.
    struct Timer {
        int32_t at, base;
        uint32_t counter, step, position, length;
        const uint8_t* values;
        bool active, loops, muted;
    } timer[3];
    bool timersOn = false;
    for (int c = 0; c < 3; ++c) {
        const TimerWave& t = ch_[c].timerWave;
        Timer& m = timer[c];
        m.active = t.active == 1;
        m.at = never;
        m.base = 0;
        m.counter = t.counter;
        m.step = t.step;
        m.position = t.position;
        m.length = t.length;
        m.values = t.values;
        m.loops = t.loops != 0;
        m.muted = playing && channelMuted_[size_t(c)].load(std::memory_order_relaxed);
        if (m.active) {
            m.at = int32_t((m.step - m.counter + timerUnitsPerTick - 1) / timerUnitsPerTick);
            timersOn = true;
        }
    }
    auto setVolume = [&](int c, uint8_t b) YM_ALWAYS_INLINE {
        Wave& v = wave[c];
        if (b == v.volume) return;
        // The volume update of the tick: a fixed volume (wave values have no
        // envelope bit).
        v.volume = b;
        const uint32_t index = 2 * (b & 15u) + 1;
        usesEnv[c] = b & 16 ? 1u : 0u;
        dcMask[c] = usesEnv[c] ? 0u : ~0u;
        fixedAmp[c] = uint32_t(levels[index]);
        amp[c] = usesEnv[c] ? envAmp : fixedAmp[c];
        dcTarget[c] = uint32_t(levels[index]) >> 1;
        waveChanged = true;
    };
    auto timerTo = [&](int c, int32_t now) YM_ALWAYS_INLINE {
        Timer& m = timer[c];
        if (m.at > now) return;
        while (m.at <= now) {
            m.counter = m.counter + timerUnitsPerTick * uint32_t(m.at - m.base) - m.step;
            m.base = m.at;
            if (++m.position >= m.length) {
                if (!m.loops) {
                    m.active = false;
                    m.at = never;
                    setVolume(c, 0);
                    return;
                }
                m.position = 0;
            }
            m.at = m.base + int32_t((m.step - m.counter + timerUnitsPerTick - 1) / timerUnitsPerTick);
        }
        setVolume(c, m.muted ? 0 : m.values[m.position]);
    };

    auto waveTo = [&](int c, int32_t now) YM_ALWAYS_INLINE {
        Wave& v = wave[c];
        if (v.at > now) return;
        const int32_t steps = now - v.at < v.every ? 1 : (now - v.at) / v.every + 1;
        v.at += steps * v.every;
        v.position = uint8_t(v.position + uint32_t(steps));
        const WavePlayer& w = channels[c].wavePlayer;
        const uint8_t sample = w.waveData ? w.waveData[v.position & 15] : 0;
        setVolume(c, waveScaleTable[channels[c].channelVolume & 15][sample & 15]);
    };

    // Bring the counters whose event is due by tick `now` up to date.
    auto toneTo = [](Tone& t, int32_t now) YM_ALWAYS_INLINE {
        if (t.at > now) return;
        t.level ^= t.mask;
        t.at += t.half;
        if (t.at <= now) [[unlikely]] {  // a half period shorter than the ticks advanced
            const int32_t more = (now - t.at) / t.half + 1;
            if (more & 1) t.level ^= t.mask;
            t.at += more * t.half;
        }
    };
    auto envelopeTo = [&](int32_t now) YM_ALWAYS_INLINE {
        if (envAt > now) return;
        int32_t steps = now - envAt < envStep ? 1 : (now - envAt) / envStep + 1;
        envAt += steps * envStep;
        if (steps > 2 * envelopeCycleMax) steps -= (steps - envelopeCycleMax) / envCycle() * envCycle();
        for (; steps > 0; --steps) {
            int e = *cursor;
            if (e == kLoop) {
                cursor = envelopeStart;
                e = *cursor;
            } else if (e == kHold) {
                ++cursor;
                e = *cursor;
                held = true;
            }
            ++cursor;
            envLevel = uint32_t(e);
            if (held) {
                envAt = never;
                break;
            }
        }
        envAmp = uint32_t(levels[envLevel & 31]);
        for (int c = 0; c < 3; ++c) amp[c] = usesEnv[c] ? envAmp : amp[c];
    };
    auto noiseTo = [&](int32_t now) YM_ALWAYS_INLINE {
        // Step by step until one of the regular walks below applies (a
        // countdown restarted by R6 takes a step or two to settle), then in one go.
        while (noiseAt <= now) {
            if (h0 == holdReload) {
                if (noiseSteady && noiseInterval == noiseS && d0 == noiseS - holdReload) {
                    // The countdown runs out on the step itself: every step comes
                    // noiseStep ticks after the one before.
                    const int32_t steps = now - noiseAt < noiseS ? 1 : (now - noiseAt) / noiseS + 1;
                    position = (position + uint32_t(steps)) & (noiseTableSize - 1);
                    noiseAt += steps * noiseS;
                    return;
                }
                if (!noiseSteady && d0 <= 0 && noiseInterval == holdReload + 1) {
                    // A step shorter than the hold: one step per hold time, the
                    // countdown falling further behind each time.
                    const int32_t steps = (now - noiseAt) / noiseInterval + 1;
                    position = (position + uint32_t(steps)) & (noiseTableSize - 1);
                    d0 = int32_t(uint32_t(d0) - uint32_t(steps) * uint32_t(noiseInterval - noiseS));
                    noiseAt += steps * noiseInterval;
                    return;
                }
            }
            position = (position + 1) & (noiseTableSize - 1);
            d0 = d0 - noiseInterval + noiseS;
            h0 = holdReload;
            noiseInterval = (d0 > 1 ? d0 : 1) + holdReload;
            noiseAt += noiseInterval;
        }
    };

    // Only counters whose events can change a sub-sample bound a run of
    // identical sub-samples: a tone that is enabled on an audible channel,
    // the envelope when a channel follows it, the noise when an audible
    // channel takes it. The others catch up at the end.
    bool toneHeard[3], noiseHeard = false, envHeard = false;
    auto whatIsHeard = [&] {
        noiseHeard = envHeard = false;
        for (int c = 0; c < 3; ++c) {
            const bool audible = usesEnv[c] || fixedAmp[c] != 0;
            toneHeard[c] = audible && tone[c].mask != 0;
            noiseHeard |= audible && noiseOff[c] == 0;
            envHeard |= usesEnv[c] != 0;
        }
    };
    whatIsHeard();
    // The next event but the noise's: the noise, when heard, steps as often
    // as every sample, and those events need only the noise moved on.
    auto slowHorizonNow = [&]() YM_ALWAYS_INLINE {
        const int32_t t0 = toneHeard[0] ? tone[0].at : never;
        const int32_t t1 = toneHeard[1] ? tone[1].at : never;
        const int32_t t2 = toneHeard[2] ? tone[2].at : never;
        const int32_t e = envHeard ? envAt : never;
        const int32_t a = t0 < t1 ? t0 : t1;
        const int32_t b = t2 < e ? t2 : e;
        const int32_t m = a < b ? a : b;
        if (!wavesOn && !timersOn) return m;
        const int32_t w0 = wave[0].at < wave[1].at ? wave[0].at : wave[1].at;
        const int32_t w = w0 < wave[2].at ? w0 : wave[2].at;
        const int32_t h = m < w ? m : w;
        if (!timersOn) return h;
        const int32_t x0 = timer[0].at < timer[1].at ? timer[0].at : timer[1].at;
        const int32_t x = x0 < timer[2].at ? x0 : timer[2].at;
        return h < x ? h : x;
    };
    auto withNoise = [&](int32_t slow) YM_ALWAYS_INLINE {
        const int32_t n = noiseHeard ? noiseAt : never;
        return slow < n ? slow : n;
    };

    // What each channel gives before its DC correction, the correction, and
    // (oversampling) their difference; the correction changes only while a
    // DC offset still slews towards its target.
    Lanes level{}, dcTerm{};
    SignedLanes x{};
    int32_t levelSum = 0, dcSum = 0;
    // Stereo without oversampling: each side's weighted levels and DC terms
    // apart, as the sums change less often than samples are taken. A side's
    // weights sum to 3 x stereoWeightOne and a term lies in -5274..10547, so
    // the sums stay within 32 bits.
    const std::array<std::array<int32_t, 3>, 2> weight = stereoWeights_;
    int32_t levelSide[2] = {0, 0}, dcSide[2] = {0, 0};
    // Each channel's amplitude and tone level, the part of its level that
    // only the slow events change. A noise word is all ones or all zeros, so
    // without oversampling the mix is the noise-free channels' sum plus,
    // when the noise is up, the others'.
    uint32_t toned[3];
    uint32_t tonedQuiet = 0, tonedNoisy = 0;
    int32_t sideQuiet[2] = {0, 0}, sideNoisy[2] = {0, 0};
    auto toneLevels = [&]() YM_ALWAYS_INLINE {
        for (int c = 0; c < 3; ++c) toned[c] = amp[c] & tone[c].level;
        if constexpr (K == 0 && !Stereo) {
            tonedQuiet = (toned[0] & noiseOff[0]) + (toned[1] & noiseOff[1]) + (toned[2] & noiseOff[2]);
            tonedNoisy = (toned[0] & ~noiseOff[0]) + (toned[1] & ~noiseOff[1]) + (toned[2] & ~noiseOff[2]);
        } else if constexpr (K == 0) {
            for (int side = 0; side < 2; ++side) {
                sideQuiet[side] = weight[side][0] * int32_t(toned[0] & noiseOff[0]) + weight[side][1] * int32_t(toned[1] & noiseOff[1]) +
                                  weight[side][2] * int32_t(toned[2] & noiseOff[2]);
                sideNoisy[side] = weight[side][0] * int32_t(toned[0] & ~noiseOff[0]) +
                                  weight[side][1] * int32_t(toned[1] & ~noiseOff[1]) + weight[side][2] * int32_t(toned[2] & ~noiseOff[2]);
            }
        }
    };
    auto mixLevels = [&]() YM_ALWAYS_INLINE {
        const uint32_t noiseWord = noiseTable[position];
        if constexpr (K == 0 && !Stereo) {
            levelSum = int32_t(tonedQuiet + (tonedNoisy & noiseWord));
        } else if constexpr (K == 0) {
            for (int side = 0; side < 2; ++side) levelSide[side] = sideQuiet[side] + (sideNoisy[side] & int32_t(noiseWord));
        } else {
            uint32_t l[3];
            for (int c = 0; c < 3; ++c) l[c] = toned[c] & (noiseWord | noiseOff[c]);
            level = Lanes{l[0], l[1], l[2], 0};  // built in registers, not through memory
            x = SignedLanes(level - dcTerm);
        }
    };
    auto dcTerms = [&]() YM_ALWAYS_INLINE {
        dcTerm = (((dc >> 1) & dcHalved) | (dc & ~dcHalved)) & dcMask;
        if constexpr (K == 0 && !Stereo) {
            dcSum = int32_t(dcTerm[0] + dcTerm[1] + dcTerm[2]);
        } else if constexpr (K == 0) {
            for (int side = 0; side < 2; ++side)
                dcSide[side] = weight[side][0] * int32_t(dcTerm[0]) + weight[side][1] * int32_t(dcTerm[1]) +
                               weight[side][2] * int32_t(dcTerm[2]);
        } else {
            x = SignedLanes(level - dcTerm);
        }
    };
    // Each moving offset steps by its direction for the next dcUntil output
    // samples, until the nearest one arrives.
    Lanes dcDir{};
    uint32_t dcUntil = 0;
    bool dcMoving = false;
    auto dcDirections = [&] {
        dcUntil = 0xFFFFFFFFu;
        dcMoving = false;
        for (int c = 0; c < 3; ++c) {
            dcDir[c] = dc[c] < dcTarget[c] ? 1u : (dc[c] > dcTarget[c] ? ~0u : 0u);
            if (dcDir[c] != 0) {
                dcMoving = true;
                dcUntil = std::min(dcUntil, dc[c] < dcTarget[c] ? dcTarget[c] - dc[c] : dc[c] - dcTarget[c]);
            }
        }
    };
    dcDirections();
    toneLevels();
    mixLevels();
    dcTerms();
    int32_t slowHorizon = slowHorizonNow();
    int32_t horizon = withNoise(slowHorizon);

    int32_t now = 0;  // ticks run
    // Ticks until the next sub-sample, and what the accumulator gains over
    // them (its step less the countdown). After a sub-sample the accumulator
    // lies in (step - down, step], so the next one comes after stepTicks or
    // stepTicks + 1 ticks: two fixed gains, picked without a multiply.
    int32_t next = acc > down ? (acc + down - 1) / down : 1;
    int32_t gain = step - next * down;
    const int32_t threshold = stepTicks * down;
    const int32_t gainShort = step - threshold, gainLong = step - threshold - down;
    // Without oversampling, the samples before the next event (and before
    // the budget, the frame's last sample and a DC offset's arrival) come
    // in one go: sample j of them (from 1) falls on tick
    // ceil((acc + (j - 1) x step) / down), and each is the mix with the DC
    // offsets moved on j - 1 times.
    // Only worth a look after an event or a change of the DC directions:
    // otherwise the limits only come nearer.
    bool bulkChance = true;
    auto bulkSamples = [&]() YM_ALWAYS_INLINE {
        bulkChance = false;
        if (acc <= 0) return;
        if constexpr (K > 0) {
            // With oversampling: group by group, each group's remaining
            // sub-samples summed at once (the tick of the last from the
            // accumulator), then its output sample as below.
            // (A counter left from more oversampling wraps in the plain step first.)
            if (step <= down || sub >= (1u << K)) return;
            bool moved = false;
            while (count + 1 < wanted) {
                const int32_t r = int32_t((1u << K) - sub);
                const int32_t lastTick = std::min(horizon - 1, int32_t(budget)) - now;
                const int32_t at = (acc + (r - 1) * step + down - 1) / down;
                if (at > lastTick) break;
                now += at;
                acc += r * step - at * down;
                sums += x * r;
                sub = 0;
                const SignedLanes shifted = sums >> K;
                sums = SignedLanes{};
                if constexpr (Stereo) putStereo(out, count++, shifted[0], shifted[1], shifted[2]);
                else out[count++] = int16_t(uint16_t(uint32_t(shifted[0] + shifted[1] + shifted[2])));
                if (dcMoving) {
                    dc += dcDir;
                    if (--dcUntil == 0) dcDirections();
                    dcTerms();
                }
                moved = true;
            }
            if (moved) {
                const bool longer = acc > threshold;
                next = stepTicks + (longer ? 1 : 0);
                gain = longer ? gainLong : gainShort;
            }
            return;
        }
        const int32_t lastTick = std::min(horizon - now - 1, int32_t(budget) - now);
        // Two samples at least, or the plain steps are cheaper.
        if (lastTick <= 2 * stepTicks || int64_t(lastTick) * down < acc) return;
        int64_t m = (int64_t(lastTick) * down - acc) / step + 1;
        m = std::min<int64_t>(m, int64_t(wanted) - int64_t(count) - 1);
        if (dcMoving) m = std::min<int64_t>(m, int64_t(dcUntil) - 1);
        if (m < 2) return;
        const uint32_t n = uint32_t(m);
        if (!dcMoving) {
            if constexpr (Stereo) {
                int16_t side[2];
                for (int k = 0; k < 2; ++k)
                    side[k] = int16_t(uint16_t(uint32_t((levelSide[k] - dcSide[k] + stereoWeightOne / 2) >> stereoWeightShift)));
                for (uint32_t j = 0; j < n; ++j) {
                    out[2 * (count + j)] = side[0];
                    out[2 * (count + j) + 1] = side[1];
                }
            } else {
                const int16_t v = int16_t(uint16_t(uint32_t(levelSum - dcSum)));
                for (uint32_t j = 0; j < n; ++j) out[count + j] = v;
            }
        } else {
            // Per channel: offset, direction, halving shift and mask.
            uint32_t d[3], dir[3], shift[3], mask[3];
            for (int c = 0; c < 3; ++c) {
                d[c] = dc[c];
                dir[c] = dcDir[c];
                shift[c] = dcHalved[c] ? 1u : 0u;
                mask[c] = dcMask[c];
            }
            for (uint32_t j = 0; j < n; ++j) {
                const int32_t t0 = int32_t((d[0] >> shift[0]) & mask[0]);
                const int32_t t1 = int32_t((d[1] >> shift[1]) & mask[1]);
                const int32_t t2 = int32_t((d[2] >> shift[2]) & mask[2]);
                if constexpr (Stereo) {
                    for (int k = 0; k < 2; ++k) {
                        const int32_t dk = weight[k][0] * t0 + weight[k][1] * t1 + weight[k][2] * t2;
                        out[2 * (count + j) + uint32_t(k)] =
                            int16_t(uint16_t(uint32_t((levelSide[k] - dk + stereoWeightOne / 2) >> stereoWeightShift)));
                    }
                } else {
                    out[count + j] = int16_t(uint16_t(uint32_t(levelSum - (t0 + t1 + t2))));
                }
                for (int c = 0; c < 3; ++c) d[c] += dir[c];
            }
            dc += dcDir * n;
            dcUntil -= n;
            dcTerms();
        }
        count += n;
        const int32_t lastAt = int32_t((int64_t(acc) + int64_t(n - 1) * step + down - 1) / down);
        now += lastAt;
        acc = int32_t(int64_t(acc) + int64_t(n) * step - int64_t(lastAt) * down);
        const bool longer = acc > threshold;
        next = stepTicks + (longer ? 1 : 0);
        gain = longer ? gainLong : gainShort;
        if (next < 1) [[unlikely]] {
            next = 1;
            gain = step - down;
        }
    };
    // Without oversampling and without wave players or timers, the
    // channels go one at a time: the sample ticks of the run first, then
    // each channel's part of every sample (its level changing only at its
    // own tone, envelope and noise steps, its DC term slewing on its own),
    // then the sum or the two weighted sides. An event then costs only the
    // channel that sees it. The counters are brought to the run's end below
    // from where they were, as the tick-by-sample loop leaves them.
    // The accumulator is above 0 between sub-samples (not before the first
    // after a reset): sample i of the run (from 0) then falls on tick
    // ceil((acc + i x step) / down), which the samples below are placed by.
    bool channelwise = false;
    if constexpr (K == 0) channelwise = !wavesOn && !timersOn && acc > 0;
    else channelwise = !wavesOn && !timersOn && acc > 0 && step >= down && sub < (1u << K);
    if (channelwise) {
        // The envelope's amplitude and the noise word at each of `points` samples
        // (or sub-samples), walked once for the channels that follow them, then
        // put back for the walk to the run's end below.
        auto walkShared = [&](uint32_t points, auto tickOf, auto indexOf) YM_ALWAYS_INLINE {
            bool anyEnv = false, anyNoise = false;
            for (int c = 0; c < 3; ++c) {
                anyEnv |= usesEnv[c] != 0;
                anyNoise |= (usesEnv[c] != 0 || fixedAmp[c] != 0) && noiseOff[c] == 0;
            }
            if (anyEnv) {
                const int32_t envAtSaved = envAt;
                const bool heldSaved = held;
                const int8_t* const cursorSaved = cursor;
                const uint32_t envLevelSaved = envLevel, envAmpSaved = envAmp;
                const uint32_t ampSaved[3] = {amp[0], amp[1], amp[2]};
                for (uint32_t j = 0;;) {
                    const uint32_t e = indexOf(envAt);
                    const Lanes four = Lanes{} + envAmp;
                    for (uint32_t k = j; k < e; k += 4) __builtin_memcpy(runEnvelope + k, &four, sizeof four);
                    if ((j = e) >= points) break;
                    envelopeTo(tickOf(j));
                }
                envAt = envAtSaved;
                held = heldSaved;
                cursor = cursorSaved;
                envLevel = envLevelSaved;
                envAmp = envAmpSaved;
                for (int k = 0; k < 3; ++k) amp[k] = ampSaved[k];
            }
            if (anyNoise) {
                const int32_t d0Saved = d0, h0Saved = h0, intervalSaved = noiseInterval, noiseAtSaved = noiseAt;
                const uint32_t positionSaved = position;
                for (uint32_t j = 0;;) {
                    const uint32_t e = indexOf(noiseAt);
                    const Lanes four = Lanes{} + noiseTable[position];
                    for (uint32_t k = j; k < e; k += 4) __builtin_memcpy(runNoise + k, &four, sizeof four);
                    if ((j = e) >= points) break;
                    noiseTo(tickOf(j));
                }
                d0 = d0Saved;
                h0 = h0Saved;
                noiseInterval = intervalSaved;
                noiseAt = noiseAtSaved;
                position = positionSaved;
            }
        };
        if constexpr (K == 0) {
            const uint32_t acc0 = uint32_t(acc), ustep = uint32_t(step), udown = uint32_t(down);
            const int64_t span = int64_t(budget) * down - acc;  // samples on or before the budget's tick: span / step + 1
            const uint32_t room = wanted - count;
            const uint32_t n = span < 0 ? 0u : uint32_t(std::min<int64_t>(room, span / step + 1));
            const RunSampleTicks ticks{acc0, ustep, udown, n};
            auto tickOf = [&](uint32_t i) YM_ALWAYS_INLINE { return ticks.tickOf(i); };
            auto indexOf = [&](int32_t at) YM_ALWAYS_INLINE { return ticks.indexOf(at); };
            const int32_t lastTick = ticks.lastTick;
            if (n == room) {
                now = lastTick;
            } else {
                now = int32_t(budget);  // the budget ends the run between samples
            }
            acc = int32_t(acc0 + n * ustep - uint32_t(now) * udown);
            // Writes go four at a time from a span's start: what runs past its
            // end is written again by the next span (the arrays have room past n).
            walkShared(n, tickOf, indexOf);
            for (int c = 0; c < 3; ++c) {
                int32_t* const v = runTerms + c * int32_t(termStride);
                const bool envOn = usesEnv[c] != 0;
                // The DC offset moves one unit per sample towards its target; a
                // channel on the envelope has none to take off. Its final value
                // goes into every sample, the moving part is put right after.
                uint32_t d = dc[c];
                const uint32_t target = dcTarget[c];
                const uint32_t dir = d < target ? 1u : ~0u;
                const uint32_t moves = std::min(d < target ? target - d : d - target, n);
                const uint32_t shift = dcHalved[c] ? 1u : 0u;
                const uint32_t dEnd = d + dir * moves;
                const int32_t settled = envOn ? 0 : int32_t(dEnd >> shift);
                const uint32_t fixed = fixedAmp[c];
                if (!envOn && fixed == 0) {
                    const SignedLanes quiet = SignedLanes{} - settled;
                    for (uint32_t j = 0; j < n; j += 4) __builtin_memcpy(v + j, &quiet, sizeof quiet);
                } else {
                    // Spans between the channel's tone flips: while the tone is
                    // low, or the channel has neither envelope nor noise, one value.
                    Tone t = tone[c];
                    const bool toneOn = t.mask != 0, noiseOn = noiseOff[c] == 0;
                    const Lanes fixedLanes = Lanes{} + fixed, ones = ~Lanes{};
                    for (uint32_t j = 0;;) {
                        const uint32_t e = toneOn ? indexOf(t.at) : n;
                        if (t.level == 0 || (!envOn && !noiseOn)) {
                            const SignedLanes four = SignedLanes{} + (int32_t(fixed & t.level) - settled);
                            for (uint32_t k = j; k < e; k += 4) __builtin_memcpy(v + k, &four, sizeof four);
                        } else {
                            for (uint32_t k = j; k < e; k += 4) {
                                Lanes a = fixedLanes, z = ones;
                                if (envOn) __builtin_memcpy(&a, runEnvelope + k, sizeof a);
                                if (noiseOn) __builtin_memcpy(&z, runNoise + k, sizeof z);
                                const SignedLanes w = SignedLanes(a & z) - settled;
                                __builtin_memcpy(v + k, &w, sizeof w);
                            }
                        }
                        if ((j = e) >= n) break;
                        toneTo(t, tickOf(j));
                    }
                }
                if (!envOn && moves > 0) {
                    // Four samples a step: lane k holds the offset of sample j + k.
                    Lanes lanes = Lanes{d, d + dir, d + 2 * dir, d + 3 * dir};
                    const Lanes by = Lanes{} + 4 * dir;
                    uint32_t j = 0;
                    for (; j + 4 <= moves; j += 4, lanes += by) {
                        SignedLanes w;
                        __builtin_memcpy(&w, v + j, sizeof w);
                        w += settled - SignedLanes(lanes >> shift);
                        __builtin_memcpy(v + j, &w, sizeof w);
                    }
                    for (d += j * dir; j < moves; ++j, d += dir) v[j] += settled - int32_t(d >> shift);
                }
                dc[c] = dEnd;
            }
            const int32_t* const v0 = runTerms;
            const int32_t* const v1 = runTerms + termStride;
            const int32_t* const v2 = runTerms + 2 * termStride;
            // Four samples at a time (the terms' arrays have room past n).
            typedef int16_t Shorts __attribute__((vector_size(8)));
            if constexpr (Stereo) {
                int16_t* const o = out + 2 * count;
                const int32_t half = stereoWeightOne / 2;
                const SignedLanes w00 = SignedLanes{} + weight[0][0], w01 = SignedLanes{} + weight[0][1], w02 = SignedLanes{} + weight[0][2];
                const SignedLanes w10 = SignedLanes{} + weight[1][0], w11 = SignedLanes{} + weight[1][1], w12 = SignedLanes{} + weight[1][2];
                uint32_t j = 0;
#if defined(__SSE2__)
                {
                    // SSE2 has no 32-bit multiply of its own: the terms fit 16
                    // bits, so each weight goes in as its high and low bytes
                    // through the 16-bit multiply-adds, with the rounding half
                    // (128 << 8) riding on a constant one beside the third term.
                    // The sum is the same 32-bit value as the plain products'.
                    const auto pairOf = [](int32_t lowHalf, int32_t highHalf) {
                        return _mm_set1_epi32(int32_t(uint32_t(uint16_t(lowHalf)) | (uint32_t(uint16_t(highHalf)) << 16)));
                    };
                    __m128i byLow[2][2], byHigh[2][2];
                    for (int side = 0; side < 2; ++side) {
                        const auto& w = weight[side];
                        byLow[side][0] = pairOf(w[0] & 0xFF, w[1] & 0xFF);
                        byLow[side][1] = pairOf(w[2] & 0xFF, 0);
                        byHigh[side][0] = pairOf(w[0] >> 8, w[1] >> 8);
                        byHigh[side][1] = pairOf(w[2] >> 8, half >> 8);
                    }
                    const __m128i ones = _mm_set1_epi16(1), lowHalves = _mm_set1_epi32(0xFFFF);
                    const auto load = [](const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
                    const auto sideOf = [&](int side, __m128i ab, __m128i e1) YM_ALWAYS_INLINE {
                        const __m128i low = _mm_add_epi32(_mm_madd_epi16(ab, byLow[side][0]), _mm_madd_epi16(e1, byLow[side][1]));
                        const __m128i high = _mm_add_epi32(_mm_madd_epi16(ab, byHigh[side][0]), _mm_madd_epi16(e1, byHigh[side][1]));
                        return _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(high, 8), low), stereoWeightShift);
                    };
                    const auto store = [&](uint32_t at, __m128i ab, __m128i e1) YM_ALWAYS_INLINE {
                        const __m128i frames = _mm_or_si128(_mm_and_si128(sideOf(0, ab, e1), lowHalves), _mm_slli_epi32(sideOf(1, ab, e1), 16));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * at), frames);
                    };
                    for (; j + 8 <= n; j += 8) {
                        const __m128i a = _mm_packs_epi32(load(v0 + j), load(v0 + j + 4));
                        const __m128i b = _mm_packs_epi32(load(v1 + j), load(v1 + j + 4));
                        const __m128i e = _mm_packs_epi32(load(v2 + j), load(v2 + j + 4));
                        store(j, _mm_unpacklo_epi16(a, b), _mm_unpacklo_epi16(e, ones));
                        store(j + 4, _mm_unpackhi_epi16(a, b), _mm_unpackhi_epi16(e, ones));
                    }
                }
#endif
                for (; j + 4 <= n; j += 4) {
                    SignedLanes a, b, e;
                    __builtin_memcpy(&a, v0 + j, sizeof a);
                    __builtin_memcpy(&b, v1 + j, sizeof b);
                    __builtin_memcpy(&e, v2 + j, sizeof e);
                    const SignedLanes left = (w00 * a + w01 * b + w02 * e + half) >> stereoWeightShift;
                    const SignedLanes right = (w10 * a + w11 * b + w12 * e + half) >> stereoWeightShift;
                    // A frame's two samples as one little-endian 32-bit word: the
                    // low halves taken as they are, so values wrap as elsewhere.
                    const SignedLanes frames = (left & 0xFFFF) | (right << 16);
                    __builtin_memcpy(o + 2 * j, &frames, sizeof frames);
                }
                for (; j < n; ++j)
                    for (int side = 0; side < 2; ++side)
                        o[2 * j + uint32_t(side)] = int16_t(uint16_t(uint32_t(
                            (weight[side][0] * v0[j] + weight[side][1] * v1[j] + weight[side][2] * v2[j] + half) >> stereoWeightShift)));
            } else {
                int16_t* const o = out + count;
                uint32_t j = 0;
                for (; j + 4 <= n; j += 4) {
                    SignedLanes a, b, e;
                    __builtin_memcpy(&a, v0 + j, sizeof a);
                    __builtin_memcpy(&b, v1 + j, sizeof b);
                    __builtin_memcpy(&e, v2 + j, sizeof e);
                    const Shorts sum = __builtin_convertvector(a + b + e, Shorts);
                    __builtin_memcpy(o + j, &sum, sizeof sum);
                }
                for (; j < n; ++j) o[j] = int16_t(uint16_t(uint32_t(v0[j] + v1[j] + v2[j])));
            }
            count += n;
        } else {
            // With oversampling the same for the sub-samples, then each
            // channel's sub-samples summed a group at a time, less its DC term
            // (one per output sample), and shifted as the plain loop does.
            constexpr uint32_t group = 1u << K;
            // Sub-samples a run may hold (with those of the open group).
            constexpr uint32_t runCapacity = uint32_t(termStride) - 4;
            const uint32_t sub0 = sub;
            const uint32_t acc0 = uint32_t(acc), ustep = uint32_t(step), udown = uint32_t(down);
            // Sub-samples up to the one that fills the frame, within the
            // budget and the scratch arrays (the run ends after the last one).
            const int64_t span = int64_t(budget) * down - acc;
            uint64_t fit = span < 0 ? 0u : uint64_t(span / step + 1);
            bool cut = false;
            const uint64_t need = uint64_t(wanted - count) * group - sub0;
            if (fit >= need) {
                fit = need;
                cut = true;
            }
            if (fit >= runCapacity - sub0) {
                fit = runCapacity - sub0;
                cut = true;
            }
            const uint32_t m = uint32_t(fit);
            const RunSampleTicks ticks{acc0, ustep, udown, m};
            auto tickOf = [&](uint32_t i) YM_ALWAYS_INLINE { return ticks.tickOf(i); };
            auto indexOf = [&](int32_t at) YM_ALWAYS_INLINE { return ticks.indexOf(at); };
            const int32_t lastTick = ticks.lastTick;
            now = cut ? lastTick : int32_t(budget);
            acc = int32_t(acc0 + m * ustep - uint32_t(now) * udown);
            walkShared(m, tickOf, indexOf);
            const uint32_t outs = (sub0 + m) / group;  // output samples the run completes
            for (int c = 0; c < 3; ++c) {
                // The channel's level at each sub-sample, after sub0 zeros
                // that stand for the group's sub-samples already summed.
                int32_t* const base = runTerms + c * int32_t(termStride);
                for (uint32_t k = 0; k < sub0; ++k) base[k] = 0;
                int32_t* const v = base + sub0;
                const bool envOn = usesEnv[c] != 0;
                const uint32_t fixed = fixedAmp[c];
                const bool silent = !envOn && fixed == 0;  // its sums are its DC terms alone
                if (!silent) {
                    Tone t = tone[c];
                    const bool toneOn = t.mask != 0, noiseOn = noiseOff[c] == 0;
                    const Lanes fixedLanes = Lanes{} + fixed, ones = ~Lanes{};
                    for (uint32_t j = 0;;) {
                        const uint32_t e = toneOn ? indexOf(t.at) : m;
                        if (t.level == 0 || (!envOn && !noiseOn)) {
                            const SignedLanes four = SignedLanes{} + int32_t(fixed & t.level);
                            for (uint32_t k = j; k < e; k += 4) __builtin_memcpy(v + k, &four, sizeof four);
                        } else {
                            for (uint32_t k = j; k < e; k += 4) {
                                Lanes a = fixedLanes, z = ones;
                                if (envOn) __builtin_memcpy(&a, runEnvelope + k, sizeof a);
                                if (noiseOn) __builtin_memcpy(&z, runNoise + k, sizeof z);
                                const Lanes w = a & z;
                                __builtin_memcpy(v + k, &w, sizeof w);
                            }
                        }
                        if ((j = e) >= m) break;
                        toneTo(t, tickOf(j));
                    }
                }
                // Group j's sum goes to index j, in place (never past the group's
                // start); four groups of eight at a time.
                if (silent) {
                    for (uint32_t j = 0; j < outs; ++j) base[j] = 0;
                } else {
                    uint32_t j = 0;
                    if constexpr (group == 8) {
                        for (; j + 4 <= outs; j += 4) {
                            SignedLanes p[4];
                            for (uint32_t g = 0; g < 4; ++g) {
                                SignedLanes low, high;
                                __builtin_memcpy(&low, base + (j + g) * 8, sizeof low);
                                __builtin_memcpy(&high, base + (j + g) * 8 + 4, sizeof high);
                                p[g] = low + high;
                            }
                            const SignedLanes u0 = __builtin_shufflevector(p[0], p[1], 0, 4, 1, 5) + __builtin_shufflevector(p[0], p[1], 2, 6, 3, 7);
                            const SignedLanes u1 = __builtin_shufflevector(p[2], p[3], 0, 4, 1, 5) + __builtin_shufflevector(p[2], p[3], 2, 6, 3, 7);
                            const SignedLanes r = __builtin_shufflevector(u0, u1, 0, 1, 4, 5) + __builtin_shufflevector(u0, u1, 2, 3, 6, 7);
                            __builtin_memcpy(base + j, &r, sizeof r);
                        }
                    }
                    for (; j < outs; ++j) {
                        int32_t sum = 0;
                        for (uint32_t q = 0; q < group; ++q) sum += base[j * group + q];
                        base[j] = sum;
                    }
                }
                // Less the DC term of each output sample, shifted: the first
                // group with the sum carried in, then while the offset moves,
                // then at its settled value.
                uint32_t d = dc[c];
                const uint32_t target = dcTarget[c];
                const uint32_t dir = d < target ? 1u : ~0u;
                const uint32_t shift = dcHalved[c] ? 1u : 0u;
                uint32_t left = d < target ? target - d : d - target;
                auto termOf = [&](uint32_t at) YM_ALWAYS_INLINE { return envOn ? 0 : int32_t(at >> shift); };
                uint32_t j = 0;
                for (; j < outs && (j == 0 || left > 0); ++j) {
                    const int32_t carried = j == 0 ? sums[c] : 0;
                    const int32_t fresh = int32_t(j == 0 ? group - sub0 : group);  // this run's sub-samples in the group
                    base[j] = (base[j] + carried - fresh * termOf(d)) >> K;
                    if (left > 0) {
                        d += dir;
                        --left;
                    }
                }
                const int32_t settledTerm = int32_t(group) * termOf(d);
                for (; j + 4 <= outs; j += 4) {
                    SignedLanes w;
                    __builtin_memcpy(&w, base + j, sizeof w);
                    w = (w - settledTerm) >> K;
                    __builtin_memcpy(base + j, &w, sizeof w);
                }
                for (; j < outs; ++j) base[j] = (base[j] - settledTerm) >> K;
                int32_t carry = outs == 0 ? sums[c] : 0;
                // The group still open at the run's end keeps its sum.
                const uint32_t from = outs * group, to = sub0 + m;
                if (!silent)
                    for (uint32_t k = from; k < to; ++k) carry += base[k];
                const uint32_t taken = outs == 0 ? m : to - from;
                sums[c] = carry - int32_t(taken) * termOf(d);
                dc[c] = d;
            }
            const int32_t* const v0 = runTerms;
            const int32_t* const v1 = runTerms + termStride;
            const int32_t* const v2 = runTerms + 2 * termStride;
            for (uint32_t j = 0; j < outs; ++j) {
                if constexpr (Stereo) putStereo(out, count + j, v0[j], v1[j], v2[j]);
                else out[count + j] = int16_t(uint16_t(uint32_t(v0[j] + v1[j] + v2[j])));
            }
            count += outs;
            sub = (sub0 + m) & (group - 1);
        }
    } else {
        for (;;) {
            if (bulkChance) bulkSamples();
            if (uint32_t(next) > budget - uint32_t(now)) {
                const int32_t rest = int32_t(budget) - now;
                acc -= rest * down;
                now += rest;  // the run ends without a sub-sample
                break;
            }
            acc += gain;
            now += next;
            if (now >= horizon) {
                if (now >= slowHorizon) {
                    if (wavesOn)
                        for (int c = 0; c < 3; ++c) waveTo(c, now);
                    if (timersOn)
                        for (int c = 0; c < 3; ++c) timerTo(c, now);
                    if (waveChanged) [[unlikely]] {
                        waveChanged = false;
                        whatIsHeard();
                        dcDirections();
                        dcTerms();
                    }
                    for (Tone& t : tone) toneTo(t, now);
                    envelopeTo(now);
                    slowHorizon = slowHorizonNow();
                    toneLevels();
                }
                noiseTo(now);
                horizon = withNoise(slowHorizon);
                mixLevels();
                bulkChance = true;
            }

            int32_t value = 0;
            SignedLanes terms{};  // stereo: the channels' parts of the sample
            if constexpr (K == 0) {
                if constexpr (!Stereo) value = levelSum - dcSum;
            } else {
                sums += x;
                sub = (sub + 1) & ((1u << K) - 1);
                if (sub == 0) {
                    const SignedLanes shifted = sums >> K;
                    if constexpr (Stereo) terms = shifted;
                    else value = shifted[0] + shifted[1] + shifted[2];
                    sums = SignedLanes{};
                }
            }
            if (K == 0 || sub == 0) {
                if constexpr (Stereo && K == 0) {
                    for (int side = 0; side < 2; ++side)
                        out[2 * count + uint32_t(side)] =
                            int16_t(uint16_t(uint32_t((levelSide[side] - dcSide[side] + stereoWeightOne / 2) >> stereoWeightShift)));
                    ++count;
                } else if constexpr (Stereo) {
                    putStereo(out, count++, terms[0], terms[1], terms[2]);
                } else {
                    out[count++] = int16_t(uint16_t(uint32_t(value)));
                }
                if (dcMoving) {
                    dc += dcDir;
                    if (--dcUntil == 0) {
                        dcDirections();
                        bulkChance = true;
                    }
                    dcTerms();
                }
                if (count >= wanted) break;
            }
            // A run that reached its budget ends at the check above, rest 0.
            const bool longer = acc > threshold;
            next = stepTicks + (longer ? 1 : 0);
            gain = longer ? gainLong : gainShort;
            if (next < 1) [[unlikely]] {  // a step shorter than the countdown: a sub-sample every tick
                next = 1;
                gain = step - down;
            }
        }
    }
    for (int c = 0; c < 3; ++c) waveTo(c, now);
    if (timersOn)
        for (int c = 0; c < 3; ++c) timerTo(c, now);
    for (Tone& t : tone) toneTo(t, now);
    envelopeTo(now);
    noiseTo(now);

    // Store the state back as the plain loop leaves it after `now` ticks.
    resampleAccumulator_ = acc;
    subSampleCounter_ = sub;
    frameSampleCount_ = count;
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch_[c];
        const Tone& t = tone[c];
        k.toneCounter = now < t.at0 ? k.toneCounter + uint32_t(now) : uint32_t(t.half - (t.at - now));
        k.toneLevel = t.level;
        k.dcLevel = dc[c];
        k.channelSum = sums[c];
    }
    if (!heldAtStart) {
        if (now < envAt0) envelopeCounter_ += uint32_t(now);
        else envelopeCounter_ = held ? 0u : uint32_t(envStep - (envAt - now));
    }
    envelopeHeld_ = held;
    envelopeCursor_ = cursor;
    envelopeLevel_ = envLevel;
    if (now > 0)
        for (ChipChannel& k : ch_)
            if (k.channelUsesEnvelope) k.channelLevelIndex = envelopeLevel_;
    {
        const int32_t sinceStep = noiseInterval - (noiseAt - now);
        const int32_t runsOut = d0 > 1 ? d0 : 1;
        noiseCountdown_ = d0 - sinceStep;
        noiseHoldCount_ = h0 - (sinceStep >= runsOut ? sinceStep - runsOut + 1 : 0);
        noisePosition_ = position;
    }
    // Period poll without a pending change: only its counter moves.
    {
        const int32_t first = periodPollCounter_ > 1 ? periodPollCounter_ : 1;
        if (now < first) {
            periodPollCounter_ -= now;
        } else {
            const int32_t every = periodPollInterval_ > 1 ? periodPollInterval_ : 1;
            periodPollCounter_ = periodPollInterval_ - (now - first) % every;
        }
    }
    if (scoreTicks_.load(std::memory_order_relaxed)) trackerTickCountdown_ -= now;
    if (frameClient_) frameCountdown_ -= uint32_t(now);
    if (envelopeTimerActive_) envelopeTimerCounter_ += timerUnitsPerTick * uint32_t(now);
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch_[c];
        const Wave& v = wave[c];
        TimerWave& t = k.timerWave;
        if (v.at0 == never && t.active != 1) continue;
        if (v.at0 != never) {
            WavePlayer& w = k.wavePlayer;
            w.waveTickCounter = now < v.at0 ? w.waveTickCounter + uint32_t(now) : uint32_t(v.every - (v.at - now));
            w.wavePosition = v.position;
        }
        if (t.active == 1) {
            const Timer& m = timer[c];
            t.active = m.active ? 1 : 0;
            t.position = m.position;
            t.counter = m.active ? m.counter + timerUnitsPerTick * uint32_t(now - m.base) : m.counter;
        }
        if (v.volume != chipRegisters_[regVolA + c]) {
            chipRegisters_[regVolA + c] = v.volume;
            k.volumeCache = v.volume;
            k.channelUsesEnvelope = v.volume & 16u;
            k.channelLevelIndex = 2 * (v.volume & 15u) + 1;
            k.dcTarget = uint32_t(levels[k.channelLevelIndex]) >> 1;
        }
    }
    return uint32_t(now);
}

}  // namespace ym
