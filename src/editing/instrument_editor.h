// The instrument editor without any window: one operation per user action on
// the current instrument's record (and, for wave edits, its synth wave slot).
// Each operation reads the live record, computes the new one through the
// binding table and stores it whole in one locked step, so the player never
// meets half an edit. In the same locked step it keeps what it changed as an
// undo step of the score editor's history, named from the binding table, so
// the Edit menu undoes score and instrument edits in the order they were
// made and no window can forget one. A click that changes nothing records
// nothing.
//
// The current instrument belongs to the score editor; this editor reads it
// there at every operation and keeps no copy.
//
// Gestures: between beginGesture() and its end (a slider drag, a grid
// stroke, a jog) every operation writes at once so the player hears it, but
// only the end keeps a step, one for the whole gesture. A gesture belongs to
// the instrument it started on: when the current instrument changes
// (instrument follow) the operations write nothing until it ends. Undo, redo
// and the score editor's commands that change the bank end it first, its
// step kept; a stroke or a jog then writes nothing more until the mouse comes
// up (a slider's drag is held so by its window, which sees the mouse).
//
// Module editing (no Qt). Threads: the window thread calls everything here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/thread_annotations.h"
#include "editing/instrument_bindings.h"
#include "editing/instrument_tables.h"
#include "editing/score_editor.h"
#include "engine/chip.h"
#include "tracker/instrument.h"

namespace ym {

// What an instrument editor operation changed, so that a window knows what to
// show again. Nothing (0) when it changed nothing or wrote inside a gesture.
enum InstrumentEditorChange : uint32_t {
    instrumentChangeRecord = 1u << 0,    // the record or a wave slot changed, its step kept: panels, Edit menu
    instrumentChangeListLine = 1u << 1,  // its type tag or whether it can sound changed: its list line
};
using InstrumentEditorChanges = uint32_t;

// A standard instrument that sounds: tone on from the note's start on, full
// volume, an envelope that starts at its top and holds it until the note is
// released, then fades in a few frames. Everything else stays zero (no
// tables, bends or buzzer), so it is a plain start to shape from.
InstrumentRecord defaultInstrumentRecord();

class InstrumentEditor {
public:
    InstrumentEditor(Chip& chip, InstrumentBank& bank, ScoreEditor& scoreEditor);
    ~InstrumentEditor();
    InstrumentEditor(const InstrumentEditor&) = delete;
    InstrumentEditor& operator=(const InstrumentEditor&) = delete;

    int currentInstrument() const { return scoreEditor_.state().currentInstrument; }
    // A copy of the current record, read under the lock.
    InstrumentRecord currentRecord() const;
    // A copy of a synth wave slot (0..31), read under the lock.
    WaveSteps synthWave(int slot) const;

    // What the panels show, copied in one locked read: the current record and
    // the synth wave slot it names (the slot the player sounds, 31 for
    // numbers past it).
    struct Snapshot {
        int instrument = 1;
        InstrumentRecord record{};
        WaveSteps wave{};
    };
    Snapshot snapshot() const;

    // ---- the instrument list ----
    // The line the current instrument is drawn on (5, or 2 in the small view;
    // a click moves it).
    // (The list's picture and its clicks are the studio's view reads.)
    int listLine() const { return listLine_; }
    void setListLine(int line) { listLine_ = line; }

