// One piece played on a chip of its own: the chip, the register song or the
// score with its bank and score player, the song's frame clock and the pass
// count. The studio owns one for live play (its chip lock is the program's
// chip lock); the per-channel export and ymtool's renders own their own, any
// number side by side.
//
// Module studio (no Qt). The chip lock guards the song, the score, the bank,
// the player and the pass bookkeeping; the functions named ...Locked expect
// it held (the studio composes its operations of them), the others take it
// themselves, each one locked step. The const views are for an owner that
// renders on its own thread (ymtool, the export, tests): nothing else changes
// the parts while it reads them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "common/prompt.h"
#include "common/status.h"
#include "editing/file_commands.h"
#include "engine/chip.h"
#include "engine/chip_options.h"
#include "engine/playback_signals.h"
#include "songs/sample_music.h"
#include "songs/song.h"
#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {

struct ScoreStreamRecorder;

// Hears the chip's registers right after each tracker tick (chip lock held,
// on the thread that renders).
class TrackerTickObserver {
public:
    virtual ~TrackerTickObserver() = default;
    virtual void afterTrackerTick(const std::array<uint8_t, 16>& registers) = 0;
    // The same moment with the chip and the player at hand, for observers
    // that need more than the registers; by default the registers alone.
    virtual void afterTrackerTickOf(const Chip& chip, const ScorePlayer& player) YM_REQUIRES(chip.chipLock) {
        (void)player;
        afterTrackerTick(chip.registers());
    }
};

class Playback {
public:
    // Starts as the program does: noise table, tone table, chip reset, score
    // player linked in, bank cleared, an empty score of 64 rows, nothing playing.
    explicit Playback(uint32_t noiseSeed = defaultNoiseSeed);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // ---- the parts ----
    // The chip; its chipLock guards everything below.
    Chip& chip() const { return *chip_; }
    // Play state, tracker mode and the end requests (atomics, no lock).
    PlaybackSignals& playbackSignals() { return signals_; }
    Song& songLocked() YM_REQUIRES(chip().chipLock) { return song_; }
    Score& scoreLocked() YM_REQUIRES(chip().chipLock) { return score_; }
    InstrumentBank& bankLocked() YM_REQUIRES(chip().chipLock) { return *bank_; }
    ScorePlayer& playerLocked() YM_REQUIRES(chip().chipLock) { return *player_; }
    const Song& song() const YM_NO_THREAD_SAFETY_ANALYSIS { return song_; }
    const Score& score() const YM_NO_THREAD_SAFETY_ANALYSIS { return score_; }
    const InstrumentBank& bank() const YM_NO_THREAD_SAFETY_ANALYSIS { return *bank_; }
    const ScorePlayer& player() const YM_NO_THREAD_SAFETY_ANALYSIS { return *player_; }

    // ---- the piece ----
    // Replaces the song with `fresh` (left empty) at frame 0, the chip
    // brought there; a score stops being what plays.
    void installSongLocked(Song& fresh) YM_REQUIRES(chip().chipLock);
    // Reads a YM or .ymt song and installs it, stopped at frame 0; on failure
    // the song that was there stays and the message names the file.
    Status loadSong(const std::string& path);
    // Bank and score cleared (64 rows, unchanged), the player idle.
    void clearScoreLocked() YM_REQUIRES(chip().chipLock);
    // A score was put in place and is what plays from now on: the song's
    // timer effects end, tracker mode, the pass count starts again.
    void scoreTakesOverLocked() YM_REQUIRES(chip().chipLock);
    // A copy of `content` (rows, settings, titles) and of its bank put in
    // place and played from the start.
    void startScore(const ScoreContent& content, const InstrumentBank& bank);
    // A score file started as the command line starts one (see
    // loadCommandLineScore), played from the start; what the load tells goes
    // to `prompt`. On failure the score and bank stay cleared.
    Status startScoreFile(const std::string& path, const std::string& bankPath, Prompt& prompt);

    // ---- transport ----
    // The song plays from its position, the chip rebuilt there.
    void playSongLocked() YM_REQUIRES(chip().chipLock);
    void playSong();
    // Playback ends: position 0 (a song's chip rebuilt there and silenced),
    // the score player stopped.
    void stopLocked() YM_REQUIRES(chip().chipLock);
    // The song or score that is loaded, back at its start (a score's play
    // range the whole score); playing on when it played.
    void restartLocked() YM_REQUIRES(chip().chipLock);
    // The timer effects and digidrums of YM5!/YM6! songs (on at the start).
    void setSongEffects(bool on);
    // The output rate (row of the rate table) and oversampling; only while
    // no other thread renders this Playback.
    void setRenderFormat(int rateIndex, int oversamplingIndex);

    // ---- the chip as the user chose it ----
    // YM2149, AY-3-8910, or Auto: decided by the chip clock in force (a
    // song's own, a score's Atari ST clock), again at every song installed.
    void setChipChoice(ChipChoice choice);
    ChipChoice chipChoice() const YM_NO_THREAD_SAFETY_ANALYSIS { return chipChoice_; }
    // The chip model the choice gives for the clock now in force.
    void applyChipChoiceLocked() YM_REQUIRES(chip().chipLock);
    // A chip clock every song installed from now on plays at instead of its
    // own (lowestUserClock..highestUserClock; 0: each song its own); the
    // tone table is computed for it.
    void setClockOverride(uint32_t clock);

