// The score editor's row and block commands (Ctrl+Insert, Ctrl+Delete,
// Truncate, Insert Bar, Insert Mark, Delete Mark) with the one rule they all
// end with, and the bank commands (Copy Instruments, Delete Instrument, New
// Score, Clear All). Row commands move only the channels that are not muted
// (byte 15 never moves) and do nothing with all three muted.
#include <algorithm>
#include <climits>

#include "editing/file_commands.h"
#include "editing/score_editor.h"

namespace ym {

namespace {

const std::string deleteMarkText = "Delete Mark                ";
const std::string deleteInstrumentText = "Delete Instrument          ";
const std::string clearScoreText = "Clear Score                 ";
const std::string clearScoreAndBankText = "Clear Score and Instrument Bank      ";

bool anyOf(const std::array<bool, scoreChannels>& a) { return std::find(a.begin(), a.end(), true) != a.end(); }
bool allOf(const std::array<bool, scoreChannels>& a) { return std::find(a.begin(), a.end(), false) == a.end(); }

std::array<bool, scoreChannels> othersOf(const std::array<bool, scoreChannels>& a) {
    return {!a[0], !a[1], !a[2]};
}

// The first row past the rows a removal takes (a cut takes every row from `at` on).
int removedEnd(const RowEdit& edit) { return edit.kind == RowEdit::Kind::cut ? INT_MAX : edit.at + edit.count; }

}  // namespace

// ---------------------------------------------------------------- the row rule

// What lies around the rows follows them:
// - The length: inserted rows always lengthen the score (the muted channels
//   get empty rows at its end); removed rows shorten it only when every
//   channel lost them; a cut ends it at the cut.
// - The mark, the play row and the play range move with the rows, unless a
//   channel was left out and the command keeps them then (followWithMutes);
//   a range over the whole score follows the length all the same, and with
//   the length unchanged too nothing moves at all.
// - The play range moves as followPlayRangeLocked says; after Delete Mark it
//   runs on to the new end. A cut moves nothing: the range is only held
//   inside the shorter score.
EditorChanges ScoreEditor::followRowEditLocked(Edit& e, const RowEdit& edit) {
    const bool all = allOf(edit.channels);
    const int lengthBefore = lengthLocked();
    int length = lengthBefore;
    switch (edit.kind) {
    case RowEdit::Kind::insert: length += edit.count; break;
    case RowEdit::Kind::remove: length -= all ? edit.count : 0; break;
    case RowEdit::Kind::cut: length = edit.at; break;
    }
    // Stale bytes of a longer score may lie past the end.
    if (edit.kind == RowEdit::Kind::insert && !all)
        emptyCellsLocked(e, lengthBefore, edit.count, othersOf(edit.channels));
    const bool follow = all || edit.followWithMutes;
    if (!follow && length == lengthBefore) return 0;
    if (follow) {
        followMark(edit);
        followPlayRowLocked(edit);
    }
    score_->scoreLength = uint32_t(length);
    if (edit.rowsOfMark) {
        score_->playToRow.store(uint32_t(length));
        keepPlayRangeInScore(*score_);
        st_.cursorRow = edit.at;
        return changeCursorRow;
    }
    const int delta = edit.kind == RowEdit::Kind::insert ? edit.count : -edit.count;
    followPlayRangeLocked(edit.at, delta, lengthBefore, follow && edit.kind != RowEdit::Kind::cut);
    return 0;
}

// A complete mark that ends on or below `at`: rows inserted on or above its
// begin move it down, inside it they lengthen it. Rows removed above it move
// it up; rows of its own go from it, and when all went there is no mark (a
// cut and Delete Mark forget where it was; Ctrl+Delete leaves begin and
// begin - 1).
void ScoreEditor::followMark(const RowEdit& edit) {
    if (st_.markState != MarkState::Complete || edit.at > st_.markEnd) return;
    int& begin = st_.markBegin;
    int& end = st_.markEnd;
    const int n = edit.count;
    if (edit.kind == RowEdit::Kind::insert) {
        if (edit.at <= begin) begin += n;
        end += n;
        return;
    }
    const int gapEnd = removedEnd(edit);
    if (gapEnd <= begin) {
        begin -= n;
        end -= n;
        return;
    }
    begin = std::min(begin, edit.at);
    end = end >= gapEnd ? end - n : edit.at - 1;
    if (end >= begin) return;
    st_.markState = MarkState::None;
    if (edit.kind == RowEdit::Kind::cut || edit.rowsOfMark) begin = end = 0;
}

// Below inserted rows the play row moves with its row (on `at` it plays the
// new rows next); below removed rows it moves up, on one of them it goes on
// from where they were. A cut leaves it to the play range.
void ScoreEditor::followPlayRowLocked(const RowEdit& edit) {
    const int row = int(score_->playRow.load());
    if (edit.kind == RowEdit::Kind::insert) {
        if (row > edit.at) score_->playRow.store(uint32_t(row + edit.count));
    } else if (edit.kind == RowEdit::Kind::remove) {
        if (row >= removedEnd(edit)) score_->playRow.store(uint32_t(row - edit.count));
        else if (row >= edit.at) score_->playRow.store(uint32_t(edit.at));
    }
}

void ScoreEditor::followPlayRangeLocked(int at, int delta, int lengthBefore, bool moveRange) {
    const int length = lengthLocked();
    int from = int(score_->playFromRow.load()), to = int(score_->playToRow.load());
    if (from == 0 && to >= lengthBefore) {
        to = length;
    } else if (moveRange) {
        if (delta > 0) {
            // Rows from `at` on moved down: a range starting there moves, one ending there stays.
            if (from >= at) from += delta;
            if (to > at) to += delta;
        } else {
            // Rows at..at-delta-1 went: later rows move up, rows inside the gap collapse onto `at`.
            const int gapEnd = at - delta;
            from = from >= gapEnd ? from + delta : std::min(from, at);
            to = to >= gapEnd ? to + delta : std::min(to, at);
        }
        if (from >= to) {
            from = 0;
            to = length;
        }
    }
    score_->playFromRow.store(uint32_t(std::max(0, from)));
    score_->playToRow.store(uint32_t(std::clamp(to, 0, length)));
    keepPlayRangeInScore(*score_);
}

void ScoreEditor::emptyCellsLocked(Edit& e, int first, int count, const std::array<bool, scoreChannels>& channels) {
    e.rows.beginPatch(uint32_t(first), uint32_t(count));
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < scoreChannels; ++c)
            if (channels[size_t(c)]) score_->cell(uint32_t(r), c) = ScoreCell{};
    e.rows.endPatch();
}

