#include "studio/playback.h"

#include <algorithm>

#include "common/paths.h"
#include "studio/entry_loader.h"
#include "studio/score_recorder.h"

namespace ym {

using Lock = LockHolder;

Playback::Playback(uint32_t noiseSeed) : chip_(std::make_unique<Chip>()), bank_(std::make_unique<InstrumentBank>()) {
    player_ = std::make_unique<ScorePlayer>(*chip_, signals_, score_, *bank_);
    // Nothing else can reach this object yet; the lock only keeps the rule simple.
    Lock lock(chip().chipLock);
    playerLockHeld();
    chip().makeNoiseTable(noiseSeed);
    chip().makeFreqList();
    resetChipUnlessPlaying(chip(), signals_);
    clearInstruments(*bank_);
    // A new score is the cleared one of 64 rows already; clearing it again
    // would only write its 640 KB of zero rows for nothing.
    chip().setTickClient(player_.get());
    songClock_ = std::make_unique<SongFrameClock>(song_, chip(), signals_);
    player_->stopScore();
}

Playback::~Playback() = default;

// ---------------------------------------------------------------- the piece

void Playback::installSongLocked(Song& fresh) {
    if (clockOverride_ != 0) {
        // As if the header named this clock: the install builds the tone table for it.
        fresh.songClock = clockOverride_;
        fresh.clockFromHeader = true;
    }
    ym::installSong(song_, fresh, chip(), signals_);
    applyChipChoiceLocked();
}

void Playback::setChipChoice(ChipChoice choice) {
    Lock lock(chip().chipLock);
    chipChoice_ = choice;
    applyChipChoiceLocked();
}

void Playback::applyChipChoiceLocked() {
    // A score plays on the ST clock: only a song's file may name its chip.
    if (!signals_.trackerMode() && song_.chipHint)
        chip().setChipModel(chipModelFor(chipChoice_, chip().chipClock(), *song_.chipHint));
    else
        chip().setChipModel(chipModelFor(chipChoice_, chip().chipClock()));
}

void Playback::setClockOverride(uint32_t clock) {
    Lock lock(chip().chipLock);
    clockOverride_ = clock;
}

Status Playback::loadSong(const std::string& path) {
    Song fresh;
    if (Status st = readSongFile(path, fresh); !st) return st;
    Lock lock(chip().chipLock);
    installSongLocked(fresh);
    restartPassCountLocked();
    return Status::success();
}

void Playback::clearScoreLocked() {
    playerLockHeld();
    clearInstruments(*bank_);
    clearTrackerScore(score_);
    ym::setScoreLength(score_, 64);
    score_.scoreChanged = false;
    score_.bankChanged = false;
    player_->stopScore();
}

void Playback::scoreTakesOverLocked() {
    // The song's timer effects end where a score takes over the chip.
    chip().stopTimerWaves();
    song_.effects = EffectRun{};
    signals_.setTrackerMode(true);
    applyChipChoiceLocked();
    signals_.songChanged.store(true);
    restartPassCountLocked();
}

void Playback::startScore(const ScoreContent& content, const InstrumentBank& bank) {
    Lock lock(chip().chipLock);
    playerLockHeld();
    clearScoreLocked();
    installScoreContent(score_, ScoreContent(content));
    installBank(*bank_, bank);
    player_->playFromStart();
    scoreTakesOverLocked();
}

Status loadCommandLineScore(TrackerFiles& t, const std::string& path, const std::string& bankPath) {
    t.state.autoLoadInstrumentBank = true;
    t.state.folders.instrumentBankDir = asRememberedFolder(matchingBankFolder(path));
    t.state.folders.trackerScoreDir = rememberedFolderOf(path);
    if (Status st = loadTrackerScore(t, path); !st) return st;
    if (!bankPath.empty())
        if (Status st = loadInstrumentBank(t, bankPath); !st) return st;
    return Status::success();
}

Status Playback::startScoreFile(const std::string& path, const std::string& bankPath, Prompt& prompt) {
    {
        Lock lock(chip().chipLock);
        clearScoreLocked();
    }
    // The file commands take the lock for each change they make.
    TrackerFileState files;
    int instrument = 1;
    TrackerFiles t = trackerFiles(prompt, files, instrument);
    if (Status st = loadCommandLineScore(t, path, bankPath); !st) return st;
    Lock lock(chip().chipLock);
    playerLockHeld();
    player_->playFromStart();
    scoreTakesOverLocked();
    return Status::success();
}

// ---------------------------------------------------------------- transport

void Playback::playSongLocked() {
    chip().stopWaves();
    signals_.setPlayState(PlayState::Stopped);
    resetChipUnlessPlaying(chip(), signals_);
    updatePlayerRegisters(song_, chip(), signals_);  // the chip rebuilt at the position
    signals_.setPlayState(PlayState::Playing);
    restartPassCountLocked();
}

void Playback::playSong() {
    Lock lock(chip().chipLock);
    playSongLocked();
}

void Playback::stopLocked() {
    playerLockHeld();
    if (!signals_.trackerMode()) {
        chip().stopWaves();
        signals_.setPlayState(PlayState::Stopped);
        song_.streamPosition = 0;
        song_.songPosition.store(0);
        updatePlayerRegisters(song_, chip(), signals_);
        resetChipUnlessPlaying(chip(), signals_);
    } else {
        signals_.setPlayState(PlayState::Stopped);
        player_->stopScore();
    }
}

void Playback::restartLocked() {
    playerLockHeld();
    if (signals_.trackerMode()) {
        score_.playFromRow = 0;
        score_.playToRow = score_.scoreLength;
        score_.playRow = 0;
        player_->iniScore();
    } else {
        song_.streamPosition = 0;
        song_.songPosition.store(0);
        resetChipUnlessPlaying(chip(), signals_);
        updatePlayerRegisters(song_, chip(), signals_);
    }
    restartPassCountLocked();
}

void Playback::setSongEffects(bool on) {
    Lock lock(chip().chipLock);
    if (song_.effectsEnabled == on) return;
    song_.effectsEnabled = on;
    if (!on) {
        if (!signals_.trackerMode()) stopEffects(song_, chip());  // the channels get their stream volumes back
    } else if (!signals_.trackerMode() && signals_.playState() == PlayState::Playing) {
        applyEffects(song_, chip());  // from the frame in force; a digidrum waits for its next stroke
    }
}

void Playback::setRenderFormat(int rateIndex, int oversamplingIndex) {
    chip().outputRateIndex = rateIndex;
    chip().oversamplingIndex = oversamplingIndex;
    chip().applyOutputSettings();
}

// ---------------------------------------------------------------- rendering and the pass count

uint32_t Playback::renderFrameLocked(int16_t* out) {
    const bool tracker = signals_.trackerMode();
    // A song's frames reach the chip by one step (advanceStreamFrame): at
    // its own player rate the song clock runs it at each frame's tick inside
    // the render; a 50 Hz frame is one render long and is applied after it,
    // so its frames fall on the renders' edges and an end of the song is
    // seen by the render it happened in.
    const bool songClockInRender = !tracker && song_.playerRate != frameRate;
    chip().setFrameClient(songClockInRender ? songClock_.get() : nullptr);
    // A song's frames count while it plays; a score's always.
    const bool counted = tracker || signals_.playing();
    const uint32_t wrapsBefore = song_.wraps;
    // A sample song is put at its position before the render (a seek since
    // the last frame, or the wrap the last frame ended with), then the chip
    // runs its silent registers for the timing and the samples take its place.
    const bool samples = !tracker && song_.sampleMusic;
    if (samples) followSampleSongLocked();
    const uint32_t n = chip().renderFrame(out);  // runs the score player, or a song's clock
    if (samples) renderSampleMusicLocked(out, n);
    if (!tracker && !songClockInRender) applySongFrameLocked();
    if (samples) followedUpToLocked();
    if (counted) {
        const uint64_t frames = framesSinceStart_.load(std::memory_order_relaxed) + 1;
        framesSinceStart_.store(frames, std::memory_order_relaxed);
        const bool passEnded = tracker ? scorePassEndedLocked() : song_.wraps != wrapsBefore;
        if (passEnded && firstPassFrames_.load(std::memory_order_relaxed) == 0) firstPassFrames_.store(frames);
    }
    return n;
}

uint32_t Playback::renderFrame(int16_t* out) {
    Lock lock(chip().chipLock);
    return renderFrameLocked(out);
}

void Playback::followSampleSongLocked() {
    // Only the render moves the position on; a change since the last one
    // (a restart while playing does not seek) puts the player there too. A
    // module's own return to its loop line is the song's: no seek for that.
    const bool moduleWrapsOnly = song_.sampleMusic->kind == SampleMusic::Kind::Tracker &&
                                 song_.seeks - sampleSeeksSeen_ == song_.wraps - sampleWrapsSeen_;
    if (song_.sampleMusic.get() == sampleMusicSeen_ && (song_.seeks == sampleSeeksSeen_ || moduleWrapsOnly) &&
        chip().outputRate() == sampleRateSeen_ && song_.songPosition.load() == samplePositionAfter_) {
        sampleSeeksSeen_ = song_.seeks;
        sampleWrapsSeen_ = song_.wraps;
        return;
    }
    samplePlayer_.seek(song_.sampleMusic.get(), song_.songPosition.load(), song_.playerRate, chip().outputRate(),
                       chip().samplesPerFrame());
    sampleMusicSeen_ = song_.sampleMusic.get();
    sampleSeeksSeen_ = song_.seeks;
    sampleWrapsSeen_ = song_.wraps;
    sampleRateSeen_ = chip().outputRate();
}

void Playback::followedUpToLocked() {
    samplePositionAfter_ = song_.songPosition.load();
}

void Playback::renderSampleMusicLocked(int16_t* out, uint32_t samples) {
    const uint32_t channels = chip().outputChannels();
    if (signals_.playing()) samplePlayer_.render(out, samples, channels);
    // The samples count as channel A: its mute (a stem of B or C) silences
    // them, the player going on underneath.
    if (!signals_.playing() || chip().channelMuted(0)) std::fill(out, out + size_t(samples) * channels, int16_t(0));
}

void Playback::applySongFrameLocked() { advanceStreamFrame(song_, chip(), signals_); }

bool Playback::scorePassEndedLocked() const {
    playerLockHeld();
    // One pass is over once the row after the end of the range was read.
    return player_->passEnds > passEndsAtStart_ && player_->rowsRead > player_->rowsReadAtPassEnd;
}

void Playback::restartPassCountLocked() {
    framesSinceStart_.store(0);
    firstPassFrames_.store(0);
    passEndsAtStart_ = player_->passEnds;
}

// ---------------------------------------------------------------- register listings

std::array<uint8_t, 16> Playback::registers() {
    Lock lock(chip().chipLock);
    return chip().registers();
}

void Playback::applySongFrame() {
    Lock lock(chip().chipLock);
    applySongFrameLocked();
}

void Playback::watchTicks(TickWatcher* watcher) {
    Lock lock(chip().chipLock);
    chip().setTickWatcher(watcher);
}

void Playback::ObservedTicks::trackerTick() {
    player_.trackerTick();
    if (observer) observer->afterTrackerTickOf(chip_, player_);
}

void Playback::observeTrackerTicks(TrackerTickObserver* observer) {
    Lock lock(chip().chipLock);
    if (!observer) {
        chip().setTickClient(player_.get());
        return;
    }
    if (!observedTicks_) observedTicks_ = std::make_unique<ObservedTicks>(*player_, chip());
    observedTicks_->observer = observer;
    chip().setTickClient(observedTicks_.get());
}

void Playback::recordScoreFrame(ScoreStreamRecorder& recorder) {
    Lock lock(chip().chipLock);
    playerLockHeld();
    recorder.recordFrame(chip(), *player_);
}

}  // namespace ym
