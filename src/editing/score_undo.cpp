// The score editor's undo and redo, and its reset when another score comes.
#include <algorithm>

#include "editing/score_editor.h"

namespace ym {

namespace {

// Whether two places differ in what the score and the player see (the
// cursor alone makes no step).
bool sameScorePlace(const EditPlace& a, const EditPlace& b) {
    return a.markState == b.markState && a.markBegin == b.markBegin && a.markEnd == b.markEnd &&
           a.scoreLength == b.scoreLength && a.playFromRow == b.playFromRow && a.playToRow == b.playToRow &&
           a.playRow == b.playRow;
}

bool sameMark(const EditPlace& a, const EditPlace& b) {
    return a.markState == b.markState && a.markBegin == b.markBegin && a.markEnd == b.markEnd;
}

bool samePlayRange(const EditPlace& a, const EditPlace& b) {
    return a.playFromRow == b.playFromRow && a.playToRow == b.playToRow;
}

bool validInstrumentNumber(int n) { return n >= 1 && n <= instrumentCount; }

}  // namespace

ScoreEditor::Edit::Edit(ScoreContent& score, const char* name, const EditPlace& before) : rows(score, step) {
    step.name = name;
    step.before = before;
}

EditPlace ScoreEditor::placeLocked() const {
    EditPlace p;
    p.cursorRow = st_.cursorRow;
    p.cursorColumn = st_.cursorColumn;
    p.markState = st_.markState;
    p.markBegin = st_.markBegin;
    p.markEnd = st_.markEnd;
    p.scoreLength = score_->scoreLength;
    p.playFromRow = score_->playFromRow.load();
    p.playToRow = score_->playToRow.load();
    p.playRow = score_->playRow.load();
    return p;
}

ScoreSettings ScoreEditor::settingsLocked() const {
    ScoreSettings s;
    s.barSize = score_->barSize;
    s.rowHighlight = score_->rowHighlight;
    s.soundSpeed = score_->soundSpeed;
    s.scoreTempo = score_->scoreTempo;
    s.songName = score_->songName;
    s.composerName = score_->composerName;
    s.converterName = score_->converterName;
    return s;
}

void ScoreEditor::putSettingsLocked(const ScoreSettings& s) {
    score_->barSize = s.barSize;
    score_->rowHighlight = s.rowHighlight;
    // Through the setters: the player's tick interval and active tempo follow.
    if (score_->soundSpeed != s.soundSpeed) ym::setSoundSpeed(*score_, chip_, s.soundSpeed);
    if (score_->scoreTempo != s.scoreTempo) ym::setScoreTempo(*score_, s.scoreTempo);
    score_->songName = s.songName;
    score_->composerName = s.composerName;
    score_->converterName = s.converterName;
}

InstrumentState ScoreEditor::instrumentStateLocked(int n, int waveSlot) const {
    InstrumentState s;
    s.record = bank_->record(n);
    s.name = bank_->instrumentNames[size_t(n)];
    if (waveSlot >= 0 && waveSlot < synthWaveSlots) s.wave = bank_->synthWaves[size_t(waveSlot)];
    return s;
}

void ScoreEditor::putInstrumentLocked(int n, int waveSlot, const InstrumentState& s) {
    bank_->record(n) = s.record;
    bank_->instrumentNames[size_t(n)] = s.name;
    if (waveSlot >= 0 && waveSlot < synthWaveSlots) bank_->synthWaves[size_t(waveSlot)] = s.wave;
}

void ScoreEditor::syncHistoryLocked() {
    if (history_.scoreGeneration == scoreGeneration_) return;
    history_.clear();
    typingTitle_ = -1;
    history_.scoreGeneration = scoreGeneration_;
}

EditorChanges ScoreEditor::finishEditLocked(Edit& e) {
    EditorChanges changes = 0;
    // However the length changed, the cursor stays on a row or the End line.
    const int length = lengthLocked();
    if (st_.cursorRow > length) {
        st_.cursorRow = length;
        changes |= changeCursorRow | changeRedraw;
    }
    EditStep& step = e.step;
    step.after = placeLocked();
    if (step.after.scoreLength != step.before.scoreLength) changes |= changeLength;
    const bool changed = !step.rows.empty() || !sameScorePlace(step.before, step.after) ||
                         (step.settings && step.settings->before != step.settings->after) ||
                         (step.instrument && step.instrument->before != step.instrument->after) ||
                         (step.cues && step.cues->before != step.cues->after);
    if (!changed) return changes;
    if (step.changesScore) markChanged();
    if (step.instrument) score_->bankChanged.store(true);
    syncHistoryLocked();
    // Another step ends a title's typing (setTitles opens it again for its own).
    typingTitle_ = -1;
    history_.record(std::move(step));
    return changes;
}

EditorChanges ScoreEditor::applyStepLocked(const EditStep& step, bool forward) {
    playerLockHeld();
    EditorChanges changes = changeRedraw;
    applyRowChanges(*score_, step, forward);
    const EditPlace& from = forward ? step.before : step.after;
    const EditPlace& to = forward ? step.after : step.before;
    const EditPlace now = placeLocked();
    if (!step.rows.empty() || !sameScorePlace(step.before, step.after)) {
        if (score_->scoreLength != to.scoreLength) changes |= changeLength;
        score_->scoreLength = std::min(to.scoreLength, maxScoreRows);
        // The mark, the play range and the play row go back only where the
        // command moved them, and only while they are still where it left
        // them: a block marked or played since stays as it is.
        if (!sameMark(from, to) && sameMark(now, from)) {
            st_.markState = to.markState;
            st_.markBegin = to.markBegin;
            st_.markEnd = to.markEnd;
        }
        if (!samePlayRange(from, to) && samePlayRange(now, from)) {
            score_->playFromRow.store(to.playFromRow);
            score_->playToRow.store(to.playToRow);
        }
        // A playing score goes on where it is; a stopped one gets its row back.
        if (from.playRow != to.playRow && now.playRow == from.playRow && !playing())
            score_->playRow.store(to.playRow);
        keepPlayRangeInScore(*score_);
        // The cursor goes back to where the edit was made.
        st_.cursorRow = std::clamp(to.cursorRow, 0, lengthLocked());
        setCursorColumn(to.cursorColumn);
        changes |= changeCursorRow | changePanel;
    }
    if (step.settings) {
        putSettingsLocked(forward ? step.settings->after : step.settings->before);
        changes |= changePanel | changeTitles;
    }
    if (step.instrument) {
        const InstrumentEdit& edit = *step.instrument;
        putInstrumentLocked(edit.instrument, edit.waveSlot, forward ? edit.after : edit.before);
        // The instrument shows, whether or not it was current.
        st_.currentInstrument = edit.instrument;
        changes |= changeInstrument;
    }
    if (step.cues) {
        const CueEdit& cues = *step.cues;
        st_.cueList = forward ? cues.after : cues.before;
        for (size_t k = 0; k < cues.coloursBefore.size(); ++k)
            st_.rowColours[size_t(cues.firstRow) + k] = forward ? cues.colourAfter : cues.coloursBefore[k];
    }
    if (step.changesScore) markChanged();
    if (step.instrument) score_->bankChanged.store(true);
    return changes;
}

bool ScoreEditor::stepFitsLocked(const EditStep& step, bool forward) const {
    // A bank or instrument loaded since (no step of their own) holds other
    // records: the step would put an old record into them.
    if (!step.instrument) return true;
    const InstrumentEdit& edit = *step.instrument;
    return instrumentStateLocked(edit.instrument, edit.waveSlot) == (forward ? edit.before : edit.after);
}

EditorChanges ScoreEditor::undo() {
    endGesture();
    LockHolder lock(chip_.chipLock);
    syncHistoryLocked();
    typingTitle_ = -1;
    if (!history_.canUndo()) return 0;
    if (!stepFitsLocked(history_.toUndo(), false)) {
        history_.clear();
        return 0;
    }
    const EditorChanges changes = applyStepLocked(history_.toUndo(), false);
    history_.undone();
    return changes;
}

EditorChanges ScoreEditor::redo() {
    endGesture();
    LockHolder lock(chip_.chipLock);
    syncHistoryLocked();
    typingTitle_ = -1;
    if (!history_.canRedo()) return 0;
    if (!stepFitsLocked(history_.toRedo(), true)) {
        history_.clear();
        return 0;
    }
    const EditorChanges changes = applyStepLocked(history_.toRedo(), true);
    history_.redone();
    return changes;
}

bool ScoreEditor::canUndo() const {
    LockHolder lock(chip_.chipLock);
    return history_.scoreGeneration == scoreGeneration_ && history_.canUndo();
}

bool ScoreEditor::canRedo() const {
    LockHolder lock(chip_.chipLock);
    return history_.scoreGeneration == scoreGeneration_ && history_.canRedo();
}

std::string ScoreEditor::undoName() const { return canUndo() ? history_.undoName() : std::string(); }
std::string ScoreEditor::redoName() const { return canRedo() ? history_.redoName() : std::string(); }

void ScoreEditor::recordInstrumentEditLocked(const char* name, InstrumentEdit edit) {
    if (!validInstrumentNumber(edit.instrument) || edit.before == edit.after) return;
    if (edit.waveSlot >= synthWaveSlots) edit.waveSlot = -1;
    Edit e(*score_, name, placeLocked());
    e.step.changesScore = false;
    e.step.instrument = std::make_unique<InstrumentEdit>(std::move(edit));
    (void)finishEditLocked(e);
}

// ---------------------------------------------------------------- another score

void ScoreEditor::resetForNewScore() {
    LockHolder lock(chip_.chipLock);
    resetForNewScoreLocked();
}

void ScoreEditor::resetForNewScoreLocked() {
    st_.cursorRow = 0;
    st_.markState = MarkState::None;
    st_.markBegin = st_.markEnd = 0;
    (void)clearCues();
    history_.clear();
    typingTitle_ = -1;
    history_.scoreGeneration = scoreGeneration_;
}

}  // namespace ym
