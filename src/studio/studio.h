// The studio: the one object that owns the program's state (the live
// Playback with its chip, song, score, bank and score player; the editors,
// the playlist, the audio output) and the operations the windows and ymtool
// perform on it.
//
// Module studio (depends on audio, tracker, songs, engine, common; no Qt).
// It is the only code that takes the chip lock. Threads:
// - The window thread (or ymtool's main thread) calls every public operation.
//   Each one that changes what the render reads is one locked section.
// - The audio thread calls only renderNextFrame and frameHandedOver (through
//   the AudioOutput pump); it never calls window code. At a playlist entry's
//   end it puts the entry the window thread read ahead in place, within the
//   locked render of that frame. What it has to tell the window side (an
//   entry ended, end of playback, song changed, device or export error)
//   waits in atomics that takeEvents() drains on the window's timer.
// - Song, score, bank and player are guarded by the chip lock (clang checks
//   it): windows read them through the locked reads (snapshot, songInfo,
//   scoreTimes); the const views serve programs without an audio thread.
//   The chip lock is the live Playback's: its chip's chipLock.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "audio/output.h"
#include "audio/waveout.h"
#include "common/prompt.h"
#include "common/status.h"
#include "desktop/settings.h"
#include "editing/file_commands.h"
#include "editing/instrument_editor.h"
#include "editing/score_editor.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"
#include "pictures/instrument_view.h"
#include "pictures/score_lines.h"
#include "pictures/time_text.h"
#include "songs/song.h"
#include "songs/trim.h"
#include "studio/entry_loader.h"
#include "studio/playback.h"
#include "studio/playlist.h"
#include "studio/sample_tap.h"
#include "studio/score_recorder.h"
#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {


// How long the audio thread waits for the window side to load the next
// playlist entry before it renders silence instead.
inline constexpr int advanceWaitMs = 200;
// Previous goes to the previous playlist entry below this position (frames
// of a song, rows of a score), else back to the start.
inline constexpr uint32_t previousEntryLimit = 150;

struct StudioOptions {
    uint32_t noiseSeed = defaultNoiseSeed;
    // The audio thread's wait for the next playlist entry (tests on slow
    // machines make it longer).
    int advanceWaitMs = ym::advanceWaitMs;
    // The next playlist entry is read ahead and swapped in by the audio
    // thread; off, every advance waits for the window side (the path a late
    // window takes, tested on its own).
    bool prepareAdvance = true;
};

// What the displays show, taken in one locked read.
struct ChipSnapshot {
    std::array<uint8_t, 16> registers{};
    PlayState playState = PlayState::Stopped;
    bool trackerMode = false;
    uint32_t songPosition = 0;
    uint32_t frameCount = 0;
    uint32_t envelopeLevel = 0;             // 0..31, the level the envelope is at
    std::array<uint8_t, 3> channelVolume{}; // the score player's last volume per channel
    uint32_t playRow = 0;                   // row the score player reads next
    uint32_t playFromRow = 0;               // the play range: rows playFromRow .. playToRow - 1
    uint32_t playToRow = 64;
    int followInstrument = 1;               // instrument under the cursor's channel (follow mode)
    uint32_t scoreLength = 64;              // rows of the tracker's score
    uint32_t loopFrame = 0;                 // the register song's loop frame
    uint32_t playerRate = 50;               // the register song's frames per second
    int clockMode = 0;                      // 0 Atari ST, 1 Amstrad, 2 Spectrum
};

// The loaded register song's texts and marks.
struct SongInfo {
    std::string fileName, title, name, composer, converter, formatLabel;
    std::string loadWarning;  // the song holds less than its header promised ("" otherwise)
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;
    uint32_t playerRate = 50;  // frames per second
    uint32_t songClock = 0;    // the chip clock the song is for
    bool timerEffects = false; // the song uses effects (or samples) a .ymt cannot hold
    std::string effects;       // "SID on B, digidrums (7 samples)", "none", ...
};

