// The song transport: play, pause, stop, seeks, trims and restart.
#include <algorithm>

#include "studio/advance_takeover.h"
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;


void Studio::play() {
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    ++playStarts_;
    if (!playback_.trackerMode()) {
        live_.playSongLocked();
        return;
    }
    // The first row at the first sample, as every render of the score starts it.
    // The score from its start on the chip as a render starts it on a new
    // one: the main window's export, its stems and ymtool's render of the
    // score begin on the same sample, with the same sound.
    live_.chip().restartAsNew();
    player_.restartRowClock();
    player_.stopScore();
    player_.iniScore();
    PlayCursor cursor = editor_->playCursor();
    score_.playFromRow = cursor.cursorRow;
    score_.playToRow = score_.scoreLength;
    score_.playRow = 0;
    cursor.cursorRow = 0;
    editor_->chipLockHeld();
    editor_->takePlayCursorLocked(cursor);
    keepPlayRangeInScore(score_);
    playback_.setPlayState(PlayState::Playing);
    live_.restartPassCountLocked();
}

void Studio::pause() {
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    if (!playback_.trackerMode()) {
        live_.chip().stopWaves();
        playback_.setPlayState(PlayState::Paused);
        resetChipUnlessPlaying(live_.chip(), playback_);  // silent; the position stays
    } else {
        playback_.setPlayState(PlayState::Paused);
        player_.stopScore();
    }
}

void Studio::stop() {
    AdvanceTakeover takeover(*this);  // a waiting audio thread goes on, stopped
    playback_.advanceRequest.store(AdvanceRequest::None);
    if (output_->exporting()) output_->finishExport();
    Lock lock(live_.chip().chipLock);
    live_.stopLocked();
}

bool Studio::undoStartupScore() {
    // The start-up tune keeps no file name: a first save asks for one, and
    // never writes over the bundled file by itself.
    files_.lastScoreName.clear();
    files_.trackerCaption.clear();
    // Edited meanwhile (the tracker can be opened while the splash shows):
    // the edits are the user's and stay.
    {
        Lock lock(live_.chip().chipLock);
        if (score_.scoreChanged.load()) return false;
    }
    stop();
    Lock lock(live_.chip().chipLock);
    clearTrackerLocked();
    // Nothing of the tune is left for a first save to take along: neither
    // its titles nor its instruments' names and waves.
    score_.songName.clear();
    score_.composerName.clear();
    score_.converterName.clear();
    clearMainInstrumentBank(bank_);
    playback_.setTrackerMode(false);
    resetChipUnlessPlaying(live_.chip(), playback_);
    updatePlayerRegisters(song_, live_.chip(), playback_);
    resetChipUnlessPlaying(live_.chip(), playback_);
    song_.songTitle.clear();
    song_.songName.clear();
    song_.composerName.clear();
    song_.converterName.clear();
    playback_.songChanged.store(true);
    return true;
}

void Studio::seekFrame(uint32_t frame) {
    Lock lock(live_.chip().chipLock);
    if (playback_.playState() == PlayState::Playing) return;  // the slider is disabled while playing
    if (!playback_.trackerMode()) {
        if (song_.frameCount == 0) return;
        song_.songPosition.store(std::min(frame, song_.frameCount - 1));
        if (playback_.playState() == PlayState::Stopped) {
            updatePlayerRegisters(song_, live_.chip(), playback_);
            resetChipUnlessPlaying(live_.chip(), playback_);
        }
    } else if (playback_.playState() == PlayState::Stopped) {
        score_.playRow = std::min(frame, score_.scoreLength - 1);
    }
}

void Studio::setSongEffects(bool on) { live_.setSongEffects(on); }

void Studio::watchTicks(TickWatcher* watcher) { live_.watchTicks(watcher); }

bool Studio::songEffects() {
    Lock lock(live_.chip().chipLock);
    return song_.effectsEnabled;
}

void Studio::trimSong(SongTrim trim, uint32_t position) {
    Lock lock(live_.chip().chipLock);
    ym::trimSong(song_, trim, position);
    // A stopped song's position follows a shorter end (the slider's maximum).
    if (playback_.playState() == PlayState::Stopped && song_.frameCount > 0 &&
        song_.songPosition.load() >= song_.frameCount) {
        song_.songPosition.store(song_.frameCount - 1);
        updatePlayerRegisters(song_, live_.chip(), playback_);
        resetChipUnlessPlaying(live_.chip(), playback_);
    }
}

void Studio::cutSongStart(uint32_t position) {
    // One locked step: the playlist advance may put another song in place
    // from the audio thread, and the render never sees a stream half rewritten.
    Lock lock(live_.chip().chipLock);
    installCutStart(song_, buildCutStart(song_, position));
    if (playback_.playState() == PlayState::Stopped) {
        updatePlayerRegisters(song_, live_.chip(), playback_);
        resetChipUnlessPlaying(live_.chip(), playback_);
    }
    live_.restartPassCountLocked();
}

void Studio::restart() {
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    const PlayState former = playback_.playState();
    if (!playback_.trackerMode()) {
        // While playing the seek does nothing: playback goes on from frame 0
        // with the chip as it stood.
        if (former == PlayState::Stopped) {
            song_.songPosition.store(0);
            updatePlayerRegisters(song_, live_.chip(), playback_);
            resetChipUnlessPlaying(live_.chip(), playback_);
        }
        song_.streamPosition = 0;
        song_.songPosition.store(0);
    } else {
        score_.playRow = 0;
        player_.iniScore();
    }
    playback_.setPlayState(former);
    live_.restartPassCountLocked();
}

}  // namespace ym
