#include "engine/chip.h"

#include <algorithm>
#include <random>

namespace ym {

// Output amplitude per 5-bit level: levels 0 and 1 are silent, each step above
// is about 1.5 dB louder. A 4-bit fixed volume v plays at level 2v + 1.
const std::array<int32_t, 32> levelTable = {
    0,    0,    35,   48,   64,   82,   105,  131,  162,  199,  244,  296,  359,  433,  522,  627,
    752,  901,  1078, 1288, 1538, 1836, 2190, 2611, 3111, 3707, 4414, 5256, 6257, 7448, 8863, 10547};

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
    {44100, 882, 3, "44100 Hz"},
    {48000, 960, 2, "48000 Hz"},
    {88200, 1764, 2, "88200 Hz"},
    {96000, 1920, 1, "96000 Hz"},
    {132300, 2646, 1, "132300 Hz"},
    {192000, 3840, 0, "192000 Hz"},
}};

const std::array<ClockModeInfo, 3> clockModes = {{
    {2005311, "Atari ST!.   "},
    {1000000, "Amstrad!  "},
    {1773400, "Spectrum!"},
}};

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

constexpr int32_t noiseHoldReloadFor(int index) { return (1 << index) - 1; }  // 0, 1, 3, 7

}  // namespace

const int8_t* Chip::envelopeShape(int shape) { return envelopeShapes.shapes[shape & 15]; }

Chip::Chip() {
    envelopeStart = envelopeCursor = envelopeShape(0);
    applyOutputSettings();
}

// ---------------------------------------------------------------- bus side