// Signals from the audio thread, drained by the window side.
struct StudioEvents {
    bool songChanged = false;    // another song or score was installed: titles and lengths change
    bool entryEnded = false;     // the playlist moved on at an entry's end (serviceAdvance ran): redraw the list
    bool playbackEnded = false;  // the playlist or a one-shot export reached its end: stop
    bool deviceError = false;    // no usable audio device
};

// The tracker window's transport, speed and tempo commands.
enum class ScoreCommand {
    PlayFromStart, PlayFromBeginMark, PlayFromCursor, PlayFromCursorMark, PlayButton, PlayFromCursorButton,
    RewindButton, StopPlaying, StopButton, StopJumpToPosition, SoundSpeedDown, SoundSpeedUp, TempoDown, TempoUp,
};

class Studio final : private FrameSource {
public:
    // Starts as the program does: noise table, tone table, chip reset, score
    // player linked in, bank cleared, score cleared to 64 rows. No device is
    // opened until startAudio().
    explicit Studio(WaveOut& device, const StudioOptions& options = {});
    ~Studio() override;
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // ---- the parts, as const views ----
    // The playlist advance puts songs and scores in place from the audio
    // thread, so a window that reads them while something plays goes
    // through the locked reads below (songInfo, scoreTimes, snapshot);
    // these views serve programs without an audio thread (ymtool) and tests.
    const Chip& chip() const { return live_.chip(); }
    // Play state, tracker mode and the other words the threads share (read them; the operations change them).
    const PlaybackSignals& playback() const { return playback_; }
    const Song& song() const { return live_.song(); }
    const Score& score() const { return live_.score(); }
    const InstrumentBank& bank() const { return live_.bank(); }
    const ScorePlayer& player() const { return live_.player(); }
    const AudioOutput& output() const { return *output_; }
    // Window-side state: only the window thread reads and writes it.
    TrackerFileState& trackerFiles() { return files_; }
    // The tracker's score editor (cursor, marks, keyboard edits; each edit one locked step).
    ScoreEditor& editor() { return *editor_; }
    const ScoreEditor& editor() const { return *editor_; }
    // The instrument editor (each action one locked step on the current instrument).
    InstrumentEditor& instrumentEditor() { return *instrumentEditor_; }
    const InstrumentEditor& instrumentEditor() const { return *instrumentEditor_; }
    // The tracker's file commands on this studio's score and bank; each
    // change they make is one locked step of their own.
    TrackerFiles trackerFileCommands(Prompt& prompt) YM_NO_THREAD_SAFETY_ANALYSIS {
        return {score_, bank_, live_.chip(), prompt, files_, editor_->instrumentSlot(), editor_.get()};
    }

    // ---- locked reads for the windows ----
    // The loaded song's texts and marks, copied in one locked step.
    SongInfo songInfo();
    // The score's length, position and remaining time at `referenceRow`.
    ScoreTimes scoreTimes(uint32_t referenceRow);

    // ---- songs and scores ----
    // Loads a YM or .ymt song; on failure the previous song stays and the
    // message names the file and the problem. Playback goes on with the new
    // song when one was playing.
    Status loadSong(const std::string& path);
    // Loads a score as "Load Score" does after its dialog (bank rules through
    // the prompt) and makes the score the thing that plays (trackerMode 1).
    Status loadScore(const std::string& path, Prompt& prompt);
    // Starts a score as the program does from its command line: bank and
    // score cleared, the score loaded with "Auto load Instrument bank" (its
    // bank beside it or in the "Instruments Bank" folder next to its folder),
    // or `bankPath` after it, trackerMode 1, "Play From Start".
    Status startScore(const std::string& path, const std::string& bankPath, Prompt& prompt);
    // The extension decides the kind: .ym a YM6!, .psg a PSG, anything else a .ymt.
    Status saveSong(const std::string& path);
    // The song named on the command line: .ymt/.ym/.bin as a song, .sco/.mco
    // as a score with its bank (auto-load on for this load only); then it
    // plays. Another extension loads nothing and "plays" (silence). A load
    // that fails is told through the prompt and leaves the program stopped.
    Status openStartFile(const std::string& path, Prompt& prompt);
    // The song information window's three texts (8-bit); the title follows.
    // The render never reads them, so no lock is needed.
    void setSongTexts(const std::string& name, const std::string& composer, const std::string& converter);
    // Installs a song built in memory (a recorded score, a generator's song)
    // as a load does; `fresh` is left empty.
    void installSong(Song& fresh);

