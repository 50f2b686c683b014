/*
 * Records row edits as reversible changes, replays them either way and keeps finished steps within
 * limits of number and memory. RowRecorder appends patches and shifts to an EditStep while the
 * rows are edited, and EditHistory::record takes the finished step. applyRowChanges later walks
 * the step's list forwards or backwards. A shift is recorded through the same shiftForward that
 * redo uses, so both leave the same rows.
 */
#include "editing/edit_history.h"

#include <algorithm>

namespace ym {

namespace {

using Channels = std::array<bool, scoreChannels>;

void copyCells(ScoreContent& s, uint32_t from, uint32_t to, const Channels& channels) {
    for (int c = 0; c < scoreChannels; ++c)
        if (channels[size_t(c)]) s.cell(to, c) = s.cell(from, c);
}

// Rows first..end-1 move `count` rows down (from the last row upwards).
void moveDown(ScoreContent& s, uint32_t first, uint32_t end, uint32_t count, const Channels& channels) {
    // Going from the last row keeps a source from being overwritten before it is copied: rows 2..4
    // moved by 1 go 4 to 5, 3 to 4, 2 to 3. The test reads r before the decrement, so the loop
    // also ends when first is 0.
    for (uint32_t r = end; r-- > first;) copyCells(s, r, r + count, channels);
}

// Rows first..end-1 move `count` rows up (from the first row downwards).
void moveUp(ScoreContent& s, uint32_t first, uint32_t end, uint32_t count, const Channels& channels) {
    for (uint32_t r = first; r < end; ++r) copyCells(s, r, r - count, channels);
}

void putRows(ScoreContent& s, uint32_t first, uint32_t count, const std::vector<ScoreRow>& rows,
             const Channels& channels) {
    for (uint32_t k = 0; k < count; ++k)
        for (int c = 0; c < scoreChannels; ++c)
            if (channels[size_t(c)]) s.cell(first + k, c) = rows.empty() ? ScoreCell{} : rows[k].cell[size_t(c)];
}

// The sums are made in 64 bits so that a large count cannot wrap and pass. Up allows at + count ==
// end, where no row moves and the range is only cleared.
bool fits(const RowShift& m) {
    if (m.count == 0) return false;
    return m.down ? m.at < m.end && uint64_t(m.end) + m.count <= maxScoreRows
                  : uint64_t(m.at) + m.count <= m.end && m.end <= maxScoreRows;
}

void shiftForward(ScoreContent& s, const RowShift& m) {
    if (m.down) {
        moveDown(s, m.at, m.end, m.count, m.channels);
    } else {
        moveUp(s, m.at + m.count, m.end, m.count, m.channels);
        putRows(s, m.end - m.count, m.count, {}, m.channels);
    }
}

void shiftBackward(ScoreContent& s, const RowShift& m) {
    if (m.down) {
        // With at 4, end 10 and count 2, rows 6..11 go back to 4..9, then rows 10..11 get their
        // saved cells; the other order would overwrite rows the move still has to read.
        moveUp(s, m.at + m.count, m.end + m.count, m.count, m.channels);
        putRows(s, m.end, m.count, m.saved, m.channels);
    } else {
        moveDown(s, m.at, m.end - m.count, m.count, m.channels);
        putRows(s, m.at, m.count, m.saved, m.channels);
    }
}

void patch(ScoreContent& s, const RowPatch& p, bool forward) {
    for (const RowPatch::Row& r : p.rows) s.row(r.index) = forward ? r.after : r.before;
}

template <class T>
size_t vectorBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

// The history adds this number when a step enters and subtracts it when the step leaves, so it
// must not change in between.
size_t EditStep::bytes() const {
    size_t n = sizeof(EditStep) + name.capacity() + vectorBytes(rows);
    for (const RowChange& change : rows) {
        if (const auto* p = std::get_if<RowPatch>(&change)) n += vectorBytes(p->rows);
        else n += vectorBytes(std::get<RowShift>(change).saved);
    }
    if (settings) {
        n += sizeof(SettingsEdit);
        for (const ScoreSettings* s : {&settings->before, &settings->after})
            n += s->songName.capacity() + s->composerName.capacity() + s->converterName.capacity();
    }
    if (instrument) n += sizeof(InstrumentEdit) + instrument->before.name.capacity() + instrument->after.name.capacity();
    if (cues) n += sizeof(CueEdit) + vectorBytes(cues->before) + vectorBytes(cues->after) + vectorBytes(cues->coloursBefore);
    return n;
}

void applyRowChanges(ScoreContent& score, const EditStep& step, bool forward) {
    if (forward) {
        for (const RowChange& change : step.rows) {
            if (const auto* p = std::get_if<RowPatch>(&change)) patch(score, *p, true);
            else shiftForward(score, std::get<RowShift>(change));
        }
        return;
    }
    // A later change was made on rows the earlier ones had already moved: after a shift and a
    // patch of the opened rows, the patch has to go back first, while its row numbers still fit.
    for (auto it = step.rows.rbegin(); it != step.rows.rend(); ++it) {
        if (const auto* p = std::get_if<RowPatch>(&*it)) patch(score, *p, false);
        else shiftBackward(score, std::get<RowShift>(*it));
    }
}

// ---------------------------------------------------------------- recorder

void RowRecorder::beginPatch(uint32_t first, uint32_t count) {
    first_ = std::min(first, maxScoreRows);
    const uint32_t n = std::min(count, maxScoreRows - first_);
    before_.assign(score_.scoreRows->begin() + first_, score_.scoreRows->begin() + first_ + n);
}

void RowRecorder::endPatch() {
    RowPatch p;
    for (size_t k = 0; k < before_.size(); ++k) {
        const uint32_t index = first_ + uint32_t(k);
        const ScoreRow& now = score_.row(index);
        if (now != before_[k]) p.rows.push_back({index, before_[k], now});
    }
    before_.clear();
    if (!p.rows.empty()) step_.rows.emplace_back(std::move(p));
}

void RowRecorder::shift(RowShift move) {
    if (!fits(move)) return;
    const uint32_t savedFirst = move.down ? move.end : move.at;
    // Only the moved channels are looked at, since putRows leaves the others alone when the move
    // is undone. The copy has to be taken before shiftForward overwrites these rows.
    bool anyBytes = false;
    for (uint32_t k = 0; k < move.count && !anyBytes; ++k)
        for (int c = 0; c < scoreChannels; ++c)
            if (move.channels[size_t(c)] && score_.cell(savedFirst + k, c) != ScoreCell{}) anyBytes = true;
    move.saved.clear();
    if (anyBytes)
        move.saved.assign(score_.scoreRows->begin() + savedFirst, score_.scoreRows->begin() + savedFirst + move.count);
    shiftForward(score_, move);
    step_.rows.emplace_back(std::move(move));
}

// ---------------------------------------------------------------- history

void EditHistory::record(EditStep step) {
    while (steps_.size() > done_) {
        bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    // The newest step always survives, however large, because the byte budget counts only above
    // guaranteedSteps. done_ equals the list's size on entry, so lowering it with each dropped
    // step keeps it in line.
    while (steps_.size() > keptSteps || (steps_.size() > guaranteedSteps && bytes_ > byteBudget)) {
        bytes_ -= steps_.front().bytes();
        steps_.pop_front();
        --done_;
    }
}

EditStep EditHistory::takeLast() {
    EditStep step = std::move(steps_.back());
    bytes_ -= step.bytes();
    steps_.pop_back();
    done_ = steps_.size();
    return step;
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
}

}  // namespace ym
