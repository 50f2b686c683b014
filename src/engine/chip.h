// The emulated YM2149: register file, bus operations, per-tick synthesis.
//
// Module engine (depends on nothing but the standard library). One Chip
// exists per program. Its synthesis state is private: the register bus feeds
// it, and the score player drives the rest through a small port (restart a
// tone or the envelope, set a channel's volume and wave player).
//
// Nothing here takes a lock: the audio thread renders frames and the window
// thread writes registers, so while the audio thread runs every call on a
// Chip happens with `chipLock` held, and the studio layer is the code that
// takes it (functions marked YM_REQUIRES say so, and clang checks the studio
// against them). Calls made before the audio thread starts, or while it is
// stopped, need no lock. The atomics are the words the two threads share
// without it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "common/check.h"
#include "common/thread_annotations.h"

namespace ym {

// Clock every tick count is scaled to: at this chip clock one engine tick is
// one chip clock cycle.
inline constexpr uint32_t referenceClock = 2005311;
// Engine ticks per second of audio (45 per sample at 44100 Hz).
inline constexpr uint32_t tickRate = 1984500;
inline constexpr uint32_t frameRate = 50;

// Register names (R0..R15).
enum Reg : int {
    regToneALo = 0, regToneAHi, regToneBLo, regToneBHi, regToneCLo, regToneCHi,
    regNoise = 6, regMixer = 7, regVolA = 8, regVolB = 9, regVolC = 10,
    regEnvLo = 11, regEnvHi = 12, regEnvShape = 13, regPortA = 14, regPortB = 15,
};

inline constexpr int noiseTableSize = 32768;
// The noise table's seed unless one is asked for: renders are repeatable.
inline constexpr uint32_t defaultNoiseSeed = 2149;
extern const std::array<int32_t, 32> levelTable;
// The AY-3-8910's 16 fixed volumes on the same scale (its loudest equals the YM's).
extern const std::array<int32_t, 16> ayLevelTable;
extern const std::array<std::array<uint8_t, 16>, 16> waveScaleTable;

// The score player plugs in here; renderFrame calls it under the chip lock.
class TickClient {
public:
    virtual ~TickClient() = default;
    virtual void frameStart() {}  // start of every renderFrame
    virtual void trackerTick() = 0;
};

// Timer form of a channel's wave player, for the timer effects of YM songs
// (SID voices, digidrums): any number of volume values written as they are,
// one more each time a timer runs out. The timer counts in units of 1/8192
// engine tick, so that Atari timer rates (2457600 Hz over predivisor and
// count: 6615 x predivisor x count units) stay exact.
struct TimerWave {
    const uint8_t* values = nullptr;  // volume register values 0..15
    uint32_t length = 0;
    uint32_t position = 0;
    uint32_t step = 8192;     // units per value, at least one tick
    uint32_t counter = 0;     // units run since the last value, below step
    uint8_t active = 0;
    uint8_t loops = 0;        // 1: starts again after the last value; 0: stops and writes 0
};
inline constexpr uint32_t timerUnitsPerTick = 8192;
// Timer units per timer period of an Atari ST MFP timer: 1984500 / 2457600 = 6615 / 8192.
inline constexpr uint32_t mfpUnitsPerCount = 6615;

// Sample-wave player of one channel (set up by the score player, run per tick).
struct WavePlayer {
    const uint8_t* waveData = nullptr;  // 16 wave bytes
    uint32_t waveStepTicks = 1;
    uint32_t waveTickCounter = 0;
    uint8_t waveActive = 0;
    uint8_t wavePosition = 0;
};

struct ChipChannel {
    // write side
    uint32_t toneToggleMask = 0;
    uint32_t toneLevel = 0;
    int mixerToneCache = -1;
    bool channelNoiseOn = false;
    // synthesis side
    uint32_t toneHalfPeriod = 16;
    uint32_t toneCounter = 0;
    int32_t periodCache = -1;
    uint32_t volumeCache = 255;
    uint32_t channelUsesEnvelope = 0;
    uint32_t channelLevelIndex = 0;
    uint32_t dcTarget = 0;
    uint32_t dcLevel = 0;
    int32_t channelSum = 0;
    WavePlayer wavePlayer;
    TimerWave timerWave;
    uint8_t channelVolume = 0;  // last volume 0..15 computed by the score player
};

// What a register-stream song at its own player rate plugs in: the chip calls
// it at the start of the tick its countdown names, under the chip lock, and
// it returns the ticks until the next call (at least 1).
class FrameClient {
public:
    virtual ~FrameClient() = default;
    virtual uint32_t frameTick() = 0;
};

// Sees the registers after every tick of a render (ymtool's per-tick
// listings); with one set the render runs tick by tick.
class TickWatcher {
public:
    virtual ~TickWatcher() = default;
    // tick: the tick's number within the render, from 0.
    virtual void afterTick(uint32_t tick, const std::array<uint8_t, 16>& registers) = 0;
};

// One row of the output rate table.
struct RateRow {
    uint32_t rate;
    uint32_t samplesPerFrame;
    int maxOversampling;
};
extern const std::array<RateRow, 6> rateTable;
inline constexpr uint32_t maxSamplesPerFrame = 3840;
// Left and right of a stereo frame: a frame buffer holds this many values per sample at most.
inline constexpr uint32_t maxOutputChannels = 2;

// The machines a song may be written for, by clock mode: the chip clock, the
// machine's name and the clock panel's caption for it.
struct ClockModeInfo {
    uint32_t clock;
    const char* name;
    const char* label;
};
inline constexpr std::array<ClockModeInfo, 3> clockModes = {{
    {2005311, "Atari ST", "Atari ST!.   "},
    {1000000, "Amstrad", "Amstrad!  "},
    {1773400, "Spectrum", "Spectrum!"},
}};
inline constexpr uint32_t stClock = clockModes[0].clock;
// The chip clocks a user may ask for besides the three machines'.
inline constexpr uint32_t lowestUserClock = 100000, highestUserClock = 10000000;

// Which chip sounds: the YM2149 (32 envelope steps, its volume curve) or the
// General Instrument AY-3-8910 (16 envelope steps, its own curve).
enum class ChipModel : uint8_t { ym2149, ay38910 };

// Channel placement, named left, centre, right; mono sums the three.
enum class StereoMode : uint8_t { mono, abc, acb, bac, bca, cab, cba };
struct StereoSetup {
    StereoMode mode = StereoMode::mono;
    int separation = 100;  // percent: 100 hard left and right, 0 both sides the mono mix
    bool operator==(const StereoSetup&) const = default;
};
// Below this the tone table would divide by zero.
inline constexpr uint32_t minimumChipClock = 4096;

class Chip {
public:
    Chip();