    // ---- song transport ----
    // Play: the chip reset, the song rebuilt at its position, playState Playing.
    void play();
    void pause();
    // Stop: playback ends, position back to 0, the chip silent.
    void stop();
    // Seek to a frame of the song (held inside it); the registers follow at once when not playing.
    void seekFrame(uint32_t frame);
    // The timer effects and digidrums of YM5!/YM6! songs (on by default). Off,
    // the chip receives the song's registers alone.
    void setSongEffects(bool on);
    bool songEffects();
    // Hands the registers after every tick of the renders to `watcher`
    // (ymtool's per-tick listings; nullptr: nobody). The renders then run
    // tick by tick.
    void watchTicks(TickWatcher* watcher);
    // "Export channels": one pass of the song or score in memory rendered
    // once per channel, the other two muted, at the export rate, into
    // programDir/"Exported Wav files"/NAME-A.wav, -B.wav and -C.wav (the
    // three add up to the full render sample by sample). Runs on Playbacks
    // of its own: what plays goes on. `written` gets the files. `progress`,
    // when given, hears the frames done of all three (all: 0 when a score's
    // length is not known ahead); its false cancels the export, and the
    // files begun are removed.
    using ExportProgress = std::function<bool(uint64_t done, uint64_t all)>;
    Status exportChannels(std::vector<std::string>& written, const ExportProgress& progress = {});
    // The song information window's loop and length buttons; `position` is
    // its slider's position (cut the end there).
    void trimSong(SongTrim trim, uint32_t position);
    // Cuts the frames before `position` off the song; the position goes back to 0.
    void cutSongStart(uint32_t position);
    // Counts songs and scores put in place (loads, playlist entries, a
    // cleared tracker): a caller that remembers it knows later whether what
    // it loaded is still there.
    uint64_t installCount() const { return installs_.load(); }
    // Takes the start-up score away again when its splash closes: stopped,
    // score and instruments cleared (names empty), the chip silent, the
    // score's titles and the song's texts empty. Its file name is forgotten
    // in any case, so a first save asks for a name; a score edited since it
    // was loaded stays as it is (false: nothing was taken away).
    bool undoStartupScore();
    // Previous without a playlist: back to the start of the song or score,
    // playing on when it played.
    void restart();

