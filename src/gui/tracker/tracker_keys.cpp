#include "gui/tracker/tracker_keys.h"

#include <QKeyEvent>
#include <array>

namespace ym::gui {

namespace {

// X11 / evdev key codes of the digit row 1..9, 0 (what Wayland reports too).
constexpr int digitRowFirstScanCode = 10;
constexpr int digitRowLastScanCode = 19;

int digitRowKey(const QKeyEvent& e) {
    const quint32 scan = e.nativeScanCode();
    if (scan >= quint32(digitRowFirstScanCode) && scan <= quint32(digitRowLastScanCode))
        return scan == quint32(digitRowLastScanCode) ? '0' : int('1' + (scan - digitRowFirstScanCode));
    // Without a scan code (offscreen tests, a synthetic event) the key's own digit.
    if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) return '0' + (e.key() - Qt::Key_0);
    return 0;
}

// The punctuation keys by their unshifted character; with Shift held the
// shifted characters of the US and German layouts lead back to them.
int punctuationKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Comma:
    case Qt::Key_Less:
    case Qt::Key_Semicolon: return vk::comma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::minus;
    case Qt::Key_Period:
    case Qt::Key_Greater:
    case Qt::Key_Colon: return vk::period;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Odiaeresis: return vk::oem3;
    default: return 0;
    }
}

int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return vk::numpadPlus;
    case Qt::Key_Minus: return vk::numpadMinus;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;  // Enter and the navigation keys read as the main ones
    }
}

int namedKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::backspace;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::enter;
    case Qt::Key_Shift: return vk::shift;
    case Qt::Key_Control: return vk::ctrl;
    case Qt::Key_Alt: return vk::alt;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vk::escape;
    case Qt::Key_Space: return vk::space;
    case Qt::Key_PageUp: return vk::pageUp;
    case Qt::Key_PageDown: return vk::pageDown;
    case Qt::Key_End: return vk::end;
    case Qt::Key_Home: return vk::home;
    case Qt::Key_Left: return vk::left;
    case Qt::Key_Up: return vk::up;
    case Qt::Key_Right: return vk::right;
    case Qt::Key_Down: return vk::down;
    case Qt::Key_Insert: return vk::insert;
    case Qt::Key_Delete: return vk::del;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return vk::scrollLock;
    default: return 0;
    }
}

}  // namespace

int keyNumberOf(const QKeyEvent& e) {
    const int k = e.key();
    if (e.modifiers().testFlag(Qt::KeypadModifier))
        if (const int pad = keypadKey(k)) return pad;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (const int digit = digitRowKey(e)) return digit;
    if (const int punct = punctuationKey(k)) return punct;
    if (const int named = namedKey(k)) return named;
    // Shift+digit gives a symbol on Qt's side; without a scan code it has no key number.
    return 0;
}

TranslatedKey translateKey(const QKeyEvent& e) {
    TranslatedKey out;
    const bool press = e.type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers m = e.modifiers();
    bool shift = m.testFlag(Qt::ShiftModifier);
    bool alt = m.testFlag(Qt::AltModifier);
    bool ctrl = m.testFlag(Qt::ControlModifier);
    // The key itself counts as pressed on its press and as gone on its release.
    switch (e.key()) {
    case Qt::Key_Shift: shift = press; break;
    case Qt::Key_Alt: alt = press; break;
    case Qt::Key_Control: ctrl = press; break;
    default: break;
    }
    if (e.key() == Qt::Key_AltGr || m.testFlag(Qt::GroupSwitchModifier)) {
        out.altGr = true;
        return out;
    }
    out.input.key = keyNumberOf(e);
    out.input.shift = shift;
    out.input.alt = alt;
    out.input.ctrl = ctrl;
    out.input.autoRepeat = e.isAutoRepeat();
    out.valid = out.input.key != 0;
    return out;
}

}  // namespace ym::gui
