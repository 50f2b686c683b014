#include "editing/instrument_editor.h"

#include <algorithm>
#include <utility>

namespace ym {

namespace {

using C = InstrumentControl;

bool validInstrument(int n) { return n >= 1 && n <= instrumentCount; }
bool validWaveSlot(int slot) { return slot >= 0 && slot < synthWaveSlots; }

// The buzzer holds the volume envelope, the volume and the amplitude fields.
bool heldNow(const InstrumentRecord& r, const ControlBinding& b) { return b.heldByBuzzer && buzzerIsOn(r); }

}  // namespace

InstrumentEditor::InstrumentEditor(Chip& chip, InstrumentBank& bank, ScoreEditor& scoreEditor)
    : chip_(chip), bank_(&bank), scoreEditor_(scoreEditor) {}

InstrumentRecord InstrumentEditor::currentRecord() const {
    const int n = currentInstrument();
    LockHolder lock(chip_.chipLock);
    return bank_->record(n);
}

WaveSteps InstrumentEditor::synthWave(int slot) const {
    LockHolder lock(chip_.chipLock);
    return bank_->synthWaves[size_t(InstrumentBank::clampWaveSlot(slot))];
}

InstrumentEditor::Snapshot InstrumentEditor::snapshot() const {
    Snapshot s;
    s.instrument = currentInstrument();
    LockHolder lock(chip_.chipLock);
    s.record = bank_->record(s.instrument);
    s.wave = bank_->synthWave(s.record.waveNumber);
    return s;
}

template <class Change>
InstrumentChangeResult InstrumentEditor::edit(Change&& change) {
    const int n = currentInstrument();
    if (!validInstrument(n)) return std::nullopt;
    // A gesture writes only into the instrument it started on.
    if (gesture_.open && gesture_.instrument != n) return std::nullopt;
    LockHolder lock(chip_.chipLock);
    InstrumentRecord& live = bank_->record(n);
    Draft draft;
    draft.record = live;
    change(draft, static_cast<const InstrumentBank&>(*bank_));
    if (draft.refused) return std::nullopt;
    const bool waveWrite = validWaveSlot(draft.waveSlot);
    const bool recordChanged = !(draft.record == live);
    const bool waveChanged = waveWrite && draft.wave != bank_->synthWaves[size_t(draft.waveSlot)];
    if (!recordChanged && !waveChanged) return std::nullopt;

    InstrumentChange result;
    result.instrument = n;
    result.before = live;
    result.after = draft.record;
    if (waveChanged) {
        WaveSteps& slot = bank_->synthWaves[size_t(draft.waveSlot)];
        result.wave = WaveSlotEdit{draft.waveSlot, slot, draft.wave};
        if (gesture_.open && gesture_.waveSlot < 0) {
            gesture_.waveSlot = draft.waveSlot;
            gesture_.waveBefore = slot;
        }
        slot = draft.wave;
    }
    live = draft.record;
    if (gesture_.open) return std::nullopt;
    return result;
}

InstrumentChangeResult InstrumentEditor::setSlider(InstrumentControl control, int position) {
    const ControlBinding& b = bindingOf(control);
    return edit([&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::slider || heldNow(d.record, b) || !controlApplies(d.record, b)) {
            d.refused = true;
            return;
        }
        storeFieldValue(d.record, b, valueAtPosition(d.record, b, position));
    });
}

InstrumentChangeResult InstrumentEditor::step(InstrumentControl control, int direction, bool coarse) {
    const ControlBinding& b = bindingOf(control);
    return edit([&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::stepper || heldNow(d.record, b) || !controlApplies(d.record, b)) {
            d.refused = true;
            return;
        }
        const std::optional<int> v = steppedValue(d.record, b, direction, coarse);
        if (v)
            storeFieldValue(d.record, b, *v);
        else
            d.refused = true;
    });
}

