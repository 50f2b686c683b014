// The score editor: the cursor, the editing parameters and every keyboard
// edit of the tracker's score, without any window. The tracker window shows
// what it holds and feeds it key numbers (score_key_dispatch.h).
//
// Module editing (no Qt). Owned by the Studio next to the score.
// Threads: the window thread calls everything here. Each command that touches
// what the audio thread reads (rows, length, play range, audition row) takes
// the chip lock once and does its whole edit inside it, so the score player
// never sees half an edit. The editor's own fields are window-thread data.
// Words the player reads without the lock live where the player has them
// (fast forward and the follow link in the player, the mutes in the chip).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/prompt.h"
#include "common/thread_annotations.h"
#include "editing/edit_history.h"
#include "editing/score_clipboard.h"
#include "editing/score_keys.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"
#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {

// What an editor command changed, so that a window knows what to sync.
enum EditorChange : uint32_t {
    changeRedraw = 1u << 0,          // the score view
    changeCursorRow = 1u << 1,       // the scroll bar position follows cursorRow
    changeLength = 1u << 2,          // the scroll bar maximum follows scoreLength
    changeChannelHeader = 1u << 3,   // a mute changed: repaint the channel headers
    changeInstrument = 1u << 4,      // currentInstrument changed: name box, list, buzzer button
    changeTitles = 1u << 5,          // song, composer or converter name
    changeFocusScore = 1u << 6,      // give the keyboard focus to the score
    changePanel = 1u << 7,           // a toggle or value of the editor panel or a menu check
    changeScreenLine = 1u << 8,      // the cursor's screen line
    changeStopped = 1u << 9,         // playback stopped: the stop buttons show pressed
};
using EditorChanges = uint32_t;

struct TrackerFileState;

// The editor's own state (window thread).
struct ScoreEditorState {
    int cursorRow = 0;         // 0..scoreLength; scoreLength is the End line
    int cursorColumn = 0;      // 0..37
    int cursorFieldByte = 0;   // columnTable[cursorColumn].byte
    int cursorDigitKind = 0;   // columnTable[cursorColumn].kind
    int cursorScreenLine = 16; // 0..scoreViewLines(smallView) - 1
    bool smallView = false;
    bool editMode = false;
    bool scoreFollow = false;
    int keyJump = 1;           // 0..64
    int entryOctave = 3;       // 0..6
    int currentInstrument = 1; // 1..254
    MarkState markState = MarkState::None;
    int markBegin = 0, markEnd = 0;  // markEnd may be -1 (a mark ended above row 0)
    std::array<int, 3> heldKeys{};   // key number sounding on A, B, C; 0 free
    int auditionChannel = 0;         // 0, 5, 10: byte offset of the last note key's channel
    int coarseStep = 0;              // 1 Ctrl, 2 Alt (without Ctrl) at the last key event
    bool germanKeyboard = false;
    bool stepMode = false;
    bool textEditing = false;
    bool copyInstrumentMode = false;
    bool clipboardCursorChannel = false;  // the clipboard takes the cursor's channel only (else A, B and C)
    int copySource = 1;              // the instrument Copy Instruments' first press took
    std::vector<CueEntry> cueList;   // at most maxCues
    std::vector<uint32_t> rowColours = std::vector<uint32_t>(maxScoreRows, defaultRowColour);
};

// A row command's change of the rows, as the one rule that moves what lies
// around them (the mark, the play row and range, the length, the muted
// channels' rows at the end) sees it.
struct RowEdit {
    enum class Kind : uint8_t {
        insert,  // `count` rows at `at`: the rows from there on move down
        remove,  // rows at..at+count-1 go: the rows below move up
        cut,     // every row from `at` on goes (Truncate): nothing moves
    };
    Kind kind = Kind::insert;
    int at = 0, count = 0;
    // The channels whose rows moved; the others keep theirs (muted channels).
    std::array<bool, scoreChannels> channels{true, true, true};
    // With a channel left out, the mark, the play row and the play range
    // still move with the rows (Ctrl+Insert, Ctrl+Delete); the menu's block
    // commands leave them where they are.
    bool followWithMutes = false;
    // The rows removed are the mark's own (Delete Mark): the cursor goes to
    // where they began and the play range runs on to the new end.
    bool rowsOfMark = false;