    // ---- playlist ----
    // The list, its current entry and play mode (window thread). The playlist
    // window changes it directly; the operations below load its entries.
    Playlist& playlist() { return playlist_; }
    const Playlist& playlist() const { return playlist_; }
    // Play with a playlist: when the list is not empty and playback is not
    // paused, the current entry is loaded first (a score asks "Score was
    // change continue load" when the tracker holds unsaved changes), then
    // play(). Without a playlist the same as play().
    void play(Prompt& prompt);
    // Previous: with a playlist and the position below 150 (frames of a song,
    // rows of a score) the previous entry (random one in Random Play) is
    // loaded and playback stops; otherwise restart().
    void previous(Prompt& prompt);
    // Next: nothing without a playlist; in Repeat Play it stops playback;
    // otherwise the next entry (random one in Random Play, the first after
    // the last) is loaded and plays on when playback ran.
    void next(Prompt& prompt);
    // Double click on the list: `index` (when it is an entry) becomes current
    // and the current entry is loaded; playback goes on or stays stopped.
    Status playEntry(int index, Prompt& prompt);
    // Asked instead of "Score was change continue load" before play,
    // previous, next or a double click load a score entry over the tracker's
    // unsaved score or bank: true when the load may go on (the desktop
    // program offers to save first). Empty: that question again.
    void setUnsavedWorkGuard(std::function<bool(Prompt&)> guard) { unsavedWorkGuard_ = std::move(guard); }
    // "Load Playlist." after its dialog: Playlist::load, and a later WAV
    // export is named "Playlist selections.wav" until a song or score is
    // loaded by hand.
    Status loadPlaylist(const std::string& path, Prompt& prompt);
    // The window timer's part of the playlist advance (call it on every tick,
    // before takeEvents). It finishes an advance the audio thread made (the
    // list's current entry, the loader's messages); it serves an audio thread
    // that found nothing read ahead and waits (the next entry by the play
    // mode, loaded, and the audio thread let go: its next frame is the new
    // entry's first); and it reads the entry that follows the playing one
    // ahead, again whenever the list, the current entry or the mode changed.
    // At the end of the list in Normal Play the first entry is loaded and
    // playback stops (takeEvents then reports playbackEnded, which the window
    // shows as Stop pressed). A failed entry leaves what was loaded, back at
    // its start, and is told. True when an advance was finished or served
    // (redraw the list and the transport).
    bool serviceAdvance(Prompt& prompt);
    // Whether the audio thread waits for serviceAdvance (for programs that
    // render on their own thread: render, then serve when this is true).
    bool advancePending() const;
    // Random Play's choice: returns 0 .. count - 1 (tests fix it; the default
    // is seeded from the clock).
    void setRandomSource(std::function<int(int count)> pick);
    // `observer` hears the registers right after every tracker tick from now
    // on (ymtool's per-tick dumps); nullptr: nobody.
    void observeTrackerTicks(TrackerTickObserver* observer);
    // The tracker window opened: its score is what plays from now on
    // (trackerMode 1), as one locked step.
    void enterTracker();
    // Runs one of the tracker window's play, stop, speed or tempo commands
    // with the editor state, as one step the audio thread never splits.
    void scoreCommand(ScoreCommand command);
    // Hold ("fast forward") while the key is down.
    void setHold(bool held);
    void auditionNote(int channel, uint8_t note, uint8_t instrument);

    // ---- edits (each one locked step; the play range stays inside the score) ----
    // (The score and the bank are edited through the editors, which keep the undo history.)
    void writeRegister(int reg, uint8_t value);
    void setChannelMuted(int channel, bool muted);

    // ---- chip and output settings ----
    // Clock buttons 0..2; a score always plays at the Atari ST clock. Returns the mode in force.
    int setClockMode(int mode);
    // Enumerates the devices, probes the selected one and starts the audio
    // thread; on no device the output reports deviceError.
    void startAudio();
    // Start-up from the settings: rate, oversampling, export rate, buffers,
    // the audio thread's sleep, tracker folders and auto-load, the saved
    // device by name (the last exact match of the first eight; else the
    // first), then startAudio(). Call before the audio thread runs.
    void startWithSettings(const Settings& settings);
    // What the studio holds of the settings, written back at the end.
    void storeSettings(Settings& settings) const;
    void stopAudio() { output_->stopAudioThread(); }
    // The output rate (row of the rate table) and oversampling, as their menus do.
    void setOutputRate(int rateIndex);
    void setOversampling(int index);
    // Rate and oversampling for a program without the audio thread (ymtool render).
    void setRenderFormat(int rateIndex, int oversamplingIndex);
    // The stereo placement and a chip clock for every song (0: each its own)
    // for a program without the audio thread (ymtool's playlist render).
    void setRenderStereo(StereoSetup setup);
    void setClockOverride(uint32_t clock) { live_.setClockOverride(clock); }
    void selectDevice(int k) { output_->selectDevice(k); }
    // The SoundCard menu's stereo placement and chip: the stereo choice
    // rebuilds the output path (a device that refuses stereo plays mono, and
    // stereoRefused says so); the chip choice applies at once.
    void setStereo(StereoSetup setup) { output_->setStereo(setup); }
    // The same before the output path first starts (startOutput opens the device with it).
    void wantStereo(StereoSetup setup) { output_->wantStereo(setup); }
    StereoSetup stereo() const { return output_->stereo(); }
    bool stereoRefused() const { return output_->stereoRefused(); }
    void setChipChoice(ChipChoice choice) { live_.setChipChoice(choice); }
    ChipChoice chipChoice() const { return live_.chipChoice(); }

