/*
 * Turns user actions on the current instrument into edits of its record and, for wave work, of a
 * shared synth wave slot. Each action passes a lambda to edit(), which runs it on a draft copy
 * under the chip lock and stores the result only if it differs. Outside a gesture edit() keeps an
 * undo step at once through keepStepLocked(); inside one it only writes, and finishGesture() later
 * compares the bank with the state saved at the start. Strokes and jogs are gestures with a flag
 * of their own, so ending the gesture must clear those flags too. Jogs advance from faderTick(),
 * not from mouse moves.
 */
#include "editing/instrument_editor.h"

#include <algorithm>
#include <utility>

namespace ym {

namespace {

using C = InstrumentControl;

// Instruments count from 1, so 0 is not an instrument, and instrumentCount itself is a valid
// number.
bool validInstrument(int n) { return n >= 1 && n <= instrumentCount; }
// Wave slots count from 0. The -1 used in Draft and Gesture for "no slot" fails this test, which
// lets callers check before they index.
bool validWaveSlot(int slot) { return slot >= 0 && slot < synthWaveSlots; }

// The buzzer holds the volume envelope, the volume and the amplitude fields.
bool heldNow(const InstrumentRecord& r, const ControlBinding& b) { return b.heldByBuzzer && buzzerIsOn(r); }

}  // namespace

InstrumentRecord defaultInstrumentRecord() {
    // The braces zero the whole record, so the lines below set just the fields that are not zero.
    InstrumentRecord r{};
    r.instType = instTypeStandard;
    r.toneOn = r.toneAfter = 1;
    r.instVolume = 15;
    r.envStart = 255;
    r.envSustain = 255;
    r.envFlags = 0x01;  // sustain hold: the level stays up while the key is down
    r.envRelease = 10;
    return r;
}

InstrumentEditor::InstrumentEditor(Chip& chip, InstrumentBank& bank, ScoreEditor& scoreEditor)
    : chip_(chip), bank_(&bank), scoreEditor_(scoreEditor) {
    // The callback captures this, so the editor must stay at one address while it is registered.
    // The flags endGesture() returns are dropped here.
    scoreEditor_.setGestureEnd([this] { (void)endGesture(); });
}

// Clearing the callback keeps the score editor from calling into a destroyed object. The score
// editor must therefore outlive this one.
InstrumentEditor::~InstrumentEditor() { scoreEditor_.setGestureEnd({}); }

InstrumentRecord InstrumentEditor::currentRecord() const {
    const int n = currentInstrument();
    LockHolder lock(chip_.chipLock);
    return bank_->record(n);
}

WaveSteps InstrumentEditor::synthWave(int slot) const {
    LockHolder lock(chip_.chipLock);
    return bank_->synthWaves[size_t(InstrumentBank::clampWaveSlot(slot))];
}

// The record and its wave are read under one lock, so the wave belongs to the wave number in that
// same record. Separate calls to currentRecord() and synthWave() could straddle a change.
InstrumentEditor::Snapshot InstrumentEditor::snapshot() const {
    Snapshot s;
    s.instrument = currentInstrument();
    LockHolder lock(chip_.chipLock);
    s.record = bank_->record(s.instrument);
    s.wave = bank_->synthWave(s.record.waveNumber);
    return s;
}

// The change lambda runs with the chip lock held, so it must use the bank it is given and not call
// currentRecord(), synthWave() or snapshot(), which take the lock again. It reports through the
// draft: refused drops everything, and waveSlot stays -1 unless a wave is to be stored. The return
// value is 0 for a refused edit, for one that changes nothing, and for a write inside a gesture.
template <class Change>
InstrumentEditorChanges InstrumentEditor::edit(const char* name, Change&& change) {
    const int n = currentInstrument();
    if (!validInstrument(n)) return 0;
    // A gesture writes only into the instrument it started on.
    if (gesture_.open && gesture_.instrument != n) return 0;
    LockHolder lock(chip_.chipLock);
    InstrumentRecord& live = bank_->record(n);
    Draft draft;
    draft.record = live;
    change(draft, static_cast<const InstrumentBank&>(*bank_));
    if (draft.refused) return 0;
    const bool waveWrite = validWaveSlot(draft.waveSlot);
    // The draft is compared with the live record, so an action that sets a value already there
    // leaves no undo step.
    const bool recordChanged = !(draft.record == live);
    // The slot is checked first because the comparison indexes synthWaves with it.
    const bool waveChanged = waveWrite && draft.wave != bank_->synthWaves[size_t(draft.waveSlot)];
    if (!recordChanged && !waveChanged) return 0;

    // The old record is copied now because live refers into the bank and is overwritten below.
    const InstrumentRecord before = live;
    const int waveSlot = waveChanged ? draft.waveSlot : -1;
    WaveSteps waveBefore{};
    if (waveChanged) {
        WaveSteps& slot = bank_->synthWaves[size_t(draft.waveSlot)];
        waveBefore = slot;
        // The gesture saves the slot's steps at its first wave write only. Saving at each write
        // would make undo return to the middle of the stroke.
        if (gesture_.open && gesture_.waveSlot < 0) {
            gesture_.waveSlot = draft.waveSlot;
            gesture_.waveBefore = slot;
        }
        slot = draft.wave;
    }
    live = draft.record;
    if (gesture_.open) {
        // Later writes leave the name alone, so endGesture() names the step after the first write
        // that changed something.
        if (!gesture_.stepName) gesture_.stepName = name;
        return 0;
    }
    return keepStepLocked(name, n, before, waveSlot, waveBefore);
}

// The "after" side is read back from the bank, so the new state must be stored before this is
// called, under the same lock. The instrument comes in as n because a gesture may end when another
// one is already selected.
InstrumentEditorChanges InstrumentEditor::keepStepLocked(const char* name, int n, const InstrumentRecord& before,
                                                         int waveSlot, const WaveSteps& waveBefore) {
    InstrumentEdit step;
    step.instrument = n;
    step.before.record = before;
    step.after.record = bank_->record(n);
    // A wave that is back at its old steps is left out of the undo step.
    if (validWaveSlot(waveSlot) && bank_->synthWaves[size_t(waveSlot)] != waveBefore) {
        step.waveSlot = waveSlot;
        step.before.wave = waveBefore;
        step.after.wave = bank_->synthWaves[size_t(waveSlot)];
    }
    // A gesture that moves a slider away and back again ends here with nothing to undo.
    if (step.before == step.after) return 0;
    // The history puts the whole state back: the name, unchanged, goes in both sides.
    step.before.name = step.after.name = bank_->instrumentNames[size_t(n)];
    // The list shows the type tag and whether the slot can sound.
    const bool newListLine = !(instrumentTypeTag(step.before.record) == instrumentTypeTag(step.after.record).view()) ||
                        instrumentCanSound(step.before.record) != instrumentCanSound(step.after.record);
    scoreEditor_.chipLockHeld();
    scoreEditor_.recordInstrumentEditLocked(name, std::move(step));
    return instrumentChangeRecord | (newListLine ? instrumentChangeListLine : 0u);
}

InstrumentEditorChanges InstrumentEditor::writeDefaultInstrument() {
    // A whole new record: an open gesture keeps its own step first.
    const InstrumentEditorChanges ended = endGesture();
    // Both the ended gesture and the default record may have kept a step, so their flags are
    // joined. Had the gesture stayed open, this write would have been folded into its step.
    return ended | edit(stepName(InstrumentStep::defaultInstrument),
                        [](Draft& d, const InstrumentBank&) { d.record = defaultInstrumentRecord(); });
}

const char* InstrumentEditor::gridStepName() const {
    return stepName(ampPanelMode_ == AmpPanelMode::wave ? InstrumentStep::synthWave : InstrumentStep::amplitudeTable);
}

const char* InstrumentEditor::modTableStepName() const {
    return stepName(modTableMode_ == ModTableMode::arpeggio ? InstrumentStep::arpeggioTable
                                                            : InstrumentStep::vibratoTable);
}

InstrumentEditorChanges InstrumentEditor::setSlider(InstrumentControl control, int position) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        // Applicability is tested on the draft, which is the live record under the lock, so a
        // panel drawn before the last change cannot push a value into a control that no longer
        // applies.
        if (b.kind != ControlKind::slider || heldNow(d.record, b) || !controlApplies(d.record, b)) {
            d.refused = true;
            return;
        }
        storeFieldValue(d.record, b, valueAtPosition(d.record, b, position));
    });
}

