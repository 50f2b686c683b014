// The tracker's one key translator: a Qt key event becomes the key number
// (Windows virtual-key numbering, studio/score_keys.h) and the modifier set
// the score editor's tables are written in. Everything after it works on
// the numbers.
#pragma once

#include "editing/score_key_dispatch.h"

class QKeyEvent;

namespace ym::gui {

struct TranslatedKey {
    // False for a key the tables never see (no number for it, or AltGr held:
    // AltGr symbols must not enter notes).
    bool valid = false;
    // AltGr was held: the key is eaten and does nothing.
    bool altGr = false;
    KeyInput input;
};

// Key number of a key event: letters from the key, the digit row from the
// physical key (Shift+2 is still the 2 key), the four punctuation keys from
// their unshifted character, the keypad apart (96..111). 0 when none.
int keyNumberOf(const QKeyEvent& event);

// The key and the modifiers as they are once the key itself is counted: a
// Ctrl press includes Ctrl, a Shift release excludes Shift.
TranslatedKey translateKey(const QKeyEvent& event);

}  // namespace ym::gui