    // The move of the rows in a score of `length` rows (not for a cut).
    RowShift shift(int length) const {
        return {uint32_t(at), uint32_t(count), uint32_t(length), channels, kind == Kind::insert, {}};
    }
};

// The colours of coloured blocks, in the order they are handed out (0x00RRGGBB).
inline constexpr std::array<uint32_t, 16> cuePalette{
    0x000030, 0x300000, 0x000040, 0x400000, 0x200040, 0x400020, 0x300040, 0x400030,
    0x002040, 0x402000, 0x003040, 0x403000, 0x202040, 0x402020, 0x300040, 0x400030,
};

class ScoreEditor {
public:
    ScoreEditor(Chip& chip, PlaybackSignals& playback, Score& score, ScorePlayer& player, InstrumentBank& bank,
                TrackerFileState& files);

    const ScoreEditorState& state() const { return st_; }
    // The cursor and the mark as the play commands use them.
    PlayCursor playCursor() const;
    // The same, with a mark that does not lie inside the score counted as no mark.
    PlayCursor playCursorLocked() const YM_REQUIRES(chip_.chipLock);
    // After a play or stop command moved the cursor (the caller holds the chip lock).
    void takePlayCursorLocked(const PlayCursor& cursor) YM_REQUIRES(chip_.chipLock);
    // For the studio, which holds the same chip's lock: tells the analysis so.
    void chipLockHeld() const YM_ASSERT_CAPABILITY(chip_.chipLock) {}
    // The current instrument as the file commands keep it (a bank load makes it 1).
    int& instrumentSlot() { return st_.currentInstrument; }

    // The score's length, read under the lock (a playlist advance may put
    // another score in place from the audio thread).
    uint32_t scoreLength() const;
    bool playing() const { return playback_.playState() == PlayState::Playing; }
    bool instrumentFollow() const { return follow_.instrumentFollow.load(); }
    bool fastForward() const YM_NO_THREAD_SAFETY_ANALYSIS { return player_->fastForward.load() != 0; }
    bool channelMuted(int channel) const { return chip_.channelMuted(channel); }

    // ---- cursor ----
    EditorChanges setCursorColumn(int column);
    EditorChanges cursorRight();
    EditorChanges cursorLeft();
    EditorChanges nextFieldGroup();
    EditorChanges previousFieldGroup();
    // The scroll bar moved to `row` (keys, wheel, mouse or program).
    EditorChanges scrollTo(int row);
    EditorChanges pageUp();          // a bar up
    EditorChanges pageDown();        // a bar down, at most the End line
    EditorChanges previousBarStart();
    EditorChanges nextBarStart();
    EditorChanges screenLineUp();
    EditorChanges screenLineDown();
    // The cursor's screen line set at once (a click), held to the lines shown.
    EditorChanges setScreenLine(int line);
    // The cursor's line to the middle of the score: line 15, or 10 in the small view.
    EditorChanges centreScore();

    // ---- entry (modifier value: 0 none, 1 Shift, 2 Alt, ...; entries advance only on 0) ----
    EditorChanges noteEntry(int key, int modifiers, bool scoreFocused);
    EditorChanges audition(int key);
    // A note key's key-up: its channel's audition note becomes "Rel".
    EditorChanges releaseKey(int key);
    // The same three for a note value itself (a MIDI keyboard's key), held
    // under `held` (a number no key has) as a key is under its number.
    EditorChanges noteValueEntry(int held, uint8_t note, int modifiers, bool scoreFocused);
    EditorChanges auditionValue(int held, uint8_t note);
    EditorChanges releaseHeld(int held);
    // Every held key released (the window lost the keys), fast forward and coarse step off.
    EditorChanges releaseAll();
    EditorChanges clearField(bool scoreFocused);
    EditorChanges clearChannel(bool scoreFocused);  // Alt+Delete
    // Enter, digits, letters and space in a hex or command column.
    EditorChanges hexEntry(int key);
    EditorChanges effectFill();                      // Shift+Enter
    EditorChanges writeInstrumentHere();             // Alt+Enter

    // ---- marks and blocks ----
    EditorChanges markBegin();
    EditorChanges markEnd();
    EditorChanges blockButton();
    EditorChanges transposeBlock(int direction);     // +1 up, -1 down
    EditorChanges colourBlock();
    EditorChanges clearCues();