InstrumentEditorChanges InstrumentEditor::step(InstrumentControl control, int direction, bool coarse) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::stepper || heldNow(d.record, b) || !controlApplies(d.record, b)) {
            d.refused = true;
            return;
        }
        // No value means there is nothing to step to, and the draft is refused.
        const std::optional<int> v = steppedValue(d.record, b, direction, coarse);
        if (v)
            storeFieldValue(d.record, b, *v);
        else
            d.refused = true;
    });
}

namespace {
// Sliders and "-"/"+" pairs take keys and typed values when they may write.
bool takesValueNow(const InstrumentRecord& r, const ControlBinding& b) {
    // Shared by keyControl(), setValue() and enterValue(), which serve sliders and steppers alike;
    // setSlider() and step() each test for their one kind instead.
    return takesTypedValue(b) && !heldNow(r, b) && controlApplies(r, b);
}
}  // namespace

InstrumentEditorChanges InstrumentEditor::keyControl(InstrumentControl control, ControlKey key) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        // The test comes first, so keyedValue() is asked only about controls that take a value
        // now.
        const std::optional<int> v = takesValueNow(d.record, b) ? keyedValue(d.record, b, key) : std::nullopt;
        if (v)
            storeFieldValue(d.record, b, *v);
        else
            d.refused = true;
    });
}