    // ---- the panels' actions ----
    // A slider moved to `position` (a drag inside a gesture, or one groove click).
    InstrumentEditorChanges setSlider(InstrumentControl control, int position);
    // "-" (direction -1) or "+" (+1); `coarse` when Ctrl was held.
    InstrumentEditorChanges step(InstrumentControl control, int direction, bool coarse);
    // A key on a slider or a "-"/"+" pair that has the keyboard (see
    // ControlKey). A press outside a gesture is an undo step of its own; a
    // held key is a gesture, begun at its first press and ended at its release.
    InstrumentEditorChanges keyControl(InstrumentControl control, ControlKey key);
    // The value entry: stores `value` (a stored value) held to the control's range.
    InstrumentEditorChanges setValue(InstrumentControl control, int value);
    // The value entry's text, in the unit the value text shows; nothing is
    // stored for a text that is no value of the control.
    InstrumentEditorChanges enterValue(InstrumentControl control, std::string_view text);
    // A two-state button. Key lock writes its transpositions with it; the
    // buzzer is refused on a wave instrument unless it is on (so it can be
    // switched off).
    InstrumentEditorChanges toggle(InstrumentControl control);
    // A radio button of an enumeration (bend modes and ways).
    InstrumentEditorChanges choose(InstrumentControl control, int index);
    // A button that moves its value on ("Ex", the S1 / S2 targets).
    InstrumentEditorChanges cycle(InstrumentControl control);
    // The type buttons 0..2: the type, wave number 0, and the buzzer off for
    // the wave types. The button already down changes nothing.
    InstrumentEditorChanges chooseType(int type);
    // "Default Instrument": the whole record becomes defaultInstrumentRecord()
    // (the name stays), so a cleared slot sounds from its first note.
    InstrumentEditorChanges writeDefaultInstrument();

    // ---- the amplitude table and synth wave panel ----
    AmpPanelMode ampPanelMode() const { return ampPanelMode_; }
    void setAmpPanelMode(AmpPanelMode mode) { ampPanelMode_ = mode; }
    // The wave switches: Merge and Invert stay down until pressed again
    // (Merge also comes up after a generator ran); the mirrors exclude each other.
    bool mergeDown() const { return merge_; }
    bool invertDown() const { return invert_; }
    WaveMirror mirror() const { return mirror_; }
    void toggleMerge() { merge_ = !merge_; }
    void toggleInvert() { invert_ = !invert_; }
    void toggleMirror(WaveMirror which) { mirror_ = mirror_ == which ? WaveMirror::none : which; }
    // The grid: a press starts a stroke and draws its point, each move while
    // the button is held draws another, the release keeps the stroke's step.
    // Points outside the grid, past the amplitude table's end, on a wave
    // that is not a synth's own slot, or with the buzzer on draw nothing.
    void gridPress(int x, int y);
    void gridMove(int x, int y);
    InstrumentEditorChanges gridRelease();
    bool stroking() const { return stroking_; }
    // The amplitude table's length slider (1..16; refused while the buzzer is on).
    InstrumentEditorChanges setAmpLength(int length);
    // Its keys (position 1..16), as a track bar's.
    InstrumentEditorChanges keyAmpLength(ControlKey key);
    // The generators and the scroll act on a synth or sample instrument's own slot only.
    InstrumentEditorChanges generate(WaveGenerator kind);
    InstrumentEditorChanges scrollWave(int direction);

    // ---- the vibrato and arpeggio panel ----
    ModTableMode modTableMode() const { return modTableMode_; }
    // Ends a jog in progress (its step is kept).
    InstrumentEditorChanges setModTableMode(ModTableMode mode);
    // A press on the faders: in the jog zone it starts a jog, elsewhere it
    // nudges the table step once (an undo step of its own).
    InstrumentEditorChanges faderPress(int x, int y);
    void faderMove(int x, int y);
    // Ends a jog (its step is kept) or does nothing.
    InstrumentEditorChanges faderRelease();
    // The 20 ms tick: one jog step when its interval is up, or the knobs
    // spring back. A jog whose instrument changed ends here (its step is kept).
    InstrumentEditorChanges faderTick();
    bool jogging() const { return jogging_; }
    int jogInterval() const { return jogInterval_; }
    const std::array<int, 16>& knobs() const { return knobY_; }
    // The table length slider (1..16; at most 8 for the arpeggio).
    InstrumentEditorChanges setModTableLength(int length);
    // Its keys (1..16, or 1..8), as a track bar's.
    InstrumentEditorChanges keyModTableLength(ControlKey key);
    // A field of the panel in the current mode.
    std::optional<InstrumentControl> modFieldControl(ModField field) const { return modControl(modTableMode_, field); }