    // ---- the block clipboard (score_clipboard.cpp) ----
    // Copy and Cut take the marked block's cells, of the cursor's channel or
    // of all three (toggleClipboardChannel); Cut then empties them. The paste
    // commands write the clipboard from the cursor's row down, into the
    // cursor's channel when it holds one channel; rows past the score's end
    // are left out and the length never changes. Paste Over writes every
    // cell, Paste Mix only the empty fields (mixCell). Mutes play no part.
    // Copy changes nothing in the score and records no step; the others are
    // one step each.
    EditorChanges copyBlock();
    EditorChanges cutBlock();
    EditorChanges pasteOver();
    EditorChanges pasteMix();
    EditorChanges toggleClipboardChannel();
    const ScoreClipboard& clipboard() const { return clipboard_; }

    // ---- rows ----
    EditorChanges insertRow();
    EditorChanges deleteRow();
    EditorChanges truncate();

    // ---- blocks and the bank (the Edit and File menus) ----
    EditorChanges insertBar();
    EditorChanges insertMark();
    EditorChanges deleteMark(Prompt& prompt);
    // First press: the current instrument is the source; second press: the
    // source is copied onto the current instrument.
    EditorChanges copyInstruments();
    EditorChanges deleteInstrument(Prompt& prompt);
    EditorChanges newScore(Prompt& prompt);
    EditorChanges clearAll(Prompt& prompt);

    // ---- undo and redo (each one locked step) ----
    EditorChanges undo();
    EditorChanges redo();
    bool canUndo() const;
    bool canRedo() const;
    // What the Edit menu names the step undo or redo would take ("" when none).
    std::string undoName() const;
    std::string redoName() const;
    const EditHistory& history() const { return history_; }
    // The instrument editor changed instrument edit.instrument (and perhaps a
    // synth wave slot) in its locked step, still held: keeps that change as an
    // undo step under `name`. Undo and redo of it make the instrument current.
    void recordInstrumentEditLocked(const char* name, InstrumentEdit edit) YM_REQUIRES(chip_.chipLock);
    // How the instrument editor ends its open gesture (a slider drag, a grid
    // stroke, a jog), keeping its step; called without the chip lock. Undo,
    // redo and the commands that change the bank (Copy Instruments, Delete
    // Instrument, a stored name, Clear All) end it before they act: its live
    // writes would otherwise lie under their steps, which then no longer fit.
    void setGestureEnd(std::function<void()> end) { gestureEnd_ = std::move(end); }

    // ---- another score ----
    // A score was put in place or taken away (a load, a playlist entry, the
    // start-up tune and its removal, New Score, Clear All): cursor to row 0,
    // marks, coloured blocks and the history cleared. Window thread.
    void resetForNewScore();
    void resetForNewScoreLocked() YM_REQUIRES(chip_.chipLock);
    // The audio thread put another score in place (a playlist advance): the
    // steps kept so far belong to the old one and are never applied to it.
    // The window side calls resetForNewScore when it finishes the advance.
    void scoreReplacedLocked() YM_REQUIRES(chip_.chipLock) { ++scoreGeneration_; }

    // ---- instrument ----
    EditorChanges selectInstrument(int n);  // 1..254 only
    EditorChanges instrumentUp();           // Ctrl+Down: next instrument
    EditorChanges instrumentDown();         // Ctrl+Up: previous instrument
    EditorChanges pickInstrument();         // Esc
    // The instrument name box: its Enter stores the text (at most 32
    // characters) as the current instrument's name; the score gets the keys.
    EditorChanges storeInstrumentName(const std::string& text);
    std::string instrumentName() const;