    // ---- bus ----
    void selectRegister(int number) YM_REQUIRES(chipLock) { selectedRegister_ = number & 15; }
    uint8_t readSelected() const YM_REQUIRES(chipLock) { return chipRegisters_[selectedRegister_]; }
    void writeSelected(uint8_t value) YM_REQUIRES(chipLock);
    // Select and access in one call.
    void writeRegister(int reg, uint8_t value) YM_REQUIRES(chipLock);
    uint8_t readRegister(int reg) YM_REQUIRES(chipLock);
    const std::array<uint8_t, 16>& registers() const YM_REQUIRES(chipLock) { return chipRegisters_; }

    // ---- the score player's port ----
    // A counter value past every half period and envelope step: the counter
    // runs out at the very next tick.
    static constexpr uint32_t restartCount = 0xFFFFF;
    // The channel's tone flips at the next tick.
    void restartTone(int channel) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].toneCounter = restartCount;
    }
    // The envelope starts its shape again, its first step at the next tick.
    void restartEnvelope() YM_REQUIRES(chipLock) {
        envelopeCursor_ = envelopeStart_;
        envelopeCounter_ = restartCount;
    }
    // The channel's volume 0..15 as the score player last computed it; a
    // wave player scales its wave to it.
    void setChannelVolume(int channel, uint8_t volume) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].channelVolume = volume;
    }
    uint8_t channelVolume(int channel) const YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        return ch_[size_t(channel)].channelVolume;
    }
    // Starts the channel's wave player on 16 wave values (kept by the
    // caller); with restart it begins at the wave's first value, else where
    // the last wave left off.
    void startWave(int channel, const uint8_t* wave, bool restart) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        WavePlayer& w = ch_[size_t(channel)].wavePlayer;
        if (restart) w.wavePosition = 0;
        w.waveData = wave;
        w.waveActive = 1;
        ch_[size_t(channel)].timerWave.active = 0;
    }
    // Swaps the wave under the player without moving its position.
    void setWaveData(int channel, const uint8_t* wave) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].wavePlayer.waveData = wave;
    }
    // Ticks per wave value (0 steps every tick, like 1).
    void setWaveStepTicks(int channel, uint32_t ticks) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].wavePlayer.waveStepTicks = ticks;
    }
    void stopWave(int channel) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].wavePlayer.waveActive = 0;
    }
    void stopWaves() YM_REQUIRES(chipLock) {
        for (ChipChannel& k : ch_) k.wavePlayer.waveActive = 0;
    }

    // ---- the song effects' port ----
    // Starts the channel's timer wave on `length` volume values (kept by the
    // caller), from the first, its timer `step` units per value. A channel
    // plays one wave form at a time: this stops its sample-wave player.
    void startTimerWave(int channel, const uint8_t* values, uint32_t length, uint32_t step, bool loops, uint32_t position = 0,
                        uint32_t counter = 0) YM_REQUIRES(chipLock);
    // A new timer period for a running timer wave; the time already run counts.
    void setTimerWaveStep(int channel, uint32_t step) YM_REQUIRES(chipLock);
    void stopTimerWave(int channel) YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        ch_[size_t(channel)].timerWave.active = 0;
    }
    void stopTimerWaves() YM_REQUIRES(chipLock) {
        for (ChipChannel& k : ch_) k.timerWave.active = 0;
        envelopeTimerActive_ = false;
    }
    const TimerWave& timerWave(int channel) const YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        return ch_[size_t(channel)].timerWave;
    }
    // The envelope restarts on `shape` every time a timer of `step` units runs
    // out (the shape is written as by R13, without the register changing).
    void startEnvelopeTimer(uint32_t step, int shape) YM_REQUIRES(chipLock);
    void stopEnvelopeTimer() YM_REQUIRES(chipLock) { envelopeTimerActive_ = false; }
    bool envelopeTimerActive() const YM_REQUIRES(chipLock) { return envelopeTimerActive_; }
    uint32_t envelopeTimerStep() const YM_REQUIRES(chipLock) { return envelopeTimerStep_; }
    int envelopeTimerShape() const YM_REQUIRES(chipLock) { return envelopeTimerShape_; }
    uint32_t envelopeTimerCounter() const YM_REQUIRES(chipLock) { return envelopeTimerCounter_; }

    // A song at its own player rate: the client is called at the start of the
    // tick `ticksUntil` ticks from now (0: the next tick), then as it says.
    // nullptr: none.
    void setFrameClient(FrameClient* client) YM_REQUIRES(chipLock) { frameClient_ = client; }
    FrameClient* frameClient() const YM_REQUIRES(chipLock) { return frameClient_; }
    void setFrameCountdown(uint32_t ticksUntil) YM_REQUIRES(chipLock) { frameCountdown_ = ticksUntil; }
    uint32_t frameCountdown() const YM_REQUIRES(chipLock) { return frameCountdown_; }
    bool waveActive(int channel) const YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        return ch_[size_t(channel)].wavePlayer.waveActive == 1;
    }
    const uint8_t* waveData(int channel) const YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        return ch_[size_t(channel)].wavePlayer.waveData;
    }
    uint32_t waveStepTicks(int channel) const YM_REQUIRES(chipLock) {
        YM_ASSERT(channel >= 0 && channel < 3);
        return ch_[size_t(channel)].wavePlayer.waveStepTicks;
    }
    // A muted channel's wave player and score volume write 0 while a song
    // plays. Atomic: the mute buttons set it without the lock.
    void setChannelMuted(int channel, bool muted) {
        YM_ASSERT(channel >= 0 && channel < 3);
        channelMuted_[size_t(channel)].store(muted, std::memory_order_relaxed);
    }
    bool channelMuted(int channel) const {
        YM_ASSERT(channel >= 0 && channel < 3);
        return channelMuted_[size_t(channel)].load(std::memory_order_relaxed);
    }
    // Whether channel mutes apply (the host's "a song plays"); atomic, as
    // the host's transport changes it without the lock.
    void setMutesApply(bool on) { mutesApply_.store(on, std::memory_order_relaxed); }
    // Whether the score player's ticks run (a score is what plays).
    void setScoreTicks(bool on) { scoreTicks_.store(on, std::memory_order_relaxed); }
    bool scoreTicks() const { return scoreTicks_.load(std::memory_order_relaxed); }
    // Engine ticks between two score player ticks (from the score's speed).
    void setTrackerTickInterval(int32_t ticks) YM_REQUIRES(chipLock) { trackerTickInterval_ = ticks; }
    int32_t trackerTickInterval() const YM_REQUIRES(chipLock) { return trackerTickInterval_; }
    // The next engine tick is a tracker tick, as on a chip that never rendered.
    void restartTrackerTicks() YM_REQUIRES(chipLock) { trackerTickCountdown_ = 0; }
    // The synthesis as on a new chip (counters, noise, filters, wave
    // players, reset registers); the tables, clock and output format stay.
    void restartAsNew() YM_REQUIRES(chipLock);

    // ---- tables and reset ----
    void makeNoiseTable(uint32_t seed) YM_REQUIRES(chipLock);
    void makeFreqList() YM_REQUIRES(chipLock);
    // Silences the chip and restarts its counters.
    void resetChip() YM_REQUIRES(chipLock);

    // Renders samplesPerFrame samples into out, outputChannels() values each
    // (left then right in stereo). Returns the number of samples written (per
    // channel): the buffer must hold that times outputChannels().
    uint32_t renderFrame(int16_t* out) YM_REQUIRES(chipLock);

    // ---- chip model and stereo ----
    // The new curve sounds from the next tick (every channel's volume is taken up again).
    void setChipModel(ChipModel model) YM_REQUIRES(chipLock);
    ChipModel chipModel() const YM_REQUIRES(chipLock) { return chipModel_; }
    // Amplitude per 5-bit level of the model in force (levelTable on the YM;
    // on the AY each of its 16 levels twice, level l sounding as l / 2).
    const std::array<int32_t, 32>& levels() const YM_REQUIRES(chipLock) { return levels_; }
    // Only while no audio thread runs, like applyOutputSettings: the output
    // format (one or two values a sample) changes with it.
    void setStereo(StereoSetup setup) YM_NO_THREAD_SAFETY_ANALYSIS;
    StereoSetup stereo() const { return stereo_; }
    uint32_t outputChannels() const { return stereo_.mode == StereoMode::mono ? 1u : 2u; }
    // The weights setStereo derived, in units of 1 / stereoWeightOne: left =
    // (sum of weight[0][c] x term c + stereoWeightOne / 2) >> stereoWeightShift,
    // right likewise with weight[1]; the terms are the channels' own parts of
    // the mono sample (they sum to it exactly).
    static constexpr int stereoWeightShift = 16;
    static constexpr int32_t stereoWeightOne = 1 << stereoWeightShift;
    const std::array<std::array<int32_t, 3>, 2>& stereoWeights() const { return stereoWeights_; }
    // The envelope's 5-bit level after the last tick (the meters show it).
    uint32_t envelopeLevel() const YM_REQUIRES(chipLock) { return envelopeLevel_; }

    // ---- clocks, rate and oversampling ----
    // Clock buttons: 0 Atari ST, 1 Amstrad, 2 Spectrum (others: 0); returns the mode in force.
    int selectClockMode(int mode) YM_REQUIRES(chipLock);
    // Sets the clock from a song header (must be >= minimumChipClock);
    // clockMode follows only when the clock is one of the three modes.
    void setChipClockFromSong(uint32_t clock) YM_REQUIRES(chipLock);
    // Any clock a user asks for (lowestUserClock..highestUserClock; others
    // are brought into that range): the tone table is rebuilt, the noise and
    // envelope steps follow at once from the registers as they are (without
    // restarting either), and the tone periods are taken up again at the
    // next poll. clockMode follows only when the clock is one of the three
    // modes'. Returns the clock in force.
    uint32_t setChipClock(uint32_t hz) YM_REQUIRES(chipLock);
    uint32_t chipClock() const YM_REQUIRES(chipLock) { return chipClock_; }
    int clockMode() const YM_REQUIRES(chipLock) { return clockMode_; }
    // Applies outputRateIndex / oversamplingIndex to the engine values
    // (oversampling lowered to the row's limit).
    // Only while no audio thread runs (the output path is rebuilt around it).
    void applyOutputSettings() YM_NO_THREAD_SAFETY_ANALYSIS;
    void setOversampling(int index) YM_REQUIRES(chipLock);
    static uint32_t resampleStepFor(uint32_t rate) { return uint32_t((uint64_t(tickRate) * 1000) / rate); }
    uint32_t outputRate() const { return outputRate_; }
    uint32_t samplesPerFrame() const { return samplesPerFrame_; }

    void setTickClient(TickClient* client) YM_REQUIRES(chipLock) { tickClient_ = client; }
    void setTickWatcher(TickWatcher* watcher) YM_REQUIRES(chipLock) { tickWatcher_ = watcher; }

    // Guards everything but the atomics; taken by the studio layer.
    AnnotatedMutex chipLock;

    // The rate row and oversampling chosen (indices into rateTable and 0..3);
    // applyOutputSettings makes them the engine's.
    int outputRateIndex = 0;
    int oversamplingIndex = 3;

    static const int8_t* envelopeShape(int shape);

    // Run every tick one by one (the plain form the batched loop is checked against).
    bool useReferenceLoop = false;

