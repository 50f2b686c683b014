// Playlist entries: the one entry loader, and the transport with a playlist
// (play, previous, next, double click).
#include <algorithm>
#include <chrono>
#include <random>

#include "common/fileio.h"
#include "common/paths.h"
#include "studio/advance_takeover.h"
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;

EntryKind entryKind(const std::string& path) {
    const std::string ext = extensionLower(path);
    const auto listed = [&ext](const auto& list) { return std::find(list.begin(), list.end(), ext) != list.end(); };
    if (listed(songExtensions)) return EntryKind::Song;
    if (listed(scoreExtensions)) return EntryKind::Score;
    return EntryKind::Other;
}

Status readSongFile(const std::string& path, Song& fresh) {
    std::vector<uint8_t> bytes;
    if (Status st = readWholeFile(path, bytes, maxSongFileBytes); !st) return st;
    return parseSongImage(bytes, path, fresh);
}

PreparedEntry prepareEntry(int index, const std::string& path, int32_t repeatCount, const ScoreDefaults& defaults,
                           const TrackerFileState& trackerFiles) {
    PreparedEntry e;
    e.index = index;
    e.path = path;
    e.kind = entryKind(path);
    e.repeatCount = repeatCount;
    switch (e.kind) {
    case EntryKind::Song:
        e.song = std::make_unique<Song>();
        e.status = readSongFile(path, *e.song);
        break;
    // A score from the list always brings its bank ("Auto load Instrument
    // bank" on for this load only).
    case EntryKind::Score: e.status = prepareTrackerScore(path, defaults, trackerFiles, true, e.score); break;
    case EntryKind::Other: break;
    }
    return e;
}

// ---------------------------------------------------------------- the entry loader

void Studio::setRepeats(int32_t count) {
    Lock lock(live_.chip().chipLock);
    repeatsLeft_ = count;
    repeatReload_ = count;
}