InstrumentEditorChanges InstrumentEditor::setValue(InstrumentControl control, int value) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        if (!takesValueNow(d.record, b)) {
            d.refused = true;
            return;
        }
        // A value out of range is held to the nearest allowed one by heldToRange(), not refused.
        storeFieldValue(d.record, b, heldToRange(d.record, b, value));
    });
}

InstrumentEditorChanges InstrumentEditor::enterValue(InstrumentControl control, std::string_view text) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        // Read in the form the record shows now (the key lock picks notes or numbers).
        const std::optional<int> v = parsedValue(d.record, b, text);
        if (!v || !takesValueNow(d.record, b)) {
            d.refused = true;
            return;
        }
        storeFieldValue(d.record, b, heldToRange(d.record, b, *v));
    });
}

InstrumentEditorChanges InstrumentEditor::toggle(InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        InstrumentRecord& r = d.record;
        if (b.kind != ControlKind::toggle || heldNow(r, b)) {
            d.refused = true;
            return;
        }
        // Read before the byte is flipped: from here on, "on" means the state the button had
        // before this press.
        const bool on = toggleIsOn(r, b);
        if (control == C::buzzerOn) {
            // A wave instrument from a file may have the buzzer on: it can be
            // switched off, never on.
            if (!controlApplies(r, b) && !on) {
                d.refused = true;
                return;
            }
        }
        // Key lock and buzzer share this write with the other toggles; the binding gives the
        // byte's offset and toggledByte() its new value.
        r.bytes()[b.offset] = toggledByte(r, b);
        if (control == C::keyLock) {
            // The transpositions take the new form's neutral setting: the
            // fixed note 1, or no transposition.
            r.transpose = on ? 0 : 1;
            r.waveTranspose = (!on && r.instType != instTypeStandard) ? 1 : 0;
        }
    });
}

InstrumentEditorChanges InstrumentEditor::choose(InstrumentControl control, int index) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        // Both ends are allowed: with a range of 0 to 2, index 2 is stored and 3 is refused.
        if (b.kind != ControlKind::choice || index < b.minValue || index > b.maxValue) {
            d.refused = true;
            return;
        }
        storeFieldValue(d.record, b, index);
    });
}

InstrumentEditorChanges InstrumentEditor::cycle(InstrumentControl control) {
    const ControlBinding& b = bindingOf(control);
    return edit(b.stepName, [&](Draft& d, const InstrumentBank&) {
        if (b.kind != ControlKind::cycler || heldNow(d.record, b)) {
            d.refused = true;
            return;
        }
        d.record.bytes()[b.offset] = cycledByte(d.record, b);
    });
}