    // ---- the output path for a program that drives it itself (ymtool play) ----
    // The usable devices, listed anew.
    std::span<const std::string> listAudioDevices();
    // Device number k (0-based, any listed device) or by name (the last exact
    // match among the eight offered, else none); false when there is none.
    bool chooseAudioDevice(int k);
    bool chooseAudioDevice(const std::string& name);
    // Opens each rate of the rate table once on device k (or the chosen one)
    // and returns which it refuses.
    std::array<bool, 6> probeAudioRates(int k);
    std::array<bool, 6> probeChosenDevice();
    // Ring, device and audio thread built for the rate and oversampling in
    // force; false when the device could not be opened.
    bool startOutput();
    // The audio thread stopped, a running export finished, the device closed.
    void stopOutput();
    // An export into `path` at the current rate, from the next frame on.
    Status exportToPath(const std::string& path);
    void setBufferCount(int count) { output_->setBufferCount(count); }
    void setPumpSleepMs(int ms) { output_->setPumpSleepMs(ms); }

    // ---- WAV export ----
    // "Start Exporting To Wav": the file named after the song (or score) in
    // the export folder, at the export rate, then Play. Problems are told
    // through the prompt; true when an export started.
    bool startExport(Prompt& prompt);
    void finishExport() { output_->finishExport(); }
    void toggleOneShot() { output_->toggleOneShot(); }
    // "Export Rate" entry k (0..3): the next export's rate.
    void setExportRate(int k) { output_->setExportRate(k); }
    // The file format of the exports and "Export channels", and their
    // loops and fade (none: the export runs until stopped, or its One Shot
    // end; the channels one pass). Window thread.
    void setExportFormat(AudioFormat format) { exportFormat_ = format; }
    AudioFormat exportFormat() const { return exportFormat_; }
    void setExportEnding(LoopsAndFade ending) { exportEnding_ = ending; }
    LoopsAndFade exportEnding() const { return exportEnding_; }

    // ---- rendering without the audio thread (ymtool, tests, benchmarks) ----
    // The registers after the last frame, as a score recording keeps them.
    void recordScoreFrame(ScoreStreamRecorder& recorder);
    // The frame the pump would render next, with the song or score moved on.
    uint32_t renderNextFrame(int16_t* out) override;
    // Applies the song's next frame without rendering (register listings: a
    // song's registers change only between frames).
    void advanceSongFrame();

    // ---- the tracker window's view (studio_tracker_view.cpp) ----
    // The score view's picture for the editor's cursor, marks and mutes, the
    // score's rows and settings and the player's row, built in one locked
    // read; `options` brings the view's own choices (layout, numbers, dim
    // level, focus, small form).
    struct TrackerViewRead {
        ScoreViewPicture picture;
        std::array<bool, scoreChannels> muted{};
        int scoreLength = 0;  // the scroll bar's maximum
        int barSize = 16;     // its page step
    };
    TrackerViewRead trackerView(const ScoreViewInput& options);
    // The status line's text for the effect of the cell under the cursor,
    // read with the instrument that plays it in one locked step.
    std::string cursorEffectText();
    // Score follow, the window timer's part: while following a playing score
    // the cursor goes to the play row, read and taken in one locked step (a
    // row read earlier and written back as the play row would send the
    // player back a row). True when the cursor moved.
    bool followPlayRow();
    // The score's three titles (8-bit), read in one locked step.
    struct ScoreTitles {
        std::string song, composer, converter;
    };
    ScoreTitles scoreTitles();
    // The instrument list's lines around the current instrument, read in one
    // locked step.
    InstrumentListPicture instrumentList(int dimLevel);
    // A click at y on the list's name panel: the clicked line keeps the
    // current instrument from now on. changeInstrument | changeFocusScore, or
    // 0 when the click selects nothing.
    EditorChanges clickInstrumentList(int y);

