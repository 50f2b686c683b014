// The tracker window's keyboard, without the window: a key number (Windows
// virtual-key numbering) and its modifiers go in, the score editor acts, and
// the answer says whether the key was used and what the window must sync.
//
// Module studio (no Qt). Window thread only.
#pragma once

#include "studio/score_editor.h"

namespace ym {

struct KeyInput {
    int key = 0;
    bool shift = false, alt = false, ctrl = false;
    bool autoRepeat = false;  // a key-up flagged so is the key still held, not a release
};

struct KeyOutcome {
    bool consumed = false;
    EditorChanges changes = 0;
};

// Modifier set as a number: Shift 1, Alt 2, Ctrl 4.
inline constexpr int modifierValue(const KeyInput& k) { return (k.shift ? 1 : 0) + (k.alt ? 2 : 0) + (k.ctrl ? 4 : 0); }

// A key pressed while the tracker window is active (after the menu shortcuts).
KeyOutcome scoreKeyDown(ScoreEditor& editor, const KeyInput& input, bool scoreFocused);
// A key let go.
KeyOutcome scoreKeyUp(ScoreEditor& editor, const KeyInput& input);
// The window lost the keys (deactivated, hidden, a name box took the focus):
// the key-ups will not come, so every held note is released now.
EditorChanges scoreKeysLost(ScoreEditor& editor);

}  // namespace ym