InstrumentEditorChanges InstrumentEditor::chooseType(int type) {
    return edit(stepName(InstrumentStep::type), [&](Draft& d, const InstrumentBank&) {
        InstrumentRecord& r = d.record;
        // Choosing the type already set is refused, because going on would reset the wave number
        // to 0.
        if (type < instTypeStandard || type > instTypeSample || r.instType == type) {
            d.refused = true;
            return;
        }
        const ControlBinding& wave = bindingOf(C::waveTranspose);
        // Must be read before instType changes, since the answer depends on the type. With the key
        // locked, going from standard to synth gives false here and true below, so the
        // transposition becomes 1; going back gives 0.
        const bool wasNote = noteFormActive(r, wave);
        r.instType = uint8_t(type);
        r.waveNumber = 0;
        if (type != instTypeStandard) r.buzzerOn = 0;
        // With the key locked the wave transposition is a fixed note on the
        // wave types and a relative one on the standard type: crossing between
        // them, or holding no note a wave can play, takes the new form's
        // neutral setting, as Key Lock gives it: note 1 (the slider's bottom)
        // or 0 (its centre). Left as it was, 0 would play at tone period 0.
        const bool isNote = noteFormActive(r, wave);
        // The range is taken after the type is stored, so a fixed note carried from one wave type
        // to the other is checked against the new type's limits.
        const ValueRange notes = valueRange(r, wave);
        if (isNote != wasNote || (isNote && (r.waveTranspose < notes.minValue || r.waveTranspose > notes.maxValue)))
            r.waveTranspose = isNote ? 1 : 0;
    });
}

// A second call while a gesture is open does nothing, which preserves the first "before" state.
// With no valid instrument none opens, so callers read gesture_.open afterwards.
void InstrumentEditor::beginGesture() {
    const int n = currentInstrument();
    if (!validInstrument(n) || gesture_.open) return;
    LockHolder lock(chip_.chipLock);
    gesture_ = Gesture{};
    gesture_.open = true;
    gesture_.instrument = n;
    gesture_.before = bank_->record(n);
}

EditorChanges InstrumentEditor::takeFollowedInstrument() {
    // The selection has to move first, because the test below compares the gesture's instrument
    // with the new current one.
    const EditorChanges changes = scoreEditor_.takeFollowedInstrument();
    if ((changes & changeInstrument) != 0 && gesture_.open && gesture_.instrument != currentInstrument())
        (void)finishGesture(stepName(InstrumentStep::endedGesture));
    return changes;
}

InstrumentEditorChanges InstrumentEditor::endGesture() {
    // A gesture that wrote nothing itself (the bank changed under it) has no name of its own.
    return finishGesture(gesture_.stepName ? gesture_.stepName : stepName(InstrumentStep::endedGesture));
}

// The stroke and jog flags are cleared even when no gesture is open, so later mouse moves and
// ticks write nothing.
InstrumentEditorChanges InstrumentEditor::finishGesture(const char* name) {
    stroking_ = false;
    jogging_ = false;
    if (!gesture_.open) return 0;
    // A copy is kept because gesture_ is reset before the step is. The name may have come from
    // gesture_.stepName, but it is a plain pointer passed by value, so the reset does not disturb
    // it.
    const Gesture g = gesture_;
    gesture_ = Gesture{};
    LockHolder lock(chip_.chipLock);
    return keepStepLocked(name, g.instrument, g.before, g.waveSlot, g.waveBefore);
}

// ---------------------------------------------------------------- amplitude table and synth wave

InstrumentEditorChanges InstrumentEditor::drawGridPoint(int x, int y) {
    const std::optional<GridPoint> p = gridPointAt(x, y);
    if (!p) return 0;
    const AmpPanelMode mode = ampPanelMode_;
    const WaveMirror mirror = mirror_;
    return edit(gridStepName(), [&](Draft& d, const InstrumentBank& bank) {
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
        // Drawing needs a synth as well as an editable slot, a narrower rule than the one
        // generate() and scrollWave() apply.
        const std::optional<int> slot = editableWaveSlot(r);
        if (r.instType != instTypeSynth || !slot) {
            d.refused = true;
            return;
        }
        d.waveSlot = *slot;
        // The slot's present steps are loaded first because edit() stores the draft's wave whole;
        // without them, steps not drawn on would become zero. Earlier points of the stroke are
        // already in the bank and so are kept.
        d.wave = bank.synthWaves[size_t(*slot)];
        drawWavePoint(d.wave, *p, mirror);
    });
}

