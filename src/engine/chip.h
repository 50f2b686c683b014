// The emulated YM2149: register file, bus operations, per-tick synthesis.
//
// Module engine (depends on nothing but the standard library). One Chip
// exists per program. Nothing here takes a lock: the audio thread renders
// frames and the window thread writes registers, so while the audio thread
// runs every call on a Chip (and every read of its plain fields) happens with
// `chipLock` held, and the studio layer is the code that takes it (functions
// marked YM_REQUIRES say so, and clang checks the studio against them). Calls
// made before the audio thread starts, or while it is stopped, need no lock. The atomics at the end are the words the two threads
// share without it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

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
extern const std::array<int32_t, 32> levelTable;
extern const std::array<std::array<uint8_t, 16>, 16> waveScaleTable;

// Transport state shared by the window and audio threads (values as stored in
// the design: 0 stopped, 1 playing, 3 paused).
enum class PlayState : int { Stopped = 0, Playing = 1, Paused = 3 };

// What the audio thread asks the window side to do at an end of playback.
enum class AdvanceRequest : int {
    None = 0,
    StopPlaying = 1,  // the playlist or a one-shot export reached its end: the user interface stops
    NextEntry = 2,    // a song inside a playlist ended: load the next entry
};

// The score player plugs in here; renderFrame calls it under the chip lock.
class TickClient {
public:
    virtual ~TickClient() = default;
    virtual void frameStart() {}  // start of every renderFrame
    virtual void trackerTick() = 0;
};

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
    uint8_t channelVolume = 0;  // last volume 0..15 computed by the score player
    std::atomic<bool> channelMuted{false};
};

// One row of the output rate table.
struct RateRow {
    uint32_t rate;
    uint32_t samplesPerFrame;
    int maxOversampling;
};
extern const std::array<RateRow, 6> rateTable;
inline constexpr uint32_t maxSamplesPerFrame = 3840;

// The machines a song may be written for (the windows name them).
struct ClockModeInfo {
    uint32_t clock;
};
extern const std::array<ClockModeInfo, 3> clockModes;
inline constexpr uint32_t stClock = 2005311;
// Below this the tone table would divide by zero.
inline constexpr uint32_t minimumChipClock = 4096;

class Chip {
public:
    Chip();

    // ---- bus ----
    void selectRegister(int number) { selectedRegister = number & 15; }
    uint8_t readSelected() const { return chipRegisters[selectedRegister]; }
    void writeSelected(uint8_t value) YM_REQUIRES(chipLock);
    // Select and access in one call.
    void writeRegister(int reg, uint8_t value) YM_REQUIRES(chipLock);
    uint8_t readRegister(int reg) YM_REQUIRES(chipLock);
    const std::array<uint8_t, 16>& registers() const { return chipRegisters; }

    // A counter value past every half period and envelope step: the counter
    // runs out at the very next tick.
    static constexpr uint32_t restartCount = 0xFFFFF;
    // The channel's tone flips at the next tick.
    void restartTone(int channel) YM_REQUIRES(chipLock) { ch[size_t(channel)].toneCounter = restartCount; }
    // The envelope starts its shape again, its first step at the next tick.
    void restartEnvelope() YM_REQUIRES(chipLock) {
        envelopeCursor = envelopeStart;
        envelopeCounter = restartCount;
    }

    // ---- tables and reset ----
    void makeNoiseTable(uint32_t seed) YM_REQUIRES(chipLock);
    void makeFreqList() YM_REQUIRES(chipLock);
    // Silences the chip and restarts its counters; nothing while a song plays.
    void resetChip() YM_REQUIRES(chipLock);

    // Renders samplesPerFrame samples into out. Returns the number of samples written.
    uint32_t renderFrame(int16_t* out) YM_REQUIRES(chipLock);

    // ---- clocks, rate and oversampling ----
    // Clock buttons: 0 Atari ST, 1 Amstrad, 2 Spectrum. While a score is
    // loaded only the Atari ST clock is accepted; returns the mode in force.
    int selectClockMode(int mode) YM_REQUIRES(chipLock);
    // Sets the clock from a song header (must be >= minimumChipClock);
    // clockMode follows only when the clock is one of the three modes.
    void setChipClockFromSong(uint32_t clock) YM_REQUIRES(chipLock);
    // Applies outputRateIndex / oversamplingIndex to the engine values
    // (oversampling lowered to the row's limit).
    void applyOutputSettings();
    void setOversampling(int index) YM_REQUIRES(chipLock);
    static uint32_t resampleStepFor(uint32_t rate) { return uint32_t((uint64_t(tickRate) * 1000) / rate); }

    void setTickClient(TickClient* client) { tickClient = client; }

    // ---- state (names as the design uses them) ----
    // Guards everything above and below but the atomics; taken by the studio layer.
    AnnotatedMutex chipLock;

    std::array<uint8_t, 16> chipRegisters{};
    int selectedRegister = 0;

    uint32_t chipClock = stClock;
    int clockMode = 0;
    std::array<uint32_t, 4097> toneHalfPeriodTable{};

    std::array<ChipChannel, 3> ch;

    uint32_t noiseStep = 15;
    int32_t noiseCountdown = -1;
    int32_t noiseHoldCount = 0;
    int32_t noiseHoldReload = 7;
    uint32_t noisePosition = 0;
    std::array<uint32_t, noiseTableSize> noiseTable{};

    uint32_t envelopeStep = 8;
    uint32_t envelopeCounter = 0;
    const int8_t* envelopeStart = nullptr;
    const int8_t* envelopeCursor = nullptr;
    bool envelopeHeld = false;
    uint32_t envelopeLevel = 31;

    int32_t periodPollCounter = -1;
    int32_t periodPollInterval = 40;

    int32_t resampleAccumulator = 0;
    uint32_t resampleStep = 45000;
    int mixVariant = 3;
    uint32_t subSampleCounter = 0;

    int outputRateIndex = 0;
    int oversamplingIndex = 3;
    uint32_t outputRate = 44100;
    uint32_t samplesPerFrame = 882;
    uint32_t frameSampleCount = 0;

    int32_t trackerTickCountdown = 0;
    int32_t trackerTickInterval = 6684;

    // Signals shared between the window and audio threads.
    std::atomic<PlayState> playState{PlayState::Stopped};
    std::atomic<int> trackerMode{0};  // 1 when the loaded song is a score
    std::atomic<AdvanceRequest> advanceRequest{AdvanceRequest::None};
    std::atomic<int> songChanged{0};    // set when another song was loaded
    std::atomic<int> playlistCount{0};  // entries in the playlist; 0 without one
    // A WAV export runs; with oneShot, the end of a song or score outside a
    // playlist ends it (advanceRequest StopPlaying).
    std::atomic<bool> wavExporting{false};
    std::atomic<bool> oneShot{false};

    static const int8_t* envelopeShape(int shape);

    // Run every tick one by one (the plain form the batched loop is checked against).
    bool useReferenceLoop = false;

private:
    void runTick(int16_t* out);
    void takeSubSample(int16_t* out);
    // The fast form of the frame loop: full ticks only where something
    // besides counting happens, runQuiet for the ticks in between.
    void renderBatched(int16_t* out);
    // Up to `budget` ticks without such an event, with mixVariant K.
    template <int K>
    uint32_t runQuiet(int16_t* out, uint32_t budget);

    TickClient* tickClient = nullptr;
};

}  // namespace ym
