// A MIDI keyboard's keys as the score's notes: MIDI note 60 (middle C) is
// C-4, so MIDI 12 is C-0 (note 1) and MIDI 107 is B-7 (note 96), the score's
// range; keys outside it do nothing. Velocity plays no part. A key goes
// where a note key would: written at the cursor with Score Edit on and the
// score focused, heard otherwise, held until its note-off as a note key
// until its key-up.
//
// Module editing (no Qt). Window thread only (the MIDI thread queues).
#pragma once

#include <cstdint>

#include "editing/score_editor.h"
#include "tracker/score.h"

namespace ym {

inline constexpr int midiNoteOfC0 = 12;

// Score note value of a MIDI note; 0 outside the score's range.
inline constexpr uint8_t scoreNoteOfMidi(int midiNote) {
    const int note = midiNote - midiNoteOfC0 + noteFirst;
    return note >= noteFirst && note <= noteLast ? uint8_t(note) : 0;
}

// What a MIDI key is held as in the editor: above every key number, so a
// note key and a MIDI key never release each other.
inline constexpr int heldNumberOfMidi(int midiNote) { return 256 + midiNote; }

// A MIDI note-on and note-off.
EditorChanges midiNoteDown(ScoreEditor& editor, int midiNote, bool scoreFocused);
EditorChanges midiNoteUp(ScoreEditor& editor, int midiNote);

}  // namespace ym