void InstrumentEditor::gridPress(int x, int y) {
    if (stroking_) return;
    beginGesture();
    // Takes the gesture's state instead of plain true, so a press that could open no gesture
    // starts no stroke.
    stroking_ = gesture_.open;
    (void)drawGridPoint(x, y);
}

void InstrumentEditor::gridMove(int x, int y) {
    // Once undo or a follow has ended the gesture, stroking_ is false and moves are ignored.
    // Otherwise each move would become an undo step of its own.
    if (stroking_) (void)drawGridPoint(x, y);
}

InstrumentEditorChanges InstrumentEditor::gridRelease() {
    if (!stroking_) return 0;
    return finishGesture(gridStepName());
}

InstrumentEditorChanges InstrumentEditor::setAmpLength(int length) {
    const AmpPanelMode mode = ampPanelMode_;
    return edit(stepName(InstrumentStep::amplitudeLength), [&](Draft& d, const InstrumentBank&) {
        if (buzzerIsOn(d.record) || mode != AmpPanelMode::amplitude) {
            d.refused = true;
            return;
        }
        setAmpTableLength(d.record, length);
    });
}

InstrumentEditorChanges InstrumentEditor::keyAmpLength(ControlKey key) {
    const int length = ampTableLength(currentRecord());
    const int next = keyedPosition(length, 1, 16, key);
    // At the end the key writes nothing (not even the zeros past the mark).
    return next == length ? 0 : setAmpLength(next);
}

InstrumentEditorChanges InstrumentEditor::generate(WaveGenerator kind) {
    // Set inside the lambda past the refusal test. Merge therefore comes up after a generator that
    // ran, even if the wave came out the same, and stays down when the edit was refused.
    bool ran = false;
    const auto run = [&](Draft& d, const InstrumentBank& bank) {
        const std::optional<int> slot = editableWaveSlot(d.record);
        if (!slot) {
            d.refused = true;
            return;
        }
        ran = true;
        d.waveSlot = *slot;
        d.wave = generateWave(kind, bank.synthWaves[size_t(*slot)], merge_, invert_);
    };
    const InstrumentEditorChanges result = edit(stepName(InstrumentStep::synthWave), run);
    if (ran) merge_ = false;
    return result;
}