    // ---- the recovery copy's two ends (studio_recovery.cpp, work_recovery.h) ----
    // The tracker's score and bank, copied in one locked step; the copy's
    // files are built and written outside it.
    void copyTrackerWork(ScoreContent& score, InstrumentBank& bank);
    // Puts a recovered score and bank in place as a loaded score, stopped,
    // with the file name, folders and changed flags the copy was made with.
    void restoreTrackerWork(PreparedScore& prepared, const TrackerFileState& names, bool scoreChanged,
                            bool bankChanged, Prompt& prompt);

    // ---- taps for the displays ----
    ChipSnapshot snapshot();
    // The samples handed to the device, stamped with the frame number.
    const SampleTap& sampleTap() const { return *sampleTap_; }
    // Frames the device has finished playing since the output path was built.
    uint64_t framesPlayed() const;
    StudioEvents takeEvents();
    // After the audio thread hit a write error: finishes the export and tells the user.
    bool pollExportError(Prompt& prompt) { return output_->pollExportError(prompt); }

    // Frames rendered since the last start of playback, and the length of the
    // first pass once it has been rendered (0 until then): a song's first end
    // or a score's first pass over its play range.
    uint64_t framesSinceStart() const { return live_.framesSinceStart(); }
    uint64_t firstPassFrames() const { return live_.firstPassFrames(); }

private:
    friend class AdvanceTakeover;
    // Tests reach inside through the test-support library.
    friend struct StudioProbe;
    void frameHandedOver(const int16_t* samples, uint32_t count, uint64_t frameNumber) override;
    void interruptWaits() override;
    void resumeWaits() override;

    // ---- playlist entries (studio_playlist.cpp) ----
    // The one entry loader of play, previous, next and the double click
    // (window thread): asks before an unsaved score is replaced, reads and
    // parses the entry without the lock, puts it in place in one locked step
    // and tells what the load had to tell. False when the user kept the score.
    bool loadEntry(int index, Prompt& prompt);
    // Puts a prepared entry in place (either thread). A failed entry leaves
    // the song or score that was there, back at its start; an entry of
    // another kind changes nothing.
    void installEntryLocked(PreparedEntry& entry) YM_REQUIRES(live_.chip().chipLock);
    // The window side's end of an install: file names, captions, messages.
    void finishEntry(PreparedEntry& entry, Prompt& prompt);
    int pickRandomEntry();
    // The live score's settings a loaded file may leave alone (one locked read).
    ScoreDefaults scoreDefaults();

    // ---- playlist advance (studio_advance.cpp) ----
    // What the playlist does at the playing entry's end, decided and read now
    // on the window thread.
    std::unique_ptr<PreparedAdvance> decideAdvance();
    // Window thread: keeps prepared_ in step with the list, the current entry
    // and the mode, so the audio thread finds the next entry ready.
    void keepAdvancePrepared();
    // Puts a decided advance in place (audio thread at the entry's end, or
    // the window thread for a late one; the entry's repeats are used up and
    // playback is stopped).
    void applyAdvanceLocked(PreparedAdvance& advance) YM_REQUIRES(live_.chip().chipLock);
    // Window thread: the list and the messages follow an advance that was applied.
    void finishAdvance(PreparedAdvance& advance, Prompt& prompt);
    // Window thread: takes an advance the audio thread applied and finishes it.
    bool finishAppliedAdvance(Prompt& prompt);
    // Audio thread, chip lock held, after each frame: counts an ended
    // entry's repeats and, when they are used up, applies the prepared
    // advance, or (nothing prepared) stops and asks the window side.
    void noteEntryEndLocked() YM_REQUIRES(live_.chip().chipLock);
    // Audio thread, before each frame, without the chip lock: while the
    // window side has not answered a late advance, waits for it (at most
    // advanceWaitLimit once per request). False when no answer came: the
    // frame is silence.
    bool awaitAdvanceAnswer();
    // Window thread: lets the waiting audio thread go on.
    void answerAdvance();
    // Loads a song file without touching the playlist's export name.
    Status loadSongFile(const std::string& path);
    void setRepeats(int32_t count);
    // The live Playback's clearScoreLocked, scoreTakesOverLocked and
    // installSongLocked, each counted as an install; clearing the tracker
    // also puts the editor back at its start.
    void clearTrackerLocked() YM_REQUIRES(live_.chip().chipLock);
    void scoreInstalledLocked() YM_REQUIRES(live_.chip().chipLock);
    void installSongLocked(Song& fresh) YM_REQUIRES(live_.chip().chipLock);
    // Tells the analysis that the player's chip lock is held with ours: the
    // player plays on the live chip, so they are one mutex.
    void playerLockHeld() const YM_ASSERT_CAPABILITY(player_.chip.chipLock) {}