private:
    // The engine tests read and set the generator state directly.
    friend struct ChipProbe;

    void runTick(int16_t* out) YM_REQUIRES(chipLock);
    void runEffectTimers() YM_REQUIRES(chipLock);
    void takeSubSample(int16_t* out) YM_REQUIRES(chipLock);
    // The fast form of the frame loop: full ticks only where something
    // besides counting happens, runQuiet for the ticks in between.
    void renderBatched(int16_t* out) YM_REQUIRES(chipLock);
    // Up to `budget` ticks without such an event, with mixVariant K.
    // Stereo: left and right from the channel terms instead of their sum.
    template <int K, bool Stereo>
    uint32_t runQuiet(int16_t* out, uint32_t budget) YM_REQUIRES(chipLock);
    // Writes sample `index` of a stereo frame from the three channel terms.
    void putStereo(int16_t* out, uint32_t index, int32_t t0, int32_t t1, int32_t t2) const {
        const auto side = [&](const std::array<int32_t, 3>& w) {
            const int64_t v = int64_t(w[0]) * t0 + int64_t(w[1]) * t1 + int64_t(w[2]) * t2 + stereoWeightOne / 2;
            return int16_t(uint16_t(uint32_t(int32_t(v >> stereoWeightShift))));
        };
        out[2 * index] = side(stereoWeights_[0]);
        out[2 * index + 1] = side(stereoWeights_[1]);
    }
    // The noise and envelope steps R6 and R11/R12 give at the current clock.
    uint32_t noiseStepFor(uint8_t noiseRegister) const YM_REQUIRES(chipLock);
    uint32_t envelopeStepFor(uint8_t low, uint8_t high) const YM_REQUIRES(chipLock);

    // ---- synthesis state: the render and the register bus, under chipLock ----
    std::array<uint8_t, 16> chipRegisters_ YM_GUARDED_BY(chipLock){};
    int selectedRegister_ YM_GUARDED_BY(chipLock) = 0;

    uint32_t chipClock_ YM_GUARDED_BY(chipLock) = stClock;
    int clockMode_ YM_GUARDED_BY(chipLock) = 0;
    std::array<uint32_t, 4097> toneHalfPeriodTable_ YM_GUARDED_BY(chipLock){};

    std::array<ChipChannel, 3> ch_ YM_GUARDED_BY(chipLock);

    uint32_t noiseStep_ YM_GUARDED_BY(chipLock) = 15;
    int32_t noiseCountdown_ YM_GUARDED_BY(chipLock) = -1;
    int32_t noiseHoldCount_ YM_GUARDED_BY(chipLock) = 0;
    int32_t noiseHoldReload_ YM_GUARDED_BY(chipLock) = 7;
    uint32_t noisePosition_ YM_GUARDED_BY(chipLock) = 0;
    std::array<uint32_t, noiseTableSize> noiseTable_ YM_GUARDED_BY(chipLock){};

    uint32_t envelopeStep_ YM_GUARDED_BY(chipLock) = 8;
    uint32_t envelopeCounter_ YM_GUARDED_BY(chipLock) = 0;
    const int8_t* envelopeStart_ YM_GUARDED_BY(chipLock) = nullptr;
    const int8_t* envelopeCursor_ YM_GUARDED_BY(chipLock) = nullptr;
    bool envelopeHeld_ YM_GUARDED_BY(chipLock) = false;
    uint32_t envelopeLevel_ YM_GUARDED_BY(chipLock) = 31;

    int32_t periodPollCounter_ YM_GUARDED_BY(chipLock) = -1;
    int32_t periodPollInterval_ YM_GUARDED_BY(chipLock) = 40;

    int32_t resampleAccumulator_ YM_GUARDED_BY(chipLock) = 0;
    uint32_t resampleStep_ YM_GUARDED_BY(chipLock) = 45000;
    int mixVariant_ YM_GUARDED_BY(chipLock) = 3;
    uint32_t subSampleCounter_ YM_GUARDED_BY(chipLock) = 0;
    // runQuiet's scratch (members, so the loop allocates nothing): each
    // channel's part of the run's samples or sub-samples, at most 4096 of them
    // (a longer run stops there); room for four more, as they are written four at a time.
    std::array<std::array<int32_t, 4096 + 4>, 3> runTerms_ YM_GUARDED_BY(chipLock){};
    // The envelope's amplitude and the noise word at each of those samples.
    std::array<uint32_t, 4096 + 4> runEnvelope_ YM_GUARDED_BY(chipLock){};
    std::array<uint32_t, 4096 + 4> runNoise_ YM_GUARDED_BY(chipLock){};

    // The output format: set by applyOutputSettings only while no audio
    // thread runs, read by both threads without the lock.
    uint32_t outputRate_ = 44100;
    uint32_t samplesPerFrame_ = 882;
    uint32_t frameSampleCount_ YM_GUARDED_BY(chipLock) = 0;
    // Output format beside rate and samplesPerFrame: same rule as those.
    StereoSetup stereo_{};
    bool stereoOn_ = false;
    std::array<std::array<int32_t, 3>, 2> stereoWeights_{{{stereoWeightOne, stereoWeightOne, stereoWeightOne},
                                                          {stereoWeightOne, stereoWeightOne, stereoWeightOne}}};
    ChipModel chipModel_ YM_GUARDED_BY(chipLock) = ChipModel::ym2149;
    std::array<int32_t, 32> levels_ YM_GUARDED_BY(chipLock) = levelTable;

    int32_t trackerTickCountdown_ YM_GUARDED_BY(chipLock) = 0;
    int32_t trackerTickInterval_ YM_GUARDED_BY(chipLock) = 6684;

    TickClient* tickClient_ YM_GUARDED_BY(chipLock) = nullptr;

    bool envelopeTimerActive_ YM_GUARDED_BY(chipLock) = false;
    uint32_t envelopeTimerStep_ YM_GUARDED_BY(chipLock) = timerUnitsPerTick;
    uint32_t envelopeTimerCounter_ YM_GUARDED_BY(chipLock) = 0;
    int envelopeTimerShape_ YM_GUARDED_BY(chipLock) = 0;
    FrameClient* frameClient_ YM_GUARDED_BY(chipLock) = nullptr;
    TickWatcher* tickWatcher_ YM_GUARDED_BY(chipLock) = nullptr;
    uint32_t frameCountdown_ YM_GUARDED_BY(chipLock) = 0;
    std::array<std::atomic<bool>, 3> channelMuted_{};  // the mute buttons' words, no lock
    std::atomic<bool> mutesApply_{false};
    std::atomic<bool> scoreTicks_{false};
};

}  // namespace ym