InstrumentChangeResult InstrumentEditor::toggle(InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    return edit([&](Draft& d, const InstrumentBank&) {
        InstrumentRecord& r = d.record;
        if (b.kind != ControlKind::toggle || heldNow(r, b)) {
            d.refused = true;
            return;
        }
        const bool on = toggleIsOn(r, b);
        if (control == C::buzzerOn) {
            // A wave instrument from a file may have the buzzer on: it can be
            // switched off, never on.
            if (!controlApplies(r, b) && !on) {
                d.refused = true;
                return;
            }
        }
        r.bytes()[b.offset] = toggledByte(r, b);
        if (control == C::keyLock) {
            // The transpositions take the new form's neutral setting: the
            // fixed note 1, or no transposition.
            r.transpose = on ? 0 : 1;
            r.waveTranspose = (!on && r.instType != instTypeStandard) ? 1 : 0;
        }
    });
}

InstrumentChangeResult InstrumentEditor::choose(InstrumentControl control, int index) {
    const ControlBinding& b = bindingOf(control);
    return edit([&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::choice || index < b.minValue || index > b.maxValue) {
            d.refused = true;
            return;
        }
        storeFieldValue(d.record, b, index);
    });
}

InstrumentChangeResult InstrumentEditor::cycle(InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    return edit([&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::cycler || heldNow(d.record, b)) {
            d.refused = true;
            return;
        }
        d.record.bytes()[b.offset] = cycledByte(d.record, b);
    });
}

InstrumentChangeResult InstrumentEditor::chooseType(int type) {
    return edit([&](Draft& d, const InstrumentBank&) {
        InstrumentRecord& r = d.record;
        if (type < instTypeStandard || type > instTypeSample || r.instType == type) {
            d.refused = true;
            return;
        }
        r.instType = uint8_t(type);
        r.waveNumber = 0;
        if (type != instTypeStandard) r.buzzerOn = 0;
    });
}

InstrumentChangeResult InstrumentEditor::setName(const std::string& name) {
    const int n = currentInstrument();
    if (!validInstrument(n) || gesture_.open) return std::nullopt;
    std::string next = name.substr(0, size_t(maxInstrumentNameLength));
    LockHolder lock(chip_.chipLock);
    std::string& live = bank_->instrumentNames[size_t(n)];
    if (live == next) return std::nullopt;
    InstrumentChange result;
    result.instrument = n;
    result.before = result.after = bank_->record(n);
    result.name = InstrumentNameEdit{live, next};
    live = std::move(next);
    return result;
}

void InstrumentEditor::beginGesture() {
    const int n = currentInstrument();
    if (!validInstrument(n) || gesture_.open) return;
    LockHolder lock(chip_.chipLock);
    gesture_ = Gesture{};
    gesture_.open = true;
    gesture_.instrument = n;
    gesture_.before = bank_->record(n);
}

InstrumentEditor::FollowResult InstrumentEditor::takeFollowedInstrument() {
    FollowResult result;
    result.changes = scoreEditor_.takeFollowedInstrument();
    if ((result.changes & changeInstrument) != 0 && gesture_.open && gesture_.instrument != currentInstrument())
        result.endedGesture = endGesture();
    return result;
}

InstrumentChangeResult InstrumentEditor::endGesture() {
    stroking_ = false;
    jogging_ = false;
    if (!gesture_.open) return std::nullopt;
    const Gesture g = gesture_;
    gesture_ = Gesture{};
    LockHolder lock(chip_.chipLock);
    InstrumentChange result;
    result.instrument = g.instrument;
    result.before = g.before;
    result.after = bank_->record(g.instrument);
    if (validWaveSlot(g.waveSlot)) {
        const WaveSteps& now = bank_->synthWaves[size_t(g.waveSlot)];
        if (now != g.waveBefore) result.wave = WaveSlotEdit{g.waveSlot, g.waveBefore, now};
    }
    if (result.before == result.after && !result.wave) return std::nullopt;
    return result;
}

