// The score player: turns the score and the instruments into chip register
// writes from inside the engine's render loop.
//
// The engine counts down trackerTickInterval engine ticks and then calls
// trackerTick() under the chip lock. A tracker tick runs, every soundSpeed
// ticks, a frame step (row stage, then the per-frame instrument step), and at
// every tick the modulations and the output stage of the three channels.
//
// Module tracker (depends on engine, songs, common).
// Threads: trackerTick() runs on the audio thread with the chip lock held. The
// window side changes the player only through the public operations below,
// each run whole under the chip lock while the audio thread plays (the studio
// layer does that). The few words the tick reads without the lock
// (fastForward, the follow link) are atomics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/chip.h"
#include "engine/playback_signals.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

// ---------------------------------------------------------------- tables

inline constexpr int baseNoteCount = 98;   // periods per list in basePeriods
inline constexpr int pitchIndexCount = 2048;
inline constexpr int pitchStepsPerNote = 21;
inline constexpr int highestNote = 96;

// 98 tone periods followed by 98 buzzer periods (one per semitone).
extern const std::array<uint16_t, 2 * baseNoteCount> basePeriods;

struct TrackerTables {
    // Period for a pitch index (21 steps per semitone), 0..2047.
    std::array<uint16_t, pitchIndexCount> tonePeriodTable{};
    std::array<uint16_t, pitchIndexCount> buzzerPeriodTable{};
    std::array<uint16_t, highestNote + 1> notePitchIndex{};
    // instrumentVolumeTable[a][b] = round(a b / 15).
    std::array<std::array<uint8_t, 16>, 16> instrumentVolumeTable{};
};

void makeNewFreqList(TrackerTables& tables);
void makeTrackerVolumeList(TrackerTables& tables);

// ---------------------------------------------------------------- state

// Envelope phases.
inline constexpr uint8_t envOff = 0, envRelease = 1, envDecay = 2, envAttack = 3;

struct ChannelState {
    uint8_t curNote = 0;
    uint8_t curInstrument = 0;  // 255 = none
    int16_t toneTimer = 0;      // -1 = switch done
    uint16_t pitchIndex = 0;
    int16_t noiseTimer = 0;
    uint8_t envLevel = 0, envVolume = 0, envPhase = 0, envHold = 0;
    int8_t envSlowLeft = 0;
    uint16_t wavePitchIndex = 0;
    uint8_t waveNote = 0;
    uint8_t buzzerActive = 0;  // 16 while the buzzer sounds
    uint16_t buzzerTimer = 0;
    uint8_t lastNote = 0;
    uint8_t fxAttenuation = 0;
    // portamento
    uint8_t portaDir = 0;
    uint16_t portaDistance = 0, portaProgress = 0;
    uint8_t portaSpeed = 0;
    int16_t portaOffset = 0;
    // pulse-width sweep
    uint8_t pwmPosition = 0, pwmDirection = 0;
    int8_t pwmSpeedLeft = 0;
    // arpeggio (the custom table is padded with end markers to the table length)
    uint8_t arpDelayLeft = 0;
    uint16_t arpTimesLeft = 0;
    uint8_t arpSpeedCur = 0;
    int8_t arpSpeedLeft = 0;
    uint8_t arpIndex = 0;
    uint8_t arpS2DelayLeft = 0, arpS2CountLeft = 0;
    int8_t arpS2IntervalLeft = 0;
    uint8_t arpBuzzerRestartCur = 0;
    uint8_t customArpOn = 0;
    std::array<int8_t, 8> customArpTable{};
    int16_t arpOffset = 0;
    // vibrato
    uint8_t vibDelayLeft = 0;
    uint16_t vibTimesLeft = 0;
    uint8_t vibSpeedCur = 0;
    int8_t vibSpeedLeft = 0;
    uint8_t vibIndex = 0;
    uint8_t vibS2DelayLeft = 0, vibS2CountLeft = 0;
    int8_t vibS2IntervalLeft = 0;
    uint8_t vibDepthFactor = 0;
    int16_t vibOffset = 0;
    // tone bend
    uint8_t tbendDelayLeft = 0;
    uint16_t tbendTimesLeft = 0;
    uint8_t tbendWayCur = 0;
    int8_t tbendSpeedLeft = 0;
    uint8_t tbendSpeedReload = 0, tbendRateCur = 0, tbendAdd2FreqCur = 0;
    int16_t tbendAdd2FreqOffset = 0;
    uint16_t tbendPosition = 0;
    uint8_t tbendNewCycle = 0, tbendRDelayCur = 0;
    uint16_t tbendDepthCur = 0;
    int8_t tbendRDelayDriftLeft = 0, tbendDepthDriftLeft = 0, tbendRateDriftLeft = 0, tbendAdd2FreqDriftLeft = 0;
    int16_t tbendOffset = 0;
    // amplitude table
    uint8_t ampDelayLeft = 0;
    uint16_t ampTimesLeft = 0;
    uint8_t ampSpeedCur = 0;
    int8_t ampSpeedLeft = 0;
    uint8_t ampIndex = 0;
    uint8_t ampS2DelayLeft = 0, ampS2CountLeft = 0;
    int8_t ampS2IntervalLeft = 0;
    uint8_t ampSyncHold = 0;
    uint8_t ampLevel = 0;
    // noise bend
    uint8_t nbendDelayLeft = 0;
    uint16_t nbendTimesLeft = 0;
    int8_t nbendSpeedLeft = 0;
    uint8_t nbendWayCur = 0, nbendOffset = 0, nbendBase = 0, nbendAccum = 0;
    // effects
    int8_t fxToneFine = 0, fxWaveFine = 0;
    uint8_t slideLevel = 0, slideTarget = 0, slideSpeed = 0, slideLeft = 0, slideOn = 0;
};

