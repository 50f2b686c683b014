#include "editing/midi_notes.h"

namespace ym {

EditorChanges midiNoteDown(ScoreEditor& editor, int midiNote, bool scoreFocused) {
    const uint8_t note = scoreNoteOfMidi(midiNote);
    const ScoreEditorState& st = editor.state();
    // A name box has the keys: its typing is not disturbed, as with the note keys.
    if (note == 0 || st.textEditing) return 0;
    const int held = heldNumberOfMidi(midiNote);
    if (st.editMode && scoreFocused) {
        // As a note key: only the note column takes a note.
        return st.cursorDigitKind == kindNote ? editor.noteValueEntry(held, note, 0, scoreFocused) : 0;
    }
    return editor.auditionValue(held, note);
}

EditorChanges midiNoteUp(ScoreEditor& editor, int midiNote) {
    if (scoreNoteOfMidi(midiNote) == 0) return 0;
    return editor.releaseHeld(heldNumberOfMidi(midiNote));
}

}  // namespace ym