int Studio::pickRandomEntry() {
    const int count = playlist_.count();
    if (randomPick_) return std::clamp(randomPick_(count), 0, count - 1);
    static std::mt19937 generator(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

void Studio::setRandomSource(std::function<int(int count)> pick) { randomPick_ = std::move(pick); }

bool Studio::loadEntry(int index, Prompt& prompt) {
    const PlaylistEntry entry = playlist_.entry(index);
    setRepeats(entry.repeatCount);
    if (entryKind(entry.name) == EntryKind::Score) {
        TrackerFiles t = trackerFileCommands(prompt);
        if (unsavedWorkGuard_ ? holdsUnsavedWork(t.score) && !unsavedWorkGuard_(prompt) : !confirmLoadScore(t))
            return false;
    }
    PreparedEntry prepared = prepareEntry(index, entry.name, entry.repeatCount, scoreDefaults(), files_);
    {
        Lock lock(live_.chip().chipLock);
        installEntryLocked(prepared);
    }
    finishEntry(prepared, prompt);
    return true;
}

void Studio::installEntryLocked(PreparedEntry& e) {
    playerLockHeld();
    repeatsLeft_ = e.repeatCount;
    repeatReload_ = e.repeatCount;
    if (e.kind == EntryKind::Other) return;
    if (!e.status) {
        live_.restartLocked();
        return;
    }
    if (e.kind == EntryKind::Song) {
        playback_.setTrackerMode(false);
        player_.stopScore();
        installSongLocked(*e.song);
        // The new song stands at frame 0 with the chip rebuilt there, as Play would start it.
        song_.songPosition.store(0);
        resetChipUnlessPlaying(live_.chip(), playback_);
        updatePlayerRegisters(song_, live_.chip(), playback_);
    } else {
        resetChipUnlessPlaying(live_.chip(), playback_);  // the song's last registers are not the score's
        installPreparedScore(score_, bank_, live_.chip(), e.score);
        // Possibly on the audio thread: the editor's reset follows in finishEntry.
        editor_->chipLockHeld();
        editor_->scoreReplacedLocked();
        player_.iniScore();
        scoreInstalledLocked();
    }
    live_.restartPassCountLocked();
}

void Studio::finishEntry(PreparedEntry& e, Prompt& prompt) {
    if (e.kind == EntryKind::Other) return;
    if (e.kind == EntryKind::Score) {
        if (e.status) {
            editor_->resetForNewScore();
            finishScoreLoad(files_, editor_->instrumentSlot(), e.score, prompt);
        }
        else e.score.messages.replayTo(prompt);  // the old-format notice comes before the error
    } else if (e.status) {
        songPath_ = e.path;
    }
    if (!e.status) prompt.tell(errorCaption, e.status.message, MessageIcon::Error);
}

// ---------------------------------------------------------------- the transport with a playlist

void Studio::play(Prompt& prompt) {
    finishAppliedAdvance(prompt);
    AdvanceTakeover takeover(*this);
    if (playback_.trackerMode()) {
        play();
        return;
    }
    const PlayState state = takeover.pending ? PlayState::Playing : playback_.playState();
    if (!playlist_.empty() && state != PlayState::Paused && playlist_.currentIsEntry()) {
        {
            Lock lock(live_.chip().chipLock);
            live_.chip().stopWaves();
        }
        loadEntry(playlist_.currentIndex(), prompt);
    }
    // The register song's start, also after a score entry was loaded.
    Lock lock(live_.chip().chipLock);
    ++playStarts_;
    live_.playSongLocked();
}

void Studio::previous(Prompt& prompt) {
    finishAppliedAdvance(prompt);
    AdvanceTakeover takeover(*this);
    if (takeover.pending) playback_.setPlayState(PlayState::Playing);  // the ended entry counts as playing
    const ChipSnapshot now = snapshot();
    const uint32_t position = now.trackerMode ? now.playRow : now.songPosition;
    if (playlist_.empty() || position >= previousEntryLimit) {
        restart();
        return;
    }
    playback_.songChanged.store(true);
    playback_.setPlayState(PlayState::Stopped);
    const int count = playlist_.count();
    int index = playlist_.currentIndex() - 1;
    if (playlist_.playMode() == PlayMode::Random) index = pickRandomEntry();
    else if (index < 0) index = count - 1;
    playlist_.setCurrentIndex(index);
    loadEntry(index, prompt);
    // Loaded, not playing: Play starts it.
}

void Studio::next(Prompt& prompt) {
    if (playlist_.empty()) return;
    finishAppliedAdvance(prompt);
    AdvanceTakeover takeover(*this);
    playback_.songChanged.store(true);
    const PlayState former = takeover.pending ? PlayState::Playing : playback_.playState();
    playback_.setPlayState(PlayState::Stopped);
    if (playlist_.playMode() == PlayMode::Repeat) return;
    int index = playlist_.currentIndex() + 1;
    if (playlist_.playMode() == PlayMode::Random) index = pickRandomEntry();
    else if (index > playlist_.count() - 1) index = 0;
    playlist_.setCurrentIndex(index);
    loadEntry(index, prompt);
    Lock lock(live_.chip().chipLock);
    playback_.setPlayState(former);
    live_.restartPassCountLocked();
}

Status Studio::playEntry(int index, Prompt& prompt) {
    if (playlist_.empty()) return Status::success();
    finishAppliedAdvance(prompt);
    AdvanceTakeover takeover(*this);
    if (takeover.pending) playback_.setPlayState(PlayState::Playing);  // the list plays on
    if (index >= 0 && index < playlist_.count()) playlist_.setCurrentIndex(index);
    if (!playlist_.currentIsEntry()) return Status::success();
    loadEntry(playlist_.currentIndex(), prompt);
    return Status::success();
}

Status Studio::loadPlaylist(const std::string& path, Prompt& prompt) {
    Status st = playlist_.load(path, prompt);
    if (st) exportNameOverride_ = playlistExportName;
    return st;
}

}  // namespace ym