    // What plays live; its chip's lock is the program's chip lock.
    Playback live_;
    PlaybackSignals& playback_;
    // The live piece's parts under short names, guarded as in the Playback.
    Song& song_ YM_GUARDED_BY(live_.chip().chipLock);
    Score& score_ YM_GUARDED_BY(live_.chip().chipLock);
    InstrumentBank& bank_ YM_GUARDED_BY(live_.chip().chipLock);
    ScorePlayer& player_ YM_GUARDED_BY(live_.chip().chipLock);
    std::unique_ptr<SampleTap> sampleTap_;
    // A stereo frame's mono view for the tap (audio thread only).
    std::unique_ptr<int16_t[]> tapMono_;
    std::unique_ptr<AudioOutput> output_;
    TrackerFileState files_;
    std::unique_ptr<ScoreEditor> editor_;
    std::unique_ptr<InstrumentEditor> instrumentEditor_;

    std::atomic<uint64_t> installs_{0};
    std::string songPath_;  // the file the song was loaded from (window thread)

    Playlist playlist_;  // window thread only
    // Plays left of the current entry and its repeat count as loaded
    // (audio thread and entry loads, under the chip lock).
    int32_t repeatsLeft_ YM_GUARDED_BY(live_.chip().chipLock) = 0;
    int32_t repeatReload_ YM_GUARDED_BY(live_.chip().chipLock) = 0;
    // The advance for the playing entry's end, made ahead on the window
    // thread; the audio thread applies it and marks it so.
    std::unique_ptr<PreparedAdvance> prepared_ YM_GUARDED_BY(live_.chip().chipLock);
    // Set after a playlist file was loaded: WAV exports of register songs are
    // named after it until a song or score is loaded by hand.
    std::string exportNameOverride_;
    std::function<int(int)> randomPick_;
    std::function<bool(Prompt&)> unsavedWorkGuard_;

    // A late advance (nothing was prepared in time): the audio thread sets advanceWaiting_ and waits
    // until the window side clears it (or the thread is being stopped).
    mutable std::mutex advanceLock_;
    std::condition_variable advanceWake_;
    bool advanceWaiting_ = false;      // under advanceLock_
    bool advanceTimedOut_ = false;     // under advanceLock_: no more waiting for this request
    bool waitsInterrupted_ = false;    // under advanceLock_
    std::atomic<bool> entryServiced_{false};
    // Plays started (the transport's Play), and their count when an export
    // that waits for its Play began: the render after the next Play starts its file.
    uint64_t playStarts_ YM_GUARDED_BY(live_.chip().chipLock) = 0;
    uint64_t exportPlayStarts_ YM_GUARDED_BY(live_.chip().chipLock) = 0;
    AudioFormat exportFormat_ = AudioFormat::wav;  // window thread
    LoopsAndFade exportEnding_;                   // window thread
    // The running export's loops as the render counts them: from the pass
    // count at its first frame, while counting.
    LoopsAndFade liveExportEnding_ YM_GUARDED_BY(live_.chip().chipLock);
    bool exportCountsPasses_ YM_GUARDED_BY(live_.chip().chipLock) = false;
    uint64_t exportPassBase_ YM_GUARDED_BY(live_.chip().chipLock) = 0;
    const int advanceWaitLimitMs_;
    const bool prepareAdvance_;
};

}  // namespace ym