    // ---- parameters and toggles ----
    EditorChanges toggleEditMode();
    EditorChanges toggleScoreFollow();
    EditorChanges toggleInstrumentFollow();
    EditorChanges toggleMute(int channel);
    // The channel alone (the other two muted); when it already plays alone, all three.
    EditorChanges soloChannel(int channel);
    EditorChanges toggleGermanKeyboard();
    EditorChanges setGermanKeyboard(bool on);
    EditorChanges toggleStepMode();
    EditorChanges setCopyInstrumentMode(bool on);
    EditorChanges changeBarSize(int delta);
    EditorChanges changeKeyJump(int delta);
    EditorChanges changeRowHighlight(int delta);
    EditorChanges changeOctave(int delta);
    EditorChanges changeSoundSpeed(int delta);
    EditorChanges changeTempo(int delta);
    // The titles as a name box left them after a key. While a box has the
    // keys, its typing is one "Titles" step, until the box gives the keys
    // back or another step (or an undo) comes between.
    EditorChanges setTitles(const std::string& song, const std::string& composer, const std::string& converter);
    EditorChanges setSmallView(bool small);
    // A name box got or lost the keys; getting them releases every held key.
    EditorChanges setTextEditing(bool on);
    // Modifiers at a key event (coarse step) and the hold of Shift+Ctrl.
    void setCoarseStep(int value) { st_.coarseStep = value; }
    void setFastForward(bool on);
    // The window timer's part of instrument follow: on each write of the
    // player since the last take, the instrument it found under the cursor's
    // channel becomes the current one (so it overrides a selection made in
    // between; without a write nothing moves).
    EditorChanges takeFollowedInstrument();

