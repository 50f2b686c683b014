// The song transport: play, pause, stop, seeks, trims and restart.
#include <algorithm>

#include "studio/advance_takeover.h"
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;


void Studio::play() {
    Lock lock(chip_->chipLock);
    playerLockHeld();
    if (chip_->trackerMode.load() == 0) {
        chip_->stopWaves();
        chip_->playState.store(PlayState::Stopped);
        chip_->resetChip();
        updatePlayerRegisters(song_, *chip_);  // the chip rebuilt at the position
        chip_->playState.store(PlayState::Playing);
    } else {
        player_->iniScore();
        score_.playFromRow = editor_.cursorRow;
        score_.playToRow = score_.scoreLength;
        score_.playRow = 0;
        editor_.cursorRow = 0;
        keepPlayRangeInScore(score_);
        chip_->playState.store(PlayState::Playing);
    }
    restartPassCountLocked();
}

void Studio::pause() {
    Lock lock(chip_->chipLock);
    playerLockHeld();
    if (chip_->trackerMode.load() == 0) {
        chip_->stopWaves();
        chip_->playState.store(PlayState::Paused);
        chip_->resetChip();  // silent; the position stays
    } else {
        chip_->playState.store(PlayState::Paused);
        player_->stopScore();
    }
}

void Studio::stop() {
    AdvanceTakeover takeover(*this);  // a waiting audio thread goes on, stopped
    chip_->advanceRequest.store(AdvanceRequest::None);
    if (output_->exporting()) output_->finishExport();
    Lock lock(chip_->chipLock);
    stopLocked();
}

void Studio::stopLocked() {
    playerLockHeld();
    if (chip_->trackerMode.load() == 0) {
        chip_->stopWaves();
        chip_->playState.store(PlayState::Stopped);
        song_.streamPosition = 0;
        song_.songPosition.store(0);
        updatePlayerRegisters(song_, *chip_);
        chip_->resetChip();
    } else {
        chip_->playState.store(PlayState::Stopped);
        player_->stopScore();
    }
}

void Studio::undoStartupScore() {
    stop();
    Lock lock(chip_->chipLock);
    clearTrackerLocked();
    chip_->trackerMode.store(0);
    chip_->resetChip();
    updatePlayerRegisters(song_, *chip_);
    chip_->resetChip();
    song_.songTitle.clear();
    song_.songName.clear();
    song_.composerName.clear();
    song_.converterName.clear();
    chip_->songChanged.store(1);
}

void Studio::seekFrame(uint32_t frame) {
    Lock lock(chip_->chipLock);
    if (chip_->playState.load() == PlayState::Playing) return;  // the slider is disabled while playing
    if (chip_->trackerMode.load() == 0) {
        if (song_.frameCount == 0) return;
        song_.songPosition.store(std::min(frame, song_.frameCount - 1));
        if (chip_->playState.load() == PlayState::Stopped) {
            updatePlayerRegisters(song_, *chip_);
            chip_->resetChip();
        }
    } else if (chip_->playState.load() == PlayState::Stopped) {
        score_.playRow = std::min(frame, score_.scoreLength - 1);
    }
}

void Studio::trimSong(SongTrim trim, uint32_t position) {
    Lock lock(chip_->chipLock);
    ym::trimSong(song_, trim, position);
    // A stopped song's position follows a shorter end (the slider's maximum).
    if (chip_->playState.load() == PlayState::Stopped && song_.frameCount > 0 &&
        song_.songPosition.load() >= song_.frameCount) {
        song_.songPosition.store(song_.frameCount - 1);
        updatePlayerRegisters(song_, *chip_);
        chip_->resetChip();
    }
}

void Studio::cutSongStart(uint32_t position) {
    // Built apart, without the lock: only this thread writes the song, and
    // the render never sees a stream half rewritten.
    CutStart cut = buildCutStart(song_, position);
    Lock lock(chip_->chipLock);
    installCutStart(song_, std::move(cut));
    if (chip_->playState.load() == PlayState::Stopped) {
        updatePlayerRegisters(song_, *chip_);
        chip_->resetChip();
    }
    restartPassCountLocked();
}

void Studio::restart() {
    Lock lock(chip_->chipLock);
    playerLockHeld();
    const PlayState former = chip_->playState.load();
    if (chip_->trackerMode.load() == 0) {
        // While playing the seek does nothing: playback goes on from frame 0
        // with the chip as it stood.
        if (former == PlayState::Stopped) {
            song_.songPosition.store(0);
            updatePlayerRegisters(song_, *chip_);
            chip_->resetChip();
        }
        song_.streamPosition = 0;
        song_.songPosition.store(0);
    } else {
        score_.playRow = 0;
        player_->iniScore();
    }
    chip_->playState.store(former);
    restartPassCountLocked();
}

}  // namespace ym