// The block mark: none, begun (one end set), complete (both ends set).
enum class MarkState : int { None = 0, Begun = 1, Complete = 2 };

// What the play and stop commands read of the tracker's editor (the studio's
// score editor fills it in and takes the cursor row back).
struct PlayCursor {
    uint32_t cursorRow = 0;
    MarkState markState = MarkState::None;
    uint32_t markBegin = 0, markEnd = 0;
    bool scoreFollow = false;
    int coarseStep = 0;  // 1: tempo steps by 10; 2: the buttons use the mark
};

// Words the tick shares with the tracker window besides the score itself.
struct TrackerFollowLink {
    std::atomic<bool> instrumentFollow{false};
    std::atomic<int> cursorColumn{0};          // the editor's cursor column (channelOfColumn gives its channel)
    std::atomic<int> currentInstrument{1};     // written by the tick while following
    // Counts the tick's writes of currentInstrument: the window adopts the
    // instrument on each new write, even one of the number it already shows,
    // and never without a write.
    std::atomic<uint32_t> instrumentWrites{0};

    // The tick's write: the number first, then the count that publishes it.
    void writeInstrument(int instrument) {
        currentInstrument.store(instrument, std::memory_order_relaxed);
        instrumentWrites.fetch_add(1, std::memory_order_release);
    }
};

// ---------------------------------------------------------------- player

class ScorePlayer : public TickClient {
public:
    // Builds the pitch and volume tables, points the channels at instrument
    // 1, and registers nothing: call chip.setTickClient(&player).
    ScorePlayer(Chip& chip, PlaybackSignals& playback, Score& score, InstrumentBank& bank);

    // ---- engine side (chip lock held) ----
    void frameStart() override { auditionPending = false; }
    // The chip calls it from its render, with the chip lock held.
    void trackerTick() override YM_REQUIRES(chip.chipLock);