// ---------------------------------------------------------------- rows

EditorChanges ScoreEditor::insertEmptyRowsLocked(const char* name, const RowEdit& edit) {
    Edit e(*score_, name, placeLocked());
    e.rows.shift(edit.shift(lengthLocked()));
    emptyCellsLocked(e, edit.at, edit.count, edit.channels);
    const EditorChanges changes = followRowEditLocked(e, edit);
    return changes | changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::deleteRow() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    const int length = lengthLocked();
    const std::array<bool, scoreChannels> taking = takingChannels();
    if (length <= 1 || !anyOf(taking)) return moved;
    markChanged();
    Edit e(*score_, "Delete Row", placeLocked());
    // On the End line the last row goes.
    const RowEdit edit{.kind = RowEdit::Kind::remove,
                       .at = std::min(st_.cursorRow, length - 1),
                       .count = 1,
                       .channels = taking,
                       .followWithMutes = true};
    e.rows.shift(edit.shift(length));
    const EditorChanges changes = followRowEditLocked(e, edit);
    return moved | changes | changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::insertRow() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    const int length = lengthLocked();
    const std::array<bool, scoreChannels> taking = takingChannels();
    if (length >= int(maxScoreRows) || !anyOf(taking)) return moved;
    markChanged();
    return moved | insertEmptyRowsLocked("Insert Row", {.kind = RowEdit::Kind::insert,
                                                        .at = st_.cursorRow,
                                                        .count = 1,
                                                        .channels = taking,
                                                        .followWithMutes = true});
}

EditorChanges ScoreEditor::truncate() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    const int length = lengthLocked();
    const int row = st_.cursorRow;
    markChanged();
    Edit e(*score_, "Truncate", placeLocked());
    e.rows.beginPatch(uint32_t(row), uint32_t(length - row));
    for (int r = row; r < length; ++r) score_->row(uint32_t(r)) = ScoreRow{};
    e.rows.endPatch();
    // An empty score is allowed: only the End line is left. Mutes play no part.
    const EditorChanges changes =
        followRowEditLocked(e, {.kind = RowEdit::Kind::cut, .at = row, .count = length - row});
    return moved | changes | changeRedraw | changePanel | finishEditLocked(e);
}

// ---------------------------------------------------------------- blocks

EditorChanges ScoreEditor::insertBar() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    const int length = lengthLocked();
    const int n = barRowsLocked();
    const std::array<bool, scoreChannels> taking = takingChannels();
    // The limit as the menu command has it: one bar short of a full array.
    if (length + n >= int(maxScoreRows) || !anyOf(taking)) return moved;
    return moved | insertEmptyRowsLocked("Insert Bar", {.kind = RowEdit::Kind::insert,
                                                        .at = st_.cursorRow,
                                                        .count = n,
                                                        .channels = taking});
}

