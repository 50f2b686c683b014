// The tracker's one key translator: a Qt key event becomes the key number
// (Windows virtual-key numbering, editing/score_keys.h) and the modifier set
// the score editor's tables are written in. Everything after it works on
// the numbers.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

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

// The keyboard layout in use, asked for what a physical key gives without
// Shift: the four punctuation keys are named by that character, whatever
// the key gives with Shift (Shift+comma is "<" on a US layout, ";" on a
// German one, and both layouts have other keys giving ";" and "<").
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The character key `scanCode` gives without modifiers in the layout
    // group `nativeModifiers` selects; 0 when it gives none; nullopt when the
    // layout cannot tell (the event's own character is used then).
    virtual std::optional<char32_t> unshiftedCharacter(quint32 scanCode, quint32 nativeModifiers) const = 0;
};

// The display's layout: on X11 the server's keyboard mapping, read at each
// look-up (a layout switched meanwhile counts). Null where there is none to
// read (offscreen, Wayland): there only an unshifted character names a
// punctuation key.
const KeyboardLayout* systemKeyboardLayout();

// Asks the X server to send a held key's auto-repeat as presses alone. By
// default it sends a release and a press each time, and Qt flags the pair
// only when the press has already arrived as it handles the release: on a
// busy machine a held note key then reads as released and pressed again,
// and enters its note twice. True when the server agreed; false elsewhere
// (offscreen, Wayland, no XKB), where repeats come as before.
bool askForDetectableAutoRepeat();

// Key number of a key event: letters from the key, the digit row from the
// physical key (Shift+2 is still the 2 key), the four punctuation keys from
// their unshifted character, the keypad apart (96..111). 0 when none.
int keyNumberOf(const QKeyEvent& event, const KeyboardLayout* layout);

// The key and the modifiers as they are once the key itself is counted: a
// Ctrl press includes Ctrl, a Shift release excludes Shift.
// With `byPosition` the main block's keys without Ctrl or Alt are named by
// their place (editing/key_positions.h), whatever the layout puts on them.
TranslatedKey translateKey(const QKeyEvent& event, const KeyboardLayout* layout, bool byPosition = false);

// translateKey for one window's stream of events: a key-up gets the number
// its physical key went down with, so a note is released even when Shift or
// the layout changed while it was held.
class KeyTranslator {
public:
    explicit KeyTranslator(const KeyboardLayout* layout = systemKeyboardLayout()) : layout_(layout) {}
    void setLayout(const KeyboardLayout* layout) { layout_ = layout; }
    // Note Keys by Position (off: by the layout's characters).
    void setByPosition(bool on) { byPosition_ = on; }
    bool byPosition() const { return byPosition_; }
    TranslatedKey translate(const QKeyEvent& event);

private:
    const KeyboardLayout* layout_;
    bool byPosition_ = false;
    // The key number each physical key (by scan code) is down as; 0 when up.
    std::array<int, 256> downAs_{};
};

}  // namespace ym::gui