EditorChanges InstrumentEditor::applyEdit(const InstrumentChange& e, bool undo) {
    if (!validInstrument(e.instrument)) return 0;
    {
        LockHolder lock(chip_.chipLock);
        bank_->record(e.instrument) = undo ? e.before : e.after;
        if (e.wave && validWaveSlot(e.wave->slot))
            bank_->synthWaves[size_t(e.wave->slot)] = undo ? e.wave->before : e.wave->after;
        if (e.name) bank_->instrumentNames[size_t(e.instrument)] = undo ? e.name->before : e.name->after;
    }
    return scoreEditor_.selectInstrument(e.instrument);
}

void InstrumentEditor::recordUndo(const InstrumentChange& e, const std::string& stepName) {
    if (!validInstrument(e.instrument)) return;
    InstrumentEdit step;
    step.instrument = e.instrument;
    step.before.record = e.before;
    step.after.record = e.after;
    if (e.wave && validWaveSlot(e.wave->slot)) {
        step.waveSlot = e.wave->slot;
        step.before.wave = e.wave->before;
        step.after.wave = e.wave->after;
    }
    if (e.name) {
        step.before.name = e.name->before;
        step.after.name = e.name->after;
    } else {
        // The history puts the whole state back: an unchanged name goes in both sides.
        LockHolder lock(chip_.chipLock);
        step.before.name = step.after.name = bank_->instrumentNames[size_t(e.instrument)];
    }
    scoreEditor_.recordInstrumentEdit(stepName, std::move(step));
}

// ---------------------------------------------------------------- amplitude table and synth wave

InstrumentChangeResult InstrumentEditor::drawGridPoint(int x, int y) {
    const std::optional<GridPoint> p = gridPointAt(x, y);
    if (!p) return std::nullopt;
    const AmpPanelMode mode = ampPanelMode_;
    const WaveMirror mirror = mirror_;
    return edit([&](Draft& d, const InstrumentBank& bank) {
        InstrumentRecord& r = d.record;
        if (buzzerIsOn(r)) {
            d.refused = true;
            return;
        }
        if (mode == AmpPanelMode::amplitude) {
            // The end is read from the record at every point, never remembered.
            if (p->column >= ampTableLength(r)) {
                d.refused = true;
                return;
            }
            r.ampTable[size_t(p->column)] = uint8_t(p->level);
            return;
        }
        const std::optional<int> slot = editableWaveSlot(r);
        if (r.instType != instTypeSynth || !slot) {
            d.refused = true;
            return;
        }
        d.waveSlot = *slot;
        d.wave = bank.synthWaves[size_t(*slot)];
        drawWavePoint(d.wave, *p, mirror);
    });
}

void InstrumentEditor::gridPress(int x, int y) {
    if (stroking_) return;
    beginGesture();
    stroking_ = gesture_.open;
    (void)drawGridPoint(x, y);
}

void InstrumentEditor::gridMove(int x, int y) {
    if (stroking_) (void)drawGridPoint(x, y);
}

InstrumentChangeResult InstrumentEditor::gridRelease() {
    if (!stroking_) return std::nullopt;
    return endGesture();
}

InstrumentChangeResult InstrumentEditor::setAmpLength(int length) {
    const AmpPanelMode mode = ampPanelMode_;
    return edit([&](Draft& d, const InstrumentBank&) {
        if (buzzerIsOn(d.record) || mode != AmpPanelMode::amplitude) {
            d.refused = true;
            return;
        }
        setAmpTableLength(d.record, length);
    });
}

InstrumentChangeResult InstrumentEditor::generate(WaveGenerator kind) {
    bool ran = false;
    InstrumentChangeResult result = edit([&](Draft& d, const InstrumentBank& bank) {
        const std::optional<int> slot = editableWaveSlot(d.record);
        if (!slot) {
            d.refused = true;
            return;
        }
        ran = true;
        d.waveSlot = *slot;
        d.wave = generateWave(kind, bank.synthWaves[size_t(*slot)], merge_, invert_);
    });
    if (ran) merge_ = false;
    return result;
}

InstrumentChangeResult InstrumentEditor::scrollWave(int direction) {
    return edit([&](Draft& d, const InstrumentBank& bank) {
        const std::optional<int> slot = editableWaveSlot(d.record);
        if (!slot || direction == 0) {
            d.refused = true;
            return;
        }
        d.waveSlot = *slot;
        d.wave = ym::scrollWave(bank.synthWaves[size_t(*slot)], direction);
    });
}