EditorChanges ScoreEditor::insertMark() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    if (!blockInScoreLocked()) return moved;
    const int length = lengthLocked();
    const int row = st_.cursorRow;
    const int begin = st_.markBegin, end = st_.markEnd;
    const int n = end + 1 - begin;
    const std::array<bool, scoreChannels> taking = takingChannels();
    // Every refusal before anything is written: the cursor inside the block,
    // the array's limit, all channels muted.
    if ((row > begin && row <= end) || length + n >= int(maxScoreRows) || !anyOf(taking)) return moved;
    // A block at or below the cursor moves down with the rows; the copy is taken from its new place.
    const int from = begin >= row ? begin + n : begin;
    Edit e(*score_, "Insert Mark", placeLocked());
    const RowEdit edit{.kind = RowEdit::Kind::insert, .at = row, .count = n, .channels = taking};
    e.rows.shift(edit.shift(length));
    e.rows.beginPatch(uint32_t(row), uint32_t(n));
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < scoreChannels; ++c)
            if (taking[size_t(c)]) score_->cell(uint32_t(row + k), c) = score_->cell(uint32_t(from + k), c);
    e.rows.endPatch();
    const EditorChanges changes = followRowEditLocked(e, edit);
    return moved | changes | changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::deleteMark(Prompt& prompt) {
    {
        LockHolder lock(chip_.chipLock);
        if (!blockInScoreLocked() || !anyOf(takingChannels())) return 0;
    }
    if (!prompt.ask(confirmCaption, deleteMarkText)) return 0;
    LockHolder lock(chip_.chipLock);
    // While the question was open a playlist advance may have put another score in place.
    const std::array<bool, scoreChannels> taking = takingChannels();
    if (!blockInScoreLocked() || !anyOf(taking)) return 0;
    const int length = lengthLocked();
    Edit e(*score_, "Delete Mark", placeLocked());
    const RowEdit edit{.kind = RowEdit::Kind::remove,
                       .at = st_.markBegin,
                       .count = st_.markEnd + 1 - st_.markBegin,
                       .channels = taking,
                       .rowsOfMark = true};
    e.rows.shift(edit.shift(length));
    const EditorChanges changes = followRowEditLocked(e, edit);
    return changes | changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::copyInstruments() {
    if (!st_.copyInstrumentMode) {
        st_.copyInstrumentMode = true;
        st_.copySource = st_.currentInstrument;
        return changePanel | changeInstrument;
    }
    st_.copyInstrumentMode = false;
    endGesture();
    LockHolder lock(chip_.chipLock);
    const int n = st_.currentInstrument;
    Edit e(*score_, "Copy Instrument", placeLocked());
    e.step.changesScore = false;
    e.step.instrument = std::make_unique<InstrumentEdit>();
    e.step.instrument->instrument = n;
    e.step.instrument->before = instrumentStateLocked(n, -1);
    bank_->record(n) = bank_->record(st_.copySource);
    bank_->instrumentNames[size_t(n)] =
        bank_->instrumentNames[size_t(st_.copySource)].substr(0, size_t(maxInstrumentNameLength));
    e.step.instrument->after = instrumentStateLocked(n, -1);
    (void)finishEditLocked(e);
    return changePanel | changeInstrument;
}

EditorChanges ScoreEditor::deleteInstrument(Prompt& prompt) {
    // Before the question, which takes the mouse from a drag.
    endGesture();
    if (!prompt.ask(confirmCaption, deleteInstrumentText)) return 0;
    LockHolder lock(chip_.chipLock);
    const int n = st_.currentInstrument;
    Edit e(*score_, "Delete Instrument", placeLocked());
    e.step.changesScore = false;
    e.step.instrument = std::make_unique<InstrumentEdit>();
    e.step.instrument->instrument = n;
    e.step.instrument->before = instrumentStateLocked(n, -1);
    bank_->record(n) = InstrumentRecord{};
    bank_->instrumentNames[size_t(n)].clear();
    e.step.instrument->after = instrumentStateLocked(n, -1);
    (void)finishEditLocked(e);
    return changeInstrument;
}

void ScoreEditor::startAfreshLocked() {
    playerLockHeld();
    playback_.setPlayState(PlayState::Stopped);
    clearTrackerScore(*score_);
    score_->scoreLength = 64;
    score_->songName.clear();
    score_->composerName.clear();
    score_->converterName.clear();
    score_->playFromRow.store(0);
    score_->playToRow.store(64);
    score_->playRow.store(0);
    player_->stopScore();
    files_.lastScoreName.clear();
    files_.trackerCaption.clear();
    resetForNewScoreLocked();
}

EditorChanges ScoreEditor::newScore(Prompt& prompt) {
    if (!prompt.ask(confirmCaption, clearScoreText)) return 0;
    LockHolder lock(chip_.chipLock);
    startAfreshLocked();
    return changeRedraw | changeCursorRow | changeLength | changeTitles | changePanel | changeStopped |
           changeFocusScore;
}

EditorChanges ScoreEditor::clearAll(Prompt& prompt) {
    endGesture();
    if (!prompt.ask(confirmCaption, clearScoreAndBankText)) return 0;
    LockHolder lock(chip_.chipLock);
    clearMainInstrumentBank(*bank_);
    score_->bankChanged.store(false);
    startAfreshLocked();
    return changeRedraw | changeCursorRow | changeLength | changeTitles | changePanel | changeStopped |
           changeFocusScore | changeInstrument;
}

}  // namespace ym
