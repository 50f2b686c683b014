// The score editor's block and bank commands: Insert Bar, Insert Mark,
// Delete Mark, Copy Instruments, Delete Instrument, New Score and Clear All.
// Row commands move only the channels that are not muted (byte 15 never
// moves) and do nothing with all three muted.
#include <algorithm>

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

}  // namespace

EditorChanges ScoreEditor::insertBar() {
    LockHolder lock(chip_.chipLock);
    const EditorChanges moved = cursorIntoScoreLocked();
    const int length = lengthLocked();
    const int n = barRowsLocked();
    const std::array<bool, scoreChannels> taking = takingChannels();
    // The limit as the menu command has it: one bar short of a full array.
    if (length + n >= int(maxScoreRows) || !anyOf(taking)) return moved;
    const bool all = allOf(taking);
    const int row = st_.cursorRow;
    Edit e(*score_, "Insert Bar", placeLocked());
    e.rows.shift({uint32_t(row), uint32_t(n), uint32_t(length), taking, true, {}});
    // The new rows: empty at the cursor for the moving channels, and empty at
    // the end for the muted ones (the rows that appear there).
    e.rows.beginPatch(uint32_t(row), uint32_t(n));
    for (int r = row; r < row + n; ++r)
        for (int c = 0; c < scoreChannels; ++c)
            if (taking[size_t(c)]) score_->cell(uint32_t(r), c) = ScoreCell{};
    e.rows.endPatch();
    if (!all) {
        e.rows.beginPatch(uint32_t(length), uint32_t(n));
        for (int r = length; r < length + n; ++r)
            for (int c = 0; c < scoreChannels; ++c)
                if (!taking[size_t(c)]) score_->cell(uint32_t(r), c) = ScoreCell{};
        e.rows.endPatch();
    }
    if (all) {
        if (st_.markState == MarkState::Complete && row <= st_.markEnd) {
            if (row > st_.markBegin) {
                st_.markEnd += n;
            } else {
                st_.markBegin += n;
                st_.markEnd += n;
            }
        }
        if (int(score_->playRow.load()) > row) score_->playRow.fetch_add(uint32_t(n));
    }
    score_->scoreLength = uint32_t(length + n);
    followPlayRangeLocked(row, n, length, all);
    return moved | changeRedraw | changePanel | finishEditLocked(e);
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
    const bool all = allOf(taking);
    // A block at or below the cursor moves down with the rows; the copy is taken from its new place.
    const bool blockMoves = begin >= row;
    const int from = blockMoves ? begin + n : begin;
    Edit e(*score_, "Insert Mark", placeLocked());
    e.rows.shift({uint32_t(row), uint32_t(n), uint32_t(length), taking, true, {}});
    e.rows.beginPatch(uint32_t(row), uint32_t(n));
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < scoreChannels; ++c)
            if (taking[size_t(c)]) score_->cell(uint32_t(row + k), c) = score_->cell(uint32_t(from + k), c);
    e.rows.endPatch();
    if (!all) {
        e.rows.beginPatch(uint32_t(length), uint32_t(n));
        for (int r = length; r < length + n; ++r)
            for (int c = 0; c < scoreChannels; ++c)
                if (!taking[size_t(c)]) score_->cell(uint32_t(r), c) = ScoreCell{};
        e.rows.endPatch();
    }
    if (all) {
        if (blockMoves) {
            st_.markBegin = from;
            st_.markEnd = from + n - 1;
        }
        if (int(score_->playRow.load()) > row) score_->playRow.fetch_add(uint32_t(n));
    }
    score_->scoreLength = uint32_t(length + n);
    followPlayRangeLocked(row, n, length, all);
    return moved | changeRedraw | changePanel | finishEditLocked(e);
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
    const int begin = st_.markBegin, end = st_.markEnd;
    const int n = end + 1 - begin;
    Edit e(*score_, "Delete Mark", placeLocked());
    e.rows.shift({uint32_t(begin), uint32_t(n), uint32_t(length), taking, false, {}});
    EditorChanges changes = changeRedraw | changePanel;
    if (allOf(taking)) {
        score_->scoreLength = uint32_t(length - n);
        st_.cursorRow = begin;
        score_->playToRow.store(uint32_t(length - n));
        // A play row inside the block goes on from where the block was.
        const int playRow = int(score_->playRow.load());
        if (playRow > end) score_->playRow.store(uint32_t(playRow - n));
        else if (playRow >= begin) score_->playRow.store(uint32_t(begin));
        st_.markState = MarkState::None;
        st_.markBegin = st_.markEnd = 0;
        keepPlayRangeInScore(*score_);
        changes |= changeCursorRow;
    }
    return changes | finishEditLocked(e);
}

EditorChanges ScoreEditor::copyInstruments() {
    if (!st_.copyInstrumentMode) {
        st_.copyInstrumentMode = true;
        st_.copySource = st_.currentInstrument;
        return changePanel | changeInstrument;
    }
    st_.copyInstrumentMode = false;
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
    if (!prompt.ask(confirmCaption, clearScoreAndBankText)) return 0;
    LockHolder lock(chip_.chipLock);
    clearMainInstrumentBank(*bank_);
    startAfreshLocked();
    return changeRedraw | changeCursorRow | changeLength | changeTitles | changePanel | changeStopped |
           changeFocusScore | changeInstrument;
}

}  // namespace ym