    // ---- gestures ----
    void beginGesture();
    // Keeps the gesture's step, named after its first write (a slider's drag
    // takes the slider's name); nothing when it changed nothing or none was
    // open. Ends a grid stroke or a jog as well.
    InstrumentEditorChanges endGesture();
    bool gestureOpen() const { return gesture_.open; }

    // ---- instrument follow ----
    // The window timer's instrument follow, through this editor: when the
    // player moved the current instrument, a gesture in progress ends and
    // its step is kept ("Instrument Edit"). Returns the score editor's
    // changes of the selection.
    EditorChanges takeFollowedInstrument();

    // Runs read(const InstrumentBank&) under the lock: the window's reads of
    // the list's lines and the panels' record in one locked step.
    template <class Read>
    auto readBank(Read&& read) const {
        LockHolder lock(chip_.chipLock);
        return read(static_cast<const InstrumentBank&>(*bank_));
    }

private:
    // What an operation computes from the live record before it is stored.
    struct Draft {
        InstrumentRecord record{};  // starts as the live record
        int waveSlot = -1;          // a wave slot to store, 0..31
        WaveSteps wave{};           // its new steps
        bool refused = false;       // the action does not apply: store nothing
    };
    // Computes the current instrument's new record with change(Draft&, const
    // InstrumentBank&) and stores it, with the wave slot it names, in one
    // locked step that also keeps it as the undo step `name` (outside a
    // gesture).
    template <class Change>
    InstrumentEditorChanges edit(const char* name, Change&& change);
    // Keeps the edit of instrument `n` from `before` (and the wave slot from
    // `waveBefore`, when waveSlot is one) to what the bank holds now as the
    // undo step `name`; nothing when nothing changed.
    InstrumentEditorChanges keepStepLocked(const char* name, int n, const InstrumentRecord& before, int waveSlot,
                                           const WaveSteps& waveBefore) YM_REQUIRES(chip_.chipLock);
    // Ends the gesture and keeps its step under `name`.
    InstrumentEditorChanges finishGesture(const char* name);
    // The names of the steps whose panel has two modes, in the mode shown now.
    const char* gridStepName() const;
    const char* modTableStepName() const;

    struct Gesture {
        bool open = false;
        int instrument = 0;
        InstrumentRecord before{};
        int waveSlot = -1;
        WaveSteps waveBefore{};
        const char* stepName = nullptr;  // its first write's
    };

    // One step of the mod table at `column`, held to the mode's limits; a
    // value beyond a limit from a file is not pulled back towards it.
    InstrumentEditorChanges nudgeModStep(int column, int delta);
    InstrumentEditorChanges endJog();
    InstrumentEditorChanges drawGridPoint(int x, int y);
    static constexpr std::array<int, 16> makeRestingKnobs() {
        std::array<int, 16> k{};
        k.fill(knobRest);
        return k;
    }

    Chip& chip_;
    InstrumentBank* bank_ YM_PT_GUARDED_BY(chip_.chipLock);
    ScoreEditor& scoreEditor_;
    Gesture gesture_;
    int listLine_ = 5;
    AmpPanelMode ampPanelMode_ = AmpPanelMode::amplitude;
    bool merge_ = false, invert_ = false;
    WaveMirror mirror_ = WaveMirror::none;
    bool stroking_ = false;
    ModTableMode modTableMode_ = ModTableMode::vibrato;
    bool jogging_ = false;
    int jogColumn_ = 0, jogY_ = knobRest, jogCountdown_ = 0, jogInterval_ = jogStartInterval;
    std::array<int, 16> knobY_ = makeRestingKnobs();
};

}  // namespace ym
