#include "studio/studio.h"

#include "studio/render_extent.h"

#include <algorithm>

#include "common/fileio.h"
#include "common/paths.h"
#include "common/safe_write.h"
#include "songs/song_write.h"

namespace ym {

using Lock = LockHolder;

Studio::Studio(WaveOut& device, const StudioOptions& options)
    : live_(options.noiseSeed),
      playback_(live_.playbackSignals()),
      song_(live_.songLocked()),
      score_(live_.scoreLocked()),
      bank_(live_.bankLocked()),
      player_(live_.playerLocked()),
      sampleTap_(std::make_unique<SampleTap>()),
      tapMono_(std::make_unique<int16_t[]>(maxSamplesPerFrame)),
      advanceWaitLimitMs_(options.advanceWaitMs),
      prepareAdvance_(options.prepareAdvance) {
    // Nothing else runs yet; the lock only keeps the rule simple.
    Lock lock(live_.chip().chipLock);
    editor_ = std::make_unique<ScoreEditor>(live_.chip(), playback_, score_, player_, bank_, files_);
    instrumentEditor_ = std::make_unique<InstrumentEditor>(live_.chip(), bank_, *editor_);
    output_ = std::make_unique<AudioOutput>(live_.chip(), playback_, static_cast<FrameSource&>(*this), device);
    playlist_.mirrorCountTo(&playback_.playlistCount);
}

Studio::~Studio() {
    // The audio thread calls back into this object: it ends first.
    output_->stopAudioThread();
}

// ---------------------------------------------------------------- songs and scores


Status Studio::loadSong(const std::string& path) {
    exportNameOverride_.clear();
    return loadSongFile(path);
}

Status Studio::loadSongFile(const std::string& path) {
    Song fresh;
    if (Status st = readSongFile(path, fresh); !st) return st;
    Lock lock(live_.chip().chipLock);
    installSongLocked(fresh);
    songPath_ = path;
    live_.restartPassCountLocked();
    return Status::success();
}

Status Studio::loadScore(const std::string& path, Prompt& prompt) {
    exportNameOverride_.clear();
    TrackerFiles t = trackerFileCommands(prompt);
    if (Status st = loadScoreCommand(t, path); !st) return st;
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    player_.iniScore();
    scoreInstalledLocked();
    return Status::success();
}

Status Studio::startScore(const std::string& path, const std::string& bankPath, Prompt& prompt) {
    exportNameOverride_.clear();
    {
        Lock lock(live_.chip().chipLock);
        clearTrackerLocked();
    }
    TrackerFiles t = trackerFileCommands(prompt);
    if (Status st = loadCommandLineScore(t, path, bankPath); !st) return st;
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    player_.playFromStart();
    scoreInstalledLocked();
    return Status::success();
}

void Studio::setSongTexts(const std::string& name, const std::string& composer, const std::string& converter) {
    Lock lock(live_.chip().chipLock);
    song_.songName = name;
    song_.composerName = composer;
    song_.converterName = converter;
    rebuildSongTitle(song_);
    playback_.songChanged.store(true);  // the caption follows on the next tick
}

void Studio::installSong(Song& fresh) {
    Lock lock(live_.chip().chipLock);
    installSongLocked(fresh);
    live_.restartPassCountLocked();
}

namespace {

// What the start file is when it is neither a song nor a score.
std::string notSongOrScoreText(const std::string& path) {
    const std::string ext = extensionLower(path);
    if (ext == "bnk") return path + " is an instrument bank, not a song or score";
    if (ext == "ins" || ext == "sns") return path + " is an instrument, not a song or score";
    if (ext == "pls") return path + " is a playlist, not a song or score: load it in the playlist window";
    return path + " is not a song or score (songs: .ymt, .ym, .bin, .vtx, .psg; scores: .sco, .mco)";
}

}  // namespace

Status Studio::openStartFile(const std::string& path, Prompt& prompt) {
    exportNameOverride_.clear();
    const EntryKind kind = entryKind(path);
    if (kind == EntryKind::Song) {
        if (Status st = loadSong(path); !st) {
            prompt.tell(errorCaption, st.message, MessageIcon::Error);
            return st;
        }
        // A file cut short plays its missing part as silence: said, as a load from the menu says it.
        if (const std::string warning = songInfo().loadWarning; !warning.empty())
            prompt.tell(warningCaption, warning, MessageIcon::Warning);
        play();
        return Status::success();
    }
    if (kind == EntryKind::Score) {
        const bool autoLoad = files_.autoLoadInstrumentBank;
        files_.autoLoadInstrumentBank = true;
        TrackerFiles t = trackerFileCommands(prompt);
        const Status st = loadTrackerScore(t, path);  // tells its own failures
        files_.autoLoadInstrumentBank = autoLoad;
        if (!st) return st;
        Lock lock(live_.chip().chipLock);
        playerLockHeld();
        player_.iniScore();
        score_.playRow = 0;
        score_.playFromRow = 0;
        score_.playToRow = score_.scoreLength;
        playback_.setPlayState(PlayState::Playing);
        scoreInstalledLocked();
        return Status::success();
    }
    // Nothing is loaded; the play button shows pressed as for any start
    // file, and the user learns why nothing sounds.
    prompt.tell(informationCaption, notSongOrScoreText(path), MessageIcon::Information);
    playback_.setPlayState(PlayState::Playing);
    return Status::success();
}

Status Studio::saveSong(const std::string& path) {
    // Saving over the file the song came from would replace a packed YM file
    // (or a raw dump) by the .ymt: refused, as for ymtool's output.
    if (!songPath_.empty())
        if (Status st = checkOutputIsNotInput(path, songPath_); !st) return st;
    // The playlist advance may put another song in place from the audio
    // thread: the image is built in one locked step, the file written after.
    std::vector<uint8_t> image;
    {
        Lock lock(live_.chip().chipLock);
        if (!song_.loaded || song_.frameCount == 0) return Status::failure(path + ": no song loaded to save");
        const int mode = live_.chip().clockMode();
        const std::string kind = extensionLower(path);
        // The samples of a MIX1 or YMT song are not register frames; a file of its frames would be silent.
        if (song_.sampleMusic)
            return Status::failure(path + ": " + (kind == "ym" ? "a YM6! file" : kind == "psg" ? "a PSG file" : "a .ymt") +
                                   " holds register frames only; the " + song_.formatLabel +
                                   " song's samples cannot be saved in it");
        // A YM6! holds any clock: the song's own, else the one it plays at now.
        const uint32_t clock = song_.clockFromHeader || mode < 0 || mode > 2 ? song_.songClock : clockModes[size_t(mode)].clock;
        image = kind == "ym" ? buildYm6Image(song_, clock) : kind == "psg" ? buildPsgImage(song_) : buildYmtImage(song_, mode);
    }
    return writeFileAtomic(path, image);
}

void Studio::setHold(bool held) {
    Lock lock(live_.chip().chipLock);
    player_.setHold(held);
}

ScoreDefaults Studio::scoreDefaults() {
    Lock lock(live_.chip().chipLock);
    return {score_.scoreTempo, score_.soundSpeed, score_.rowHighlight};
}

void Studio::enterTracker() {
    Lock lock(live_.chip().chipLock);
    live_.chip().stopTimerWaves();  // the song's timer effects end with it
    song_.effects = EffectRun{};
    playback_.setTrackerMode(true);
}

void Studio::scoreCommand(ScoreCommand command) {
    // Speed and tempo are score edits: the editor makes them, so they can be undone.
    const int tempoStep = editor_->state().coarseStep == 1 ? 10 : 1;
    switch (command) {
    case ScoreCommand::SoundSpeedDown: (void)editor_->changeSoundSpeed(-1); break;
    case ScoreCommand::SoundSpeedUp: (void)editor_->changeSoundSpeed(+1); break;
    case ScoreCommand::TempoDown: (void)editor_->changeTempo(-tempoStep); break;
    case ScoreCommand::TempoUp: (void)editor_->changeTempo(+tempoStep); break;
    default: break;
    }
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    editor_->chipLockHeld();
    PlayCursor ed = editor_->playCursorLocked();
    switch (command) {
    case ScoreCommand::PlayFromStart: player_.playFromStart(); break;
    case ScoreCommand::PlayFromBeginMark: player_.playFromBeginMark(ed); break;
    case ScoreCommand::PlayFromCursor: player_.playFromCursor(ed); break;
    case ScoreCommand::PlayFromCursorMark: player_.playFromCursorMark(ed); break;
    case ScoreCommand::PlayButton: player_.playButton(ed); break;
    case ScoreCommand::PlayFromCursorButton: player_.playFromCursorButton(ed); break;
    case ScoreCommand::RewindButton: player_.rewindButton(ed); break;
    case ScoreCommand::StopPlaying: player_.stopPlaying(ed); break;
    case ScoreCommand::StopButton: player_.stopButton(ed); break;
    case ScoreCommand::StopJumpToPosition: player_.stopJumpToPosition(ed); break;
    case ScoreCommand::SoundSpeedDown:
    case ScoreCommand::SoundSpeedUp:
    case ScoreCommand::TempoDown:
    case ScoreCommand::TempoUp: break;  // done above
    }
    // A range taken from a stale mark or cursor must not point past the score.
    keepPlayRangeInScore(score_);
    live_.restartPassCountLocked();
    editor_->takePlayCursorLocked(ed);
}

void Studio::auditionNote(int channel, uint8_t note, uint8_t instrument) {
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    player_.auditionNote(channel, note, instrument);
}

// ---------------------------------------------------------------- edits

void Studio::writeRegister(int reg, uint8_t value) {
    Lock lock(live_.chip().chipLock);
    live_.chip().writeRegister(reg, value);
}

void Studio::setChannelMuted(int channel, bool muted) {
    if (channel < 0 || channel > 2) return;
    live_.chip().setChannelMuted(channel, muted);
}

// ---------------------------------------------------------------- chip and output settings

int Studio::setClockMode(int mode) {
    Lock lock(live_.chip().chipLock);
    // Scores are written for the Atari ST clock: no other while one is loaded.
    if (playback_.trackerMode()) mode = 0;
    const int inForce = live_.chip().selectClockMode(mode);
    live_.applyChipChoiceLocked();  // Auto follows the clock
    return inForce;
}

void Studio::startAudio() {
    output_->enumerateDevices();
    output_->probeAndRestartOutput();
}

void Studio::startWithSettings(const Settings& s) {
    output_->stopAudioThread();
    live_.chip().outputRateIndex = s.outputRateIndex;
    live_.chip().oversamplingIndex = s.oversamplingIndex;
    output_->setExportRate(s.exportRateIndex);
    output_->setBufferCount(s.bufferCount);
    output_->setPumpSleepMs(s.pumpSleepMs);
    files_.folders.trackerScoreDir = s.trackerScoreDir;
    files_.folders.instrumentBankDir = s.instrumentBankDir;
    files_.folders.instrumentDir = s.instrumentDir;
    files_.autoLoadInstrumentBank = s.autoLoadInstrumentBank == 1;
    playlist_.setFolder(s.playlistDir);
    setSongEffects(s.songEffects != 0);
    live_.setChipChoice(s.chipChoice);
    output_->wantStereo(s.stereo);
    output_->enumerateDevices();
    output_->selectDeviceByName(deviceNameToMatch(s));
    output_->probeAndRestartOutput();
}

void Studio::storeSettings(Settings& s) const {
    if (!playlist_.folder().empty()) s.playlistDir = playlist_.folder();
    s.outputRateIndex = live_.chip().outputRateIndex;
    s.oversamplingIndex = live_.chip().oversamplingIndex;
    s.exportRateIndex = output_->exportRateIndex();
    s.bufferCount = output_->bufferCount();
    if (const std::optional<std::string> name = output_->selectedDeviceName()) s.deviceName = *name;
    s.trackerScoreDir = files_.folders.trackerScoreDir;
    s.instrumentBankDir = files_.folders.instrumentBankDir;
    s.instrumentDir = files_.folders.instrumentDir;
    s.autoLoadInstrumentBank = files_.autoLoadInstrumentBank ? 1 : 0;
    s.stereo = output_->stereo();
    s.chipChoice = live_.chipChoice();
    Lock lock(live_.chip().chipLock);
    s.songEffects = song_.effectsEnabled ? 1 : 0;
}

std::span<const std::string> Studio::listAudioDevices() {
    output_->enumerateDevices();
    return output_->usableDevices();
}

bool Studio::chooseAudioDevice(int k) { return output_->selectDeviceAt(k); }

bool Studio::chooseAudioDevice(const std::string& name) { return output_->selectDeviceByName(name); }

std::array<bool, 6> Studio::probeAudioRates(int k) { return output_->probeRates(k); }

std::array<bool, 6> Studio::probeChosenDevice() { return output_->probeSelectedDevice(); }

bool Studio::startOutput() {
    output_->rebuildOutputPath();
    return !output_->deviceError();
}

void Studio::stopOutput() {
    output_->stopAudioThread();
    output_->finishExport();
    output_->closeDevice();
}

Status Studio::exportToPath(const std::string& path) { return output_->startExportToPath(path); }

void Studio::setOutputRate(int rateIndex) {
    // Stops the audio thread before it touches the chip's rate.
    output_->selectOutputRate(rateIndex);
}

void Studio::setOversampling(int index) {
    if (!output_->oversamplingAllowed(index)) return;
    Lock lock(live_.chip().chipLock);
    live_.chip().setOversampling(index);
}

void Studio::setRenderFormat(int rateIndex, int oversamplingIndex) {
    output_->stopAudioThread();
    live_.setRenderFormat(rateIndex, oversamplingIndex);
}

void Studio::setRenderStereo(StereoSetup setup) {
    output_->stopAudioThread();
    live_.chip().setStereo(setup);
}

bool Studio::startExport(Prompt& prompt) {
    const std::string name = playback_.trackerMode()    ? files_.lastScoreName
                             : exportNameOverride_.empty() ? song_.songFileName
                                                           : exportNameOverride_;
    AudioTags tags;
    {
        // The file begins with the first frame of the Play below.
        Lock lock(live_.chip().chipLock);
        exportPlayStarts_ = playStarts_;
        liveExportEnding_ = exportEnding_;
        exportCountsPasses_ = false;
        tags = playback_.trackerMode() ? tagsOf(score_.songName, score_.composerName, score_.converterName)
                                       : tagsOf(song_.songName, song_.composerName, song_.converterName);
    }
    return output_->startExport(name, prompt, [this, &prompt] { play(prompt); }, exportFormat_, tags, exportEnding_);
}

// ---------------------------------------------------------------- rendering

uint32_t Studio::renderNextFrame(int16_t* out) {
    if (!awaitAdvanceAnswer()) {
        // The next entry is not there yet: silence rather than the old song.
        Lock lock(live_.chip().chipLock);
        const uint32_t n = live_.chip().samplesPerFrame();
        std::fill(out, out + n * live_.chip().outputChannels(), int16_t(0));
        return n;
    }
    Lock lock(live_.chip().chipLock);
    playerLockHeld();
    const bool tracker = playback_.trackerMode();
    if (playStarts_ != exportPlayStarts_ && output_->exportWaitsForPlay()) {
        output_->exportBeginsWithThisFrame();
        exportCountsPasses_ = liveExportEnding_.any();
        exportPassBase_ = tracker ? player_.passEnds : song_.wraps;
    }
    const uint32_t n = live_.renderFrameLocked(out);
    if (exportCountsPasses_) {
        // The loops end once the last pass has played whole (a score's
        // last row too), as a render's do.
        const uint64_t passes = (tracker ? player_.passEnds : song_.wraps) - exportPassBase_;
        if (passes >= liveExportEnding_.passes() && (!tracker || player_.rowsRead > player_.rowsReadAtPassEnd)) {
            output_->exportLoopsEndWithThisFrame();
            exportCountsPasses_ = false;
        }
    }
    noteEntryEndLocked();
    // The window side stops on this request, and closes the export, as soon
    // as the lock is let go: the frame that ended the piece (a one-shot
    // export's score, the list) must reach the file first.
    // Frames the pump renders before the window stops stay out of the file.
    if (playback_.advanceRequest.load() == AdvanceRequest::StopPlaying) {
        output_->exportAwaitsThisFrame();
        output_->endExportAfterThisFrame();
    }
    return n;
}

void Studio::recordScoreFrame(ScoreStreamRecorder& recorder) { live_.recordScoreFrame(recorder); }

void Studio::advanceSongFrame() { live_.applySongFrame(); }

void Studio::frameHandedOver(const int16_t* samples, uint32_t count, uint64_t frameNumber) {
    // outputRate and the channel count change only while the audio thread is stopped.
    if (live_.chip().outputChannels() == 2) {
        // The scope and analyzer show the mix: left and right averaged.
        for (uint32_t i = 0; i < count; ++i)
            tapMono_[i] = int16_t((int32_t(samples[2 * i]) + int32_t(samples[2 * i + 1])) / 2);
        samples = tapMono_.get();
    }
    sampleTap_->push(samples, count, frameNumber, live_.chip().outputRate());
}

void Studio::clearTrackerLocked() {
    installs_.fetch_add(1);
    live_.clearScoreLocked();
    editor_->chipLockHeld();
    editor_->resetForNewScoreLocked();
}

void Studio::installSongLocked(Song& fresh) {
    live_.installSongLocked(fresh);
    installs_.fetch_add(1);
}

void Studio::scoreInstalledLocked() {
    installs_.fetch_add(1);
    live_.scoreTakesOverLocked();
}

// ---------------------------------------------------------------- taps

SongInfo Studio::songInfo() {
    SongInfo info;
    Lock lock(live_.chip().chipLock);
    info.fileName = song_.songFileName;
    info.title = song_.songTitle;
    info.name = song_.songName;
    info.composer = song_.composerName;
    info.converter = song_.converterName;
    info.formatLabel = song_.formatLabel;
    info.loadWarning = song_.loadWarning;
    info.frameCount = song_.frameCount;
    info.loopFrame = song_.loopFrame;
    info.playerRate = song_.playerRate;
    info.songClock = song_.songClock;
    info.timerEffects = song_.effectEncoding != EffectEncoding::None && song_.effectsSummary != "none";
    info.effects = song_.effectsSummary;
    return info;
}

ScoreTimes Studio::scoreTimes(uint32_t referenceRow) {
    Lock lock(live_.chip().chipLock);
    return ym::scoreTimes(score_, referenceRow);
}

void Studio::observeTrackerTicks(TrackerTickObserver* observer) { live_.observeTrackerTicks(observer); }

ChipSnapshot Studio::snapshot() {
    ChipSnapshot s;
    Lock lock(live_.chip().chipLock);
    s.registers = live_.chip().registers();
    s.playState = playback_.playState();
    s.trackerMode = playback_.trackerMode();
    s.songPosition = song_.songPosition.load();
    s.frameCount = song_.frameCount;
    s.envelopeLevel = live_.chip().envelopeLevel();
    for (int i = 0; i < 3; ++i) s.channelVolume[size_t(i)] = live_.chip().channelVolume(i);
    s.playRow = score_.playRow.load();
    s.playFromRow = score_.playFromRow.load();
    s.playToRow = score_.playToRow.load();
    s.followInstrument = player_.follow.currentInstrument.load();
    s.scoreLength = score_.scoreLength;
    s.loopFrame = song_.loopFrame;
    s.playerRate = song_.playerRate;
    s.clockMode = live_.chip().clockMode();
    return s;
}

uint64_t Studio::framesPlayed() const {
    const uint64_t handed = output_->handedOverFrames();
    const uint64_t queued = uint64_t(std::max(0, output_->queuedBuffers()));
    return handed > queued ? handed - queued : 0;
}

StudioEvents Studio::takeEvents() {
    StudioEvents e;
    e.songChanged = playback_.songChanged.exchange(false);
    {
        // Under the lock: a render counts an entry's end in the same locked
        // step that raised it, so what is left here was not raised by one.
        Lock lock(live_.chip().chipLock);
        const AdvanceRequest request = playback_.advanceRequest.exchange(AdvanceRequest::None);
        e.playbackEnded = request == AdvanceRequest::StopPlaying;
        e.entryEnded = request == AdvanceRequest::NextEntry;
    }
    if (entryServiced_.exchange(false)) e.entryEnded = true;
    e.deviceError = output_->deviceError();
    return e;
}

}  // namespace ym