// ---------------------------------------------------------------- vibrato and arpeggio

InstrumentChangeResult InstrumentEditor::nudgeModStep(int column, int delta) {
    const ModTableMode mode = modTableMode_;
    return edit([&](Draft& d, const InstrumentBank&) {
        const ModTableShape shape = modTableShape(mode);
        // The length comes from the record at every step (a jog outlives edits of it).
        const int length = std::min(modTableLength(d.record, mode), shape.size);
        const int v = column >= 0 && column < length ? modTableValue(d.record, mode, column) : 0;
        if (column < 0 || column >= length || delta == 0 || (delta > 0 && v >= shape.limit) ||
            (delta < 0 && v <= -shape.limit)) {
            d.refused = true;
            return;
        }
        const int next = delta > 0 ? std::min(v + delta, shape.limit) : std::max(v + delta, -shape.limit);
        d.record.bytes()[shape.offset + column] = uint8_t(int8_t(next));
    });
}

InstrumentChangeResult InstrumentEditor::setModTableMode(ModTableMode mode) {
    InstrumentChangeResult ended = jogging_ ? endJog() : std::nullopt;
    modTableMode_ = mode;
    return ended;
}

InstrumentChangeResult InstrumentEditor::faderPress(int x, int y) {
    if (jogging_) return std::nullopt;
    const int column = faderColumnAt(x);
    const ModTableShape shape = modTableShape(modTableMode_);
    const int length = std::min(modTableLength(currentRecord(), modTableMode_), shape.size);
    if (column < 0 || column >= length || !faderRowValid(y)) return std::nullopt;
    knobY_[size_t(column)] = y;
    if (faderInJogZone(y)) {
        beginGesture();
        jogging_ = gesture_.open;
        jogColumn_ = column;
        jogY_ = y;
        // Every jog starts with the same wait, whatever speed the last one ended at.
        jogInterval_ = jogStartInterval;
        jogCountdown_ = jogInterval_;
        return std::nullopt;
    }
    return nudgeModStep(column, faderClickDelta(y));
}

void InstrumentEditor::faderMove(int x, int y) {
    if (!jogging_ || !faderRowValid(y)) return;
    jogY_ = y;
    knobY_[size_t(jogColumn_)] = y;
}

InstrumentChangeResult InstrumentEditor::faderRelease() { return jogging_ ? endJog() : std::nullopt; }

InstrumentChangeResult InstrumentEditor::endJog() { return endGesture(); }

InstrumentChangeResult InstrumentEditor::faderTick() {
    if (!jogging_) {
        for (int& y : knobY_) y = y > knobRest ? std::max(knobRest, y - 7) : std::min(knobRest, y + 7);
        return std::nullopt;
    }
    // A jog belongs to its instrument: another one selected (follow) ends it.
    if (currentInstrument() != gesture_.instrument) return endJog();
    if (jogCountdown_ > 0) {
        --jogCountdown_;
        return std::nullopt;
    }
    jogCountdown_ = jogInterval_;
    const JogStep s = jogStepAt(jogY_, jogInterval_);
    jogInterval_ = s.interval;
    if (s.delta != 0) (void)nudgeModStep(jogColumn_, s.delta);
    return std::nullopt;
}

InstrumentChangeResult InstrumentEditor::setModTableLength(int length) {
    const ModTableMode mode = modTableMode_;
    return edit([&](Draft& d, const InstrumentBank&) {
        const ModTableShape shape = modTableShape(mode);
        const int n = std::min(std::clamp(length, 1, 16), shape.size);
        uint8_t* table = d.record.bytes() + shape.offset;
        // Only a mark inside the table is lifted: with none there is nothing to write past it.
        const int end = modTableLength(d.record, mode);
        if (end < shape.size) table[end] = 0;
        if (n < shape.size) table[n] = tableEndMarker;
    });
}

}  // namespace ym
