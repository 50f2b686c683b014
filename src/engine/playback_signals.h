// The words the window thread and the audio thread share about playback:
// whether something plays, whether it is a score, what the audio thread asks
// the window side to do at an end, and the playlist and export state the ends
// depend on. The studio owns one and hands it to the score player, the song
// stream and the audio output; the chip never sees it, it only gets the two
// switches of its port that follow from it (score ticks on, mutes apply).
//
// Module engine. Every word is an atomic: each side may read it without the
// chip lock. The rules the host keeps about the chip ("no reset while a song
// plays") sit here too, beside the state they read.
#pragma once

#include <atomic>

#include "engine/chip.h"

namespace ym {

// Transport state (stored values as the settings and tests know them: 0
// stopped, 1 playing, 3 paused).
enum class PlayState : int { Stopped = 0, Playing = 1, Paused = 3 };

// What the audio thread asks the window side to do at an end of playback.
enum class AdvanceRequest : int {
    None = 0,
    StopPlaying = 1,  // the playlist or a one-shot export reached its end: the user interface stops
    NextEntry = 2,    // a song inside a playlist ended: the playlist moves on
};

class PlaybackSignals {
public:
    explicit PlaybackSignals(Chip& chip) : chip_(chip) { chip_.setMutesApply(false); }
    PlaybackSignals(const PlaybackSignals&) = delete;
    PlaybackSignals& operator=(const PlaybackSignals&) = delete;

    PlayState playState() const { return playState_.load(); }
    // The chip's mutes apply while a song plays or is paused, not while the
    // tracker auditions notes with playback stopped.
    void setPlayState(PlayState state) {
        playState_.store(state);
        chip_.setMutesApply(state != PlayState::Stopped);
    }
    bool playing() const { return playState() == PlayState::Playing; }

    // A score is the loaded song: the chip runs the score player's ticks.
    bool trackerMode() const { return trackerMode_.load(); }
    void setTrackerMode(bool on) {
        trackerMode_.store(on);
        chip_.setScoreTicks(on);
    }

    std::atomic<AdvanceRequest> advanceRequest{AdvanceRequest::None};
    std::atomic<bool> songChanged{false};   // another song or score was installed: titles follow
    std::atomic<int> playlistCount{0};      // entries in the playlist; 0 without one
    // A WAV export runs; with oneShot, the end of a score outside a playlist
    // ends it (advanceRequest StopPlaying). A song loops on.
    std::atomic<bool> wavExporting{false};
    std::atomic<bool> oneShot{false};
    // The running export counts its own loops and fade and ends by itself:
    // One Shot leaves the end of a pass to it.
    std::atomic<bool> exportEndsItself{false};

private:
    Chip& chip_;
    std::atomic<PlayState> playState_{PlayState::Stopped};
    std::atomic<bool> trackerMode_{false};
};

// The chip silenced and its counters restarted, except while a song plays:
// then the render owns the chip's state and the next frame goes on from it.
// Caller holds the chip lock.
inline void resetChipUnlessPlaying(Chip& chip, const PlaybackSignals& playback) YM_REQUIRES(chip.chipLock) {
    if (!playback.playing()) chip.resetChip();
}

}  // namespace ym
