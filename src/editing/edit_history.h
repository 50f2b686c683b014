// The score editor's undo and redo: one list of steps, each holding only what
// its command touched (changed rows with their bytes before and after, row
// moves with the rows they overwrote, the cursor, marks, length and play
// range around it, and settings, titles, an instrument or the coloured blocks
// when the command changed them), so that undo gives back the exact bytes and
// redo puts the command's result back.
//
// Module editing (no Qt). Window thread only: the editor builds, undoes and
// redoes steps inside its locked commands; the history itself is the
// editor's own data and the audio thread never sees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym {

// A coloured block of the score view (display only, never saved).
struct CueEntry {
    int begin = 0, end = 0;
    uint32_t colour = 0;
    bool operator==(const CueEntry&) const = default;
};
inline constexpr int maxCues = 15;
inline constexpr uint32_t defaultRowColour = 0;

// Rows changed in place: each changed row with its bytes before and after.
struct RowPatch {
    struct Row {
        uint32_t index = 0;
        ScoreRow before, after;
    };
    std::vector<Row> rows;
};

// Rows moved by `count` for the channels in `channels` (byte 15 never moves).
// Down: rows at..end-1 go to at+count..end+count-1; rows at..at+count-1 keep
// their bytes (the command writes them next, as a patch of its own). Up: rows
// at+count..end-1 go to at..end-count-1 and the last `count` rows of the range
// are cleared. `saved` holds what the move overwrote and nothing else gives
// back: down, rows end..end+count-1; up, rows at..at+count-1. An empty `saved`
// stands for rows that were all zero.
struct RowShift {
    uint32_t at = 0, count = 0, end = 0;
    std::array<bool, scoreChannels> channels{};
    bool down = true;
    std::vector<ScoreRow> saved;
};

using RowChange = std::variant<RowPatch, RowShift>;

// Where the editor and the score stood before or after a step. Undo and redo
// put the cursor and the length back; the mark, the play range and the play
// row only where the step moved them and nothing has moved them since.
struct EditPlace {
    int cursorRow = 0, cursorColumn = 0;
    MarkState markState = MarkState::None;
    int markBegin = 0, markEnd = 0;
    uint32_t scoreLength = 0;
    uint32_t playFromRow = 0, playToRow = 0, playRow = 0;
};

// The settings and titles saved with a score.
struct ScoreSettings {
    uint32_t barSize = 16, rowHighlight = 4, soundSpeed = 6;
    uint16_t scoreTempo = 4;
    std::string songName, composerName, converterName;
    bool operator==(const ScoreSettings&) const = default;
};

// One instrument as a step keeps it: its record, its name and, when the edit
// touched one, a synth wave slot.
struct InstrumentState {
    InstrumentRecord record{};
    std::string name;
    WaveSteps wave{};
    bool operator==(const InstrumentState&) const = default;
};

// An edit of instrument `instrument` (1..254). `waveSlot` is the synth wave
// slot the edit changed (0..31), or -1 when it changed none; undo and redo
// make the instrument the current one.
struct InstrumentEdit {
    int instrument = 1;
    int waveSlot = -1;
    InstrumentState before, after;
};

struct SettingsEdit {
    ScoreSettings before, after;
};

// The coloured blocks: the cue list around the step, and the rows it coloured.
struct CueEdit {
    std::vector<CueEntry> before, after;
    int firstRow = 0;
    std::vector<uint32_t> coloursBefore;  // rows firstRow.. as they were
    uint32_t colourAfter = defaultRowColour;
};

struct EditStep {
    std::string name;  // what the Edit menu calls it ("Undo " + name)
    bool changesScore = true;     // undo and redo mark the score changed (not so for instruments and colours)
    std::vector<RowChange> rows;  // in the order the command made them
    EditPlace before, after;
    std::unique_ptr<SettingsEdit> settings;
    std::unique_ptr<InstrumentEdit> instrument;
    std::unique_ptr<CueEdit> cues;

    // Memory the step holds (estimate of its allocations and itself).
    size_t bytes() const;
};

// ---- rows ----

// Applies a step's row changes to the score: forward (redo) in the order
// they were made, backward (undo) in reverse with each one inverted.
void applyRowChanges(ScoreContent& score, const EditStep& step, bool forward);

// Builds a step's row changes while a command edits the rows (the caller
// holds the chip lock throughout). Every row write of a recorded command lies
// between beginPatch and endPatch or is a shift, so the step sees all of them.
class RowRecorder {
public:
    RowRecorder(ScoreContent& score, EditStep& step) : score_(score), step_(step) {}
    // Rows first..first+count-1 are about to change in place (rows past the
    // array are left out).
    void beginPatch(uint32_t first, uint32_t count);
    // They have changed: the rows that differ are kept with both their bytes.
    void endPatch();
    // Makes the move (RowShift's description) and keeps it. A move that does
    // not fit the array, or moves nothing, is left out.
    void shift(RowShift move);

private:
    ScoreContent& score_;
    EditStep& step_;
    uint32_t first_ = 0;
    std::vector<ScoreRow> before_;
};

// ---- the list of steps ----

class EditHistory {
public:
    // At most this many steps are kept; past guaranteedSteps, the oldest go
    // while the history holds more than byteBudget.
    static constexpr size_t keptSteps = 1000;
    static constexpr size_t guaranteedSteps = 200;
    static constexpr size_t byteBudget = size_t(64) << 20;

    // A new step: the steps that could be redone go.
    void record(EditStep step);
    void clear();
    // The last step comes off again, to grow and be recorded anew (a name
    // box's typing is one step); only when it is the one undo would take
    // and nothing could be redone.
    EditStep takeLast();

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Names of the steps undo and redo would take back or put back ("" when none).
    std::string undoName() const { return canUndo() ? steps_[done_ - 1].name : std::string(); }
    std::string redoName() const { return canRedo() ? steps_[done_].name : std::string(); }
    // The step undo takes back (canUndo() first); undone() moves past it.
    const EditStep& toUndo() const { return steps_[done_ - 1]; }
    void undone() { --done_; }
    const EditStep& toRedo() const { return steps_[done_]; }
    void redone() { ++done_; }

    size_t undoCount() const { return done_; }
    size_t redoCount() const { return steps_.size() - done_; }
    // Memory the steps hold.
    size_t bytes() const { return bytes_; }

    // The score the steps belong to (the editor's count of scores put in
    // place): steps of another score are never applied.
    uint64_t scoreGeneration = 0;

private:
    std::deque<EditStep> steps_;
    size_t done_ = 0;  // steps_[0 .. done_-1] can be undone, the rest redone
    size_t bytes_ = 0;
};

}  // namespace ym