void Chip::writeSelected(uint8_t value) {
    const int r = selectedRegister;
    chipRegisters[r] = value;
    switch (r) {
        case regNoise: {
            uint32_t n = value & 31u;
            if (n == 0) n = 1;
            noiseStep = uint32_t((uint64_t(referenceClock) * 16) / ((chipClock / n) + 4));
            noiseCountdown = -1;  // step at the next tick
            break;
        }
        case regMixer:
            for (int c = 0; c < 3; ++c) {
                ChipChannel& k = ch[c];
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
        case regEnvHi: {
            uint32_t p = chipRegisters[regEnvLo] + 256u * chipRegisters[regEnvHi];
            if (p == 0) p = 1;
            // The clock is divided by 256 before the period, so every period
            // above chipClock / 256 gives the slowest envelope.
            uint32_t t = (chipClock >> 8) / p;
            if (t == 0) t = 1;
            envelopeStep = (referenceClock / t) >> 5;
            break;
        }
        case regEnvShape:
            envelopeStart = envelopeShape(value & 15);
            restartEnvelope();
            envelopeHeld = false;
            break;
        default:
            break;
    }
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
    noiseTable = table;
}

void Chip::makeFreqList() {
    // Callers refuse clocks below minimumChipClock; clamp anyway so the
    // division below can never be by zero.
    const uint32_t clock = chipClock < minimumChipClock ? minimumChipClock : chipClock;
    for (uint32_t i = 1; i <= 4096; ++i)
        toneHalfPeriodTable[i] = uint32_t((uint64_t(referenceClock) * 8) / (clock / i));
    toneHalfPeriodTable[0] = toneHalfPeriodTable[1];  // period 0 sounds like period 1
}

void Chip::resetChip() {
    if (playState.load(std::memory_order_relaxed) == PlayState::Playing) return;
    periodPollInterval = 40;
    periodPollCounter = -1;
    for (ChipChannel& k : ch) {
        k.toneLevel = 0;
        k.toneCounter = 0;
    }
    noiseCountdown = -1;
    envelopeCounter = 0;
    for (ChipChannel& k : ch) {
        k.volumeCache = 255;
        k.periodCache = -1;
        k.mixerToneCache = -1;
    }
    envelopeStart = envelopeCursor = envelopeShape(0);
    envelopeLevel = uint32_t(envelopeStart[0]);
    envelopeHeld = false;
    for (ChipChannel& k : ch) {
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

// ---------------------------------------------------------------- settings

int Chip::selectClockMode(int mode) {
    if (mode < 0 || mode > 2) mode = 0;
    // The tracker always runs at the Atari ST clock.
    if (mode != 0 && trackerMode.load() != 0) mode = 0;
    clockMode = mode;
    chipClock = clockModes[size_t(mode)].clock;
    makeFreqList();
    return clockMode;
}

void Chip::setChipClockFromSong(uint32_t clock) {
    chipClock = clock < minimumChipClock ? minimumChipClock : clock;
    for (int m = 0; m < 3; ++m)
        if (clockModes[size_t(m)].clock == clock) clockMode = m;
}

void Chip::applyOutputSettings() {
    if (outputRateIndex < 0 || outputRateIndex > 5) outputRateIndex = 0;
    const RateRow& row = rateTable[size_t(outputRateIndex)];
    if (oversamplingIndex < 0) oversamplingIndex = 0;
    if (oversamplingIndex > row.maxOversampling) oversamplingIndex = row.maxOversampling;
    mixVariant = oversamplingIndex;
    noiseHoldReload = noiseHoldReloadFor(oversamplingIndex);
    outputRate = row.rate;
    samplesPerFrame = row.samplesPerFrame;
    resampleStep = resampleStepFor(row.rate);
}

void Chip::setOversampling(int index) {
    if (index < 0 || index > 3) return;
    oversamplingIndex = index;
    mixVariant = index;
    noiseHoldReload = noiseHoldReloadFor(index);
}

// ---------------------------------------------------------------- synthesis

uint32_t Chip::renderFrame(int16_t* out) {
    frameSampleCount = 0;
    if (tickClient) tickClient->frameStart();
    if (useReferenceLoop) {
        while (frameSampleCount < samplesPerFrame) runTick(out);
    } else {
        renderBatched(out);
    }
    return frameSampleCount;
}

// One engine tick, in the order the chip model defines.
inline void Chip::runTick(int16_t* out) {
    // Tracker tick: a countdown on the hot path, the score player itself
    // only every trackerTickInterval ticks.
    if (trackerMode.load(std::memory_order_relaxed) != 0) {
        if (--trackerTickCountdown <= 0) {
            trackerTickCountdown += trackerTickInterval;
            if (tickClient) tickClient->trackerTick();
        }
    }

    // Wave players write the volume registers directly, every tick.
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch[c];
        WavePlayer& w = k.wavePlayer;
        if (w.waveActive != 1) continue;
        if (playState.load(std::memory_order_relaxed) != PlayState::Stopped && k.channelMuted.load(std::memory_order_relaxed)) {
            chipRegisters[regVolA + c] = 0;
        } else {
            if (++w.waveTickCounter >= w.waveStepTicks) {
                w.waveTickCounter = 0;
                ++w.wavePosition;
            }
            const uint8_t sample = w.waveData ? w.waveData[w.wavePosition & 15] : 0;
            chipRegisters[regVolA + c] = waveScaleTable[k.channelVolume & 15][sample & 15];
        }
    }

    // Period poll: tone period changes are taken up every 40 ticks.
    if (--periodPollCounter <= 0) {
        periodPollCounter = periodPollInterval;
        for (int c = 0; c < 3; ++c) {
            ChipChannel& k = ch[c];
            const int32_t v = chipRegisters[2 * c] + 256 * chipRegisters[2 * c + 1];
            if (v != k.periodCache) {
                k.periodCache = v;
                k.toneHalfPeriod = toneHalfPeriodTable[uint32_t(v) & 4095];
            }
        }
    }

    // Volume update, only when a volume register changed.
    for (int c = 0; c < 3; ++c) {
        ChipChannel& k = ch[c];
        const uint32_t b = chipRegisters[regVolA + c];
        if (b != k.volumeCache) {
            k.volumeCache = b;
            k.channelUsesEnvelope = b & 16;
            k.channelLevelIndex = 2 * (b & 15) + 1;
            k.dcTarget = uint32_t(levelTable[k.channelLevelIndex]) >> 1;
        }
    }

    // Tone counters.
    for (ChipChannel& k : ch) {
        if (++k.toneCounter >= k.toneHalfPeriod) {
            k.toneCounter = 0;
            k.toneLevel ^= k.toneToggleMask;
        }
    }

    // Envelope.
    if (!envelopeHeld) {
        if (++envelopeCounter >= envelopeStep) {
            envelopeCounter = 0;
            int e = *envelopeCursor;
            if (e == kLoop) {
                envelopeCursor = envelopeStart;
                e = *envelopeCursor;
            } else if (e == kHold) {
                ++envelopeCursor;
                e = *envelopeCursor;
                envelopeHeld = true;
            }
            ++envelopeCursor;
            envelopeLevel = uint32_t(e);
        }
    }
    for (ChipChannel& k : ch)
        if (k.channelUsesEnvelope) k.channelLevelIndex = envelopeLevel;

    // Noise: on average one step every noiseStep ticks, never closer than
    // noiseHoldReload + 1 ticks.
    if (--noiseCountdown <= 0) {
        if (--noiseHoldCount < 0) {
            noiseHoldCount = noiseHoldReload;
            noiseCountdown += int32_t(noiseStep);
            noisePosition = (noisePosition + 1) & (noiseTableSize - 1);
        }
    }

    // Output.
    resampleAccumulator -= int32_t(1000u << mixVariant);
    if (resampleAccumulator > 0) return;
    takeSubSample(out);
}

// The accumulator ran out on this tick: add its step back and take a
// sub-sample (and, once enough are summed, an output sample).
inline void Chip::takeSubSample(int16_t* out) {
    const int k = mixVariant;
    resampleAccumulator += int32_t(resampleStep);

    int32_t x[3];
    const uint32_t noiseWord = noiseTable[noisePosition];
    for (int c = 0; c < 3; ++c) {
        const ChipChannel& cc = ch[c];
        uint32_t a = uint32_t(levelTable[cc.channelLevelIndex]);
        uint32_t d = cc.dcLevel;
        if (cc.channelNoiseOn) {
            d >>= 1;
            a &= noiseWord;
        }
        a &= cc.toneLevel;
        x[c] = cc.channelUsesEnvelope ? int32_t(a) : int32_t(a) - int32_t(d);
    }

    int32_t sample;
    if (k == 0) {
        sample = x[0] + x[1] + x[2];
    } else {
        for (int c = 0; c < 3; ++c) ch[c].channelSum += x[c];
        subSampleCounter = (subSampleCounter + 1) & ((1u << k) - 1);
        if (subSampleCounter != 0) return;
        sample = 0;
        for (ChipChannel& cc : ch) {
            sample += cc.channelSum >> k;
            cc.channelSum = 0;
        }
    }
    // The DC offset slews one unit per output sample towards its target.
    for (ChipChannel& cc : ch) {
        if (cc.dcLevel < cc.dcTarget) ++cc.dcLevel;
        else if (cc.dcLevel > cc.dcTarget) --cc.dcLevel;
    }
    out[frameSampleCount++] = int16_t(uint16_t(uint32_t(sample)));
}

// Same result as running runTick once per tick, but the ticks on which no
// counter reaches its limit are counted down in one step: between two events
// (a tracker tick, a wave step, a period poll, a tone flip, an envelope step, a
// noise step, a sub-sample) a tick does nothing but count. When the next event
// is only a sub-sample, the counting and the sub-sample are all that run.
// A pending volume change, or a wave player whose register does not yet hold
// what it writes, acts on the next tick, which then runs in full.
void Chip::renderBatched(int16_t* out) {
    const uint32_t wanted = samplesPerFrame;
    while (frameSampleCount < wanted) {
        uint32_t n = 0xFFFFFFFFu;
        bool waveStepping[3] = {false, false, false};
        bool nextTickInFull = false;
        for (int c = 0; c < 3; ++c) {
            const ChipChannel& k = ch[c];
            const uint8_t reg = chipRegisters[regVolA + c];
            const WavePlayer& w = k.wavePlayer;
            if (w.waveActive == 1) {
                const bool muted =
                    playState.load(std::memory_order_relaxed) != PlayState::Stopped && k.channelMuted.load(std::memory_order_relaxed);
                const uint8_t sample = w.waveData ? w.waveData[w.wavePosition & 15] : 0;
                const uint8_t writes = muted ? 0 : waveScaleTable[k.channelVolume & 15][sample & 15];
                nextTickInFull |= reg != writes;
                if (!muted) {
                    waveStepping[c] = true;
                    n = std::min(n, w.waveTickCounter + 1 >= w.waveStepTicks ? 1u : w.waveStepTicks - w.waveTickCounter);
                }
            }
            nextTickInFull |= reg != k.volumeCache;
        }
        if (nextTickInFull) {
            runTick(out);
            continue;
        }
        // The tick on which each kind of event happens next (1 = the next one).
        auto until = [](int32_t countdown) { return countdown > 1 ? uint32_t(countdown) : 1u; };
        n = std::min(n, until(periodPollCounter));
        const bool tracker = trackerMode.load(std::memory_order_relaxed) != 0;
        if (tracker) n = std::min(n, until(trackerTickCountdown));
        for (const ChipChannel& k : ch)
            n = std::min(n, k.toneCounter + 1 >= k.toneHalfPeriod ? 1u : k.toneHalfPeriod - k.toneCounter);
        if (!envelopeHeld)
            n = std::min(n, envelopeCounter + 1 >= envelopeStep ? 1u : envelopeStep - envelopeCounter);
        // Once the noise countdown has run out, the hold counter takes one
        // tick per unit before the noise steps.
        const uint32_t noiseRunsOut = until(noiseCountdown);
        n = std::min(n, noiseRunsOut + uint32_t(std::max(noiseHoldCount, 0)));
        const int32_t down = int32_t(1000u << mixVariant);
        const uint32_t nOut = resampleAccumulator > down ? uint32_t((resampleAccumulator + down - 1) / down) : 1u;

        // Count down the ticks before the event (all of them when the event is
        // only a sub-sample).
        const bool onlySubSample = nOut < n;
        const uint32_t quiet = onlySubSample ? nOut : std::min(n, nOut) - 1;
        if (quiet > 0) {
            if (tracker) trackerTickCountdown -= int32_t(quiet);
            for (int c = 0; c < 3; ++c)
                if (waveStepping[c]) ch[c].wavePlayer.waveTickCounter += quiet;
            periodPollCounter -= int32_t(quiet);
            for (ChipChannel& k : ch) k.toneCounter += quiet;
            if (!envelopeHeld) envelopeCounter += quiet;
            noiseCountdown -= int32_t(quiet);
            if (quiet >= noiseRunsOut) noiseHoldCount -= int32_t(quiet - noiseRunsOut + 1);
            resampleAccumulator -= int32_t(quiet) * down;
        }
        if (onlySubSample)
            takeSubSample(out);
        else
            runTick(out);
    }
}

}  // namespace ym