    // ---- rendering and the pass count ----
    // One frame into `out` (samplesPerFrame samples; returned): the score
    // player's ticks or the song's frames, and the pass count.
    uint32_t renderFrameLocked(int16_t* out) YM_REQUIRES(chip().chipLock);
    uint32_t renderFrame(int16_t* out);
    // Starts the count again: a new start of playback.
    void restartPassCountLocked() YM_REQUIRES(chip().chipLock);
    // Frames rendered since the last start (a song's only while it plays),
    // and the length of the first pass once it has been rendered (0 until
    // then): a song's first return to its loop frame, or a score's first
    // pass over its play range. Atomics: any thread reads them.
    uint64_t framesSinceStart() const { return framesSinceStart_.load(); }
    uint64_t firstPassFrames() const { return firstPassFrames_.load(); }

    // ---- register listings ----
    std::array<uint8_t, 16> registers();
    // The song's next frame put on the chip as a render would, without the
    // render (a song's registers change only between frames).
    void applySongFrame();
    // The registers after every tick of the renders go to `watcher` (the
    // renders then run tick by tick); nullptr: nobody.
    void watchTicks(TickWatcher* watcher);
    // `observer` hears the registers after every tracker tick; nullptr: nobody.
    void observeTrackerTicks(TrackerTickObserver* observer);
    // The registers after the last frame, as a score recording keeps them.
    void recordScoreFrame(ScoreStreamRecorder& recorder);

private:
    // The player plays on this chip: its lock is this one (tells the analysis so).
    void playerLockHeld() const YM_ASSERT_CAPABILITY(player_->chip.chipLock) {}
    // The file commands on this score and bank (they take the lock for each change).
    TrackerFiles trackerFiles(Prompt& prompt, TrackerFileState& files, int& instrument) YM_NO_THREAD_SAFETY_ANALYSIS {
        return {score_, *bank_, *chip_, prompt, files, instrument, nullptr};
    }
    // A song's frame onto the chip, the one step of both timings.
    void applySongFrameLocked() YM_REQUIRES(chip().chipLock);
    // A MIX1 or YMT song: the sample player put at the song's position when
    // it was sought, wrapped or moved (or the song or the rate changed)
    // since the last frame; then its samples in place of the chip's output.
    void followSampleSongLocked() YM_REQUIRES(chip().chipLock);
    void renderSampleMusicLocked(int16_t* out, uint32_t samples) YM_REQUIRES(chip().chipLock);
    // The song's position once the frame's steps are done: where the next frame takes it up.
    void followedUpToLocked() YM_REQUIRES(chip().chipLock);
    // Whether the score has ended a pass since the count started.
    bool scorePassEndedLocked() const YM_REQUIRES(chip().chipLock);

    std::unique_ptr<Chip> chip_;
    PlaybackSignals signals_{*chip_};
    Song song_ YM_GUARDED_BY(chip().chipLock);
    // Applies a song's frames inside the render when its player rate is not 50 Hz.
    std::unique_ptr<SongFrameClock> songClock_;
    Score score_ YM_GUARDED_BY(chip().chipLock);
    std::unique_ptr<InstrumentBank> bank_ YM_PT_GUARDED_BY(chip().chipLock);
    std::unique_ptr<ScorePlayer> player_ YM_PT_GUARDED_BY(chip().chipLock);
    // Between the chip and the score player while someone observes the ticks.
    class ObservedTicks final : public TickClient {
    public:
        ObservedTicks(ScorePlayer& player, const Chip& chip) : player_(player), chip_(chip) {}
        void frameStart() override { player_.frameStart(); }
        void trackerTick() override YM_REQUIRES(player_.chip.chipLock, chip_.chipLock);
        TrackerTickObserver* observer = nullptr;

    private:
        ScorePlayer& player_;
        const Chip& chip_;
    };
    std::unique_ptr<ObservedTicks> observedTicks_;
    // The sample player and what it was last put in place for.
    SamplePlayer samplePlayer_ YM_GUARDED_BY(chip().chipLock);
    const SampleMusic* sampleMusicSeen_ YM_GUARDED_BY(chip().chipLock) = nullptr;
    uint32_t sampleSeeksSeen_ YM_GUARDED_BY(chip().chipLock) = 0;
    uint32_t sampleRateSeen_ YM_GUARDED_BY(chip().chipLock) = 0;
    uint32_t sampleWrapsSeen_ YM_GUARDED_BY(chip().chipLock) = 0;
    uint32_t samplePositionAfter_ YM_GUARDED_BY(chip().chipLock) = 0;  // the song's position after the last render

    // The pass bookkeeping: written by the render under the chip lock, read
    // through the atomics.
    std::atomic<uint64_t> framesSinceStart_{0};
    std::atomic<uint64_t> firstPassFrames_{0};
    uint32_t passEndsAtStart_ YM_GUARDED_BY(chip().chipLock) = 0;  // the player's passEnds at the last start
    ChipChoice chipChoice_ YM_GUARDED_BY(chip().chipLock) = ChipChoice::ym2149;
    uint32_t clockOverride_ YM_GUARDED_BY(chip().chipLock) = 0;
};

// The command line's score load, on the score and bank of `t`: "Auto load
// Instrument bank" on, the bank looked for beside the score or in the
// "Instruments Bank" folder next to its folder, then `bankPath` (when given)
// loaded after it.
Status loadCommandLineScore(TrackerFiles& t, const std::string& path, const std::string& bankPath);

}  // namespace ym