InstrumentEditorChanges InstrumentEditor::scrollWave(int direction) {
    return edit(stepName(InstrumentStep::synthWave), [&](Draft& d, const InstrumentBank& bank) {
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

InstrumentEditorChanges InstrumentEditor::nudgeModStep(int column, int delta) {
    const ModTableMode mode = modTableMode_;
    return edit(modTableStepName(), [&](Draft& d, const InstrumentBank&) {
        const ModTableShape shape = modTableShape(mode);
        // The length comes from the record at every step (a jog outlives edits of it).
        const int length = std::min(modTableLength(d.record, mode), shape.size);
        // The column is checked before the table is read; the 0 for a bad column is never used, as
        // the next test refuses it.
        const int v = column >= 0 && column < length ? modTableValue(d.record, mode, column) : 0;
        if (column < 0 || column >= length || delta == 0 || (delta > 0 && v >= shape.limit) ||
            (delta < 0 && v <= -shape.limit)) {
            d.refused = true;
            return;
        }
        // Only the limit in the direction of travel is applied. If the limit were 10, 8 moved by
        // +5 would stop at 10, while 12 moved by -1 would become 11 and moved by +1 would be
        // refused above.
        const int next = delta > 0 ? std::min(v + delta, shape.limit) : std::max(v + delta, -shape.limit);
        // Steps are signed values in raw bytes: -3 is stored as 253.
        d.record.bytes()[shape.offset + column] = uint8_t(int8_t(next));
    });
}

InstrumentEditorChanges InstrumentEditor::setModTableMode(ModTableMode mode) {
    // The jog's step is named after the table it moved, before the mode changes.
    const InstrumentEditorChanges ended = jogging_ ? endJog() : 0;
    modTableMode_ = mode;
    return ended;
}

InstrumentEditorChanges InstrumentEditor::faderPress(int x, int y) {
    if (jogging_) return 0;
    const int column = faderColumnAt(x);
    const ModTableShape shape = modTableShape(modTableMode_);
    const int length = std::min(modTableLength(currentRecord(), modTableMode_), shape.size);
    if (column < 0 || column >= length || !faderRowValid(y)) return 0;
    // The knob follows the mouse for clicks too; faderTick() brings it back to rest.
    knobY_[size_t(column)] = y;
    if (faderInJogZone(y)) {
        beginGesture();
        jogging_ = gesture_.open;
        jogColumn_ = column;
        jogY_ = y;
        // Every jog starts with the same wait, whatever speed the last one ended at.
        jogInterval_ = jogStartInterval;
        // A jog writes nothing on the press itself. With an interval of 3, three ticks count down
        // to 0 and the fourth makes the first step.
        jogCountdown_ = jogInterval_;
        return 0;
    }
    return nudgeModStep(column, faderClickDelta(y));
}

void InstrumentEditor::faderMove(int x, int y) {
    // A move to an invalid row is ignored, so the jog goes on at the last valid one. The x
    // position is not used: the jog stays on the column it was pressed on.
    if (!jogging_ || !faderRowValid(y)) return;
    jogY_ = y;
    knobY_[size_t(jogColumn_)] = y;
}

InstrumentEditorChanges InstrumentEditor::faderRelease() { return jogging_ ? endJog() : 0; }

InstrumentEditorChanges InstrumentEditor::endJog() { return finishGesture(modTableStepName()); }

InstrumentEditorChanges InstrumentEditor::faderTick() {
    if (!jogging_) {
        // Each knob moves 7 a tick and stops at rest without overshooting: one that is 10 away
        // goes to 3, then 0. During a jog this line is not reached, so no knob springs back.
        for (int& y : knobY_) y = y > knobRest ? std::max(knobRest, y - 7) : std::min(knobRest, y + 7);
        return 0;
    }
    // A jog belongs to its instrument: another one selected (follow) ends it.
    if (currentInstrument() != gesture_.instrument) return endJog();
    if (jogCountdown_ > 0) {
        --jogCountdown_;
        return 0;
    }
    // The wait loaded here is the interval in force until now; the one jogStepAt() returns below
    // is first used after the next step.
    jogCountdown_ = jogInterval_;
    const JogStep s = jogStepAt(jogY_, jogInterval_);
    jogInterval_ = s.interval;
    // The jog's gesture is open, so this returns 0 and the flags come when the jog ends.
    if (s.delta != 0) (void)nudgeModStep(jogColumn_, s.delta);
    return 0;
}

InstrumentEditorChanges InstrumentEditor::setModTableLength(int length) {
    const ModTableMode mode = modTableMode_;
    return edit(modTableStepName(), [&](Draft& d, const InstrumentBank&) {
        const ModTableShape shape = modTableShape(mode);
        // Clamped to 1..16 and then to the table's size, so a request for 12 on a table of 8 gives
        // 8.
        const int n = std::min(std::clamp(length, 1, 16), shape.size);
        uint8_t* table = d.record.bytes() + shape.offset;
        // Only a mark inside the table is lifted: with none there is nothing to write past it.
        const int end = modTableLength(d.record, mode);
        // The old mark must go before the new one is set: if the length is unchanged both are the
        // same byte, and the reverse order would erase it. Going from 5 to 8 clears byte 5 and
        // marks byte 8.
        if (end < shape.size) table[end] = 0;
        // A table of full length has no mark, as there is no byte left for it.
        if (n < shape.size) table[n] = tableEndMarker;
    });
}

InstrumentEditorChanges InstrumentEditor::keyModTableLength(ControlKey key) {
    const int length = modTableLength(currentRecord(), modTableMode_);
    const int next = keyedPosition(length, 1, modTableShape(modTableMode_).size, key);
    // A key that cannot move the length further stops here and stores nothing.
    return next == length ? 0 : setModTableLength(next);
}

}  // namespace ym