    // ---- play control ----
    // Prepares a start at playRow: instruments and tempo in force there, channels cleared.
    void iniScore() YM_REQUIRES(chip.chipLock);
    void stopScore() YM_REQUIRES(chip.chipLock);
    // The rows' clock from its start: the first row is read at the next
    // engine tick, as in a render that starts the score on a new chip.
    void restartRowClock() YM_REQUIRES(chip.chipLock) {
        frameCountdown = 0;
        chip.restartTrackerTicks();
    }
    // Tracker window commands. Each play command ends with playState Playing;
    // each stop command with playState Stopped. The editor state's cursor moves
    // where a command says so.
    void playFromStart() YM_REQUIRES(chip.chipLock);
    void playFromBeginMark(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void playFromCursor(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void playFromCursorMark(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void playButton(PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void playFromCursorButton(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void rewindButton(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void stopPlaying(PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void stopButton(PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void stopJumpToPosition(PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void soundSpeedDown() YM_REQUIRES(chip.chipLock);
    void soundSpeedUp() YM_REQUIRES(chip.chipLock);
    void tempoDown(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void tempoUp(const PlayCursor& ed) YM_REQUIRES(chip.chipLock);
    void setHold(bool held) { fastForward.store(held ? 1 : 0); }
    // Keyboard note for channel 0..2 (note 253 on key release); sounds at the
    // next frame step while nothing plays.
    void auditionNote(int channel, uint8_t note, uint8_t instrument) YM_REQUIRES(chip.chipLock);
    // A note key let go: only the channel's audition note becomes "Rel"
    // (no re-trigger: the sounding instrument goes into its release).
    void auditionRelease(int channel) YM_REQUIRES(chip.chipLock);


    // ---- state ----
    Chip& chip;
    PlaybackSignals& playback;  // play state, tracker mode, the end of a pass
    Score& score;
    InstrumentBank& bank;
    TrackerTables tables;

    std::array<ChannelState, 3> channel{};
    std::array<const InstrumentRecord*, 3> channelInstrument{};

    int32_t frameCountdown = 0;
    int16_t rowCountdown = 0;
    std::atomic<uint16_t> fastForward{0};
    ScoreRow auditionRow{};
    bool auditionPending = false;
    std::array<uint8_t, 3> instrumentOverride{};
    bool applyOverride = false;
    uint8_t mixerEnable = 0;
    uint8_t noisePeriod = 0;
    uint16_t buzzerPeriod = 0;
    uint8_t buzzerShape = 0;

    TrackerFollowLink follow;

    // Progress counters for tools and displays (not part of the sound).
    uint64_t trackerTicks = 0;       // tracker ticks run
    uint64_t rowsRead = 0;           // score rows read while playing
    uint64_t rowsReadAtPassEnd = 0;  // rowsRead when the end of the range was last reached
    uint32_t passEnds = 0;           // times the end of the range was reached
    // A one-shot export ends once the row after the pass's last row is read:
    // the last row has then played whole.
    bool oneShotEndsAtNextRow = false;
    uint32_t envelopeRestarts = 0;   // R13 writes by the player

private:
    // tick stages
    void rowStage() YM_REQUIRES(chip.chipLock);
    void handleCell(int c, const ScoreCell& cell) YM_REQUIRES(chip.chipLock);
    void triggerNote(int c, uint8_t note) YM_REQUIRES(chip.chipLock);
    void applyEffect(int c, const ScoreCell& cell) YM_REQUIRES(chip.chipLock);
    void startVolumeSlide(ChannelState& s, uint8_t p1, uint8_t p2);
    void frameStep(int c) YM_REQUIRES(chip.chipLock);
    void outputStage(int c) YM_REQUIRES(chip.chipLock);
    // modulations
    void loadModulations(int c) YM_REQUIRES(chip.chipLock);
    // Arpeggio counters from the instrument, for a note start and for the "A" effect.
    static void loadArpeggioCounters(ChannelState& s, const InstrumentRecord& r, uint8_t delay);
    void modulate(int c) YM_REQUIRES(chip.chipLock);
    void pulseWidthSweep(int c) YM_REQUIRES(chip.chipLock);
    void arpeggioStep(int c) YM_REQUIRES(chip.chipLock);
    void vibratoStep(int c) YM_REQUIRES(chip.chipLock);
    void toneBendStep(int c) YM_REQUIRES(chip.chipLock);
    void amplitudeStep(int c) YM_REQUIRES(chip.chipLock);
    void noiseBendStep(int c) YM_REQUIRES(chip.chipLock);
    void applyArpeggio(int c, int8_t e) YM_REQUIRES(chip.chipLock);
    void applyVibrato(ChannelState& s, int8_t e);
    void noiseBendMove(int c) YM_REQUIRES(chip.chipLock);

    void writeReg(int r, uint8_t v) YM_REQUIRES(chip.chipLock) {
        chip.selectRegister(r);
        chip.writeSelected(v);
    }
    void restartBuzzer(uint8_t waveNumber) YM_REQUIRES(chip.chipLock);
    void startPlaying() YM_REQUIRES(chip.chipLock);
    void clearChannels(uint8_t curNoteValue, uint8_t curInstrumentValue) YM_REQUIRES(chip.chipLock);
    uint16_t pitchOfNote(int note) const;
    uint8_t volume(int a, int b) const;
    const InstrumentRecord& recordFor(int c) const { return *channelInstrument[size_t(c)]; }
};

}  // namespace ym