    // ---- the editor panel's value texts ----
    std::string editModeText() const;
    std::string scoreFollowText() const;
    std::string instrumentFollowText() const;
    std::string blockText() const;
    std::string barSizeText() const;
    std::string keyJumpText() const;
    std::string rowHighlightText() const;
    std::string octaveText() const;
    std::string soundSpeedText() const;
    std::string tempoText() const;

private:
    friend struct StudioProbe;
    // A recorded command under way (the chip lock held from start to end).
    struct Edit {
        Edit(ScoreContent& score, const char* name, const EditPlace& before);
        EditStep step;
        RowRecorder rows;
    };
    EditPlace placeLocked() const YM_REQUIRES(chip_.chipLock);
    ScoreSettings settingsLocked() const YM_REQUIRES(chip_.chipLock);
    void putSettingsLocked(const ScoreSettings& s) YM_REQUIRES(chip_.chipLock);
    InstrumentState instrumentStateLocked(int n, int waveSlot) const YM_REQUIRES(chip_.chipLock);
    void putInstrumentLocked(int n, int waveSlot, const InstrumentState& s) YM_REQUIRES(chip_.chipLock);
    // Ends a recorded command: the cursor held inside the score, and when the
    // command changed anything the step is kept (and the score marked changed
    // when the step changes it). Returns the length and cursor changes.
    EditorChanges finishEditLocked(Edit& e) YM_REQUIRES(chip_.chipLock);
    // Steps kept for another score go before anything is recorded or applied.
    void syncHistoryLocked() YM_REQUIRES(chip_.chipLock);
    EditorChanges applyStepLocked(const EditStep& step, bool forward) YM_REQUIRES(chip_.chipLock);
    // Whether the bank still holds what the step left (undo) or found (redo);
    // when it does not, the history is of no use any more.
    bool stepFitsLocked(const EditStep& step, bool forward) const YM_REQUIRES(chip_.chipLock);
    // The channels that take part in row commands (those not muted).
    std::array<bool, scoreChannels> takingChannels() const;
    // A complete mark whose rows all lie inside the score.
    bool blockInScoreLocked() const YM_REQUIRES(chip_.chipLock);
    // The rule every row command ends with, once it has moved and written the
    // rows (the length still the one before): the length, the muted
    // channels' rows at the end, the mark, the play row and the play range
    // follow `edit` (score_blocks.cpp says how). Returns changeCursorRow when
    // the cursor moved.
    EditorChanges followRowEditLocked(Edit& e, const RowEdit& edit) YM_REQUIRES(chip_.chipLock);
    void followMark(const RowEdit& edit);
    void followPlayRowLocked(const RowEdit& edit) YM_REQUIRES(chip_.chipLock);
    // The play range after rows were inserted (delta > 0) or deleted at `at`:
    // a range over the whole score follows the length; another range moves
    // with its rows when `moveRange`; a range whose rows all went becomes the
    // whole score. The play row is kept inside.
    void followPlayRangeLocked(int at, int delta, int lengthBefore, bool moveRange) YM_REQUIRES(chip_.chipLock);
    // Ctrl+Insert and Insert Bar: edit.count empty rows at edit.at (a recorded command of its own).
    EditorChanges insertEmptyRowsLocked(const char* name, const RowEdit& edit) YM_REQUIRES(chip_.chipLock);
    // Empties rows first..first+count-1 in the channels given (a recorded patch).
    void emptyCellsLocked(Edit& e, int first, int count, const std::array<bool, scoreChannels>& channels)
        YM_REQUIRES(chip_.chipLock);
    // New Score and Clear All after their question.
    void startAfreshLocked() YM_REQUIRES(chip_.chipLock);
    EditorChanges hexEntryLocked(int key) YM_REQUIRES(chip_.chipLock);
    // The marked block into the clipboard; false without a block in the score.
    bool copyBlockLocked() YM_REQUIRES(chip_.chipLock);
    // The channel the clipboard's first channel goes to (or comes from).
    int clipboardFirstChannel() const;
    EditorChanges pasteLocked(const char* name, bool mix) YM_REQUIRES(chip_.chipLock);
    // Tells the analysis that the player's lock is the one the editor holds.
    void playerLockHeld() const YM_ASSERT_CAPABILITY(player_->chip.chipLock) {}
    int lengthLocked() const YM_REQUIRES(chip_.chipLock) { return int(score_->scoreLength); }
    // Rows per bar where the cursor moves by bars: a bar size of 0 from a
    // file counts as 1 (the file's value stays for saving again).
    int barRowsLocked() const YM_REQUIRES(chip_.chipLock) { return std::max(1, int(score_->barSize)); }
    // Moves the cursor row as the scroll bar does: the row being left sounds
    // in step mode, the play row follows where it should.
    EditorChanges moveRowLocked(int row) YM_REQUIRES(chip_.chipLock);
    // cursorRow += keyJump when the entry may advance.
    EditorChanges advanceLocked(int modifiers, bool scoreFocused) YM_REQUIRES(chip_.chipLock);
    // A note written at the cursor and sounded, held under `held`; one undo step.
    EditorChanges enterNote(int held, uint8_t note, uint8_t instrument, int modifiers, bool scoreFocused);
    bool isHeld(int held) const;
    EditorChanges heldAgain();
    // A note sounded on the first free channel, held under `held`.
    EditorChanges auditionHeld(int held, uint8_t note, uint8_t instrument);
    bool mayAdvance(int modifiers, bool scoreFocused) const;
    // A cursor left below a score that got shorter (a load) goes to the End line first.
    EditorChanges cursorIntoScoreLocked() YM_REQUIRES(chip_.chipLock);
    uint8_t& scoreByte(int row, int byte) YM_REQUIRES(chip_.chipLock);
    // Upwards from `start` for a nonzero command byte of `channel`; -1 when none.
    int findEffectRow(int channel, int start) const YM_REQUIRES(chip_.chipLock);
    bool effectRecallPlace() const;
    EditorChanges effectRecall() YM_REQUIRES(chip_.chipLock);
    // currentInstrument := n when n is 1..254.
    EditorChanges makeCurrent(int n);
    void markChanged() YM_REQUIRES(chip_.chipLock) { score_->scoreChanged.store(true); }
    void endGesture() {
        if (gestureEnd_) gestureEnd_();
    }

    Chip& chip_;
    PlaybackSignals& playback_;
    Score* score_ YM_PT_GUARDED_BY(chip_.chipLock);
    ScorePlayer* player_ YM_PT_GUARDED_BY(chip_.chipLock);
    InstrumentBank* bank_ YM_PT_GUARDED_BY(chip_.chipLock);
    // The player's lock-free words for instrument follow.
    TrackerFollowLink& follow_;
    // The player's count of follow writes at the last take.
    uint32_t takenInstrumentWrites_ = 0;
    TrackerFileState& files_;
    ScoreEditorState st_;
    EditHistory history_;
    // The title (0 song, 1 composer, 2 converter) whose typing the last step
    // holds and may still grow; -1 when none.
    int typingTitle_ = -1;
    std::function<void()> gestureEnd_;
    ScoreClipboard clipboard_;
    // Counts the scores put in place behind the editor's back (the audio
    // thread's playlist advance); the history knows the count it was made at.
    uint64_t scoreGeneration_ YM_GUARDED_BY(chip_.chipLock) = 0;
};

}  // namespace ym
