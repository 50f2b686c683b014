#include "gui/tracker/tracker_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "editing/key_positions.h"

#if defined(YM_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#if defined(YM_HAVE_XCB_XKB)
// xkb.h names a field "explicit", a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#endif

#include <cstdlib>
#include <memory>
#endif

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

// The punctuation keys by the character they give without Shift: comma,
// minus, period, and the OEM 3 key (grave on a US layout, o umlaut on a
// German one). Qt's key codes of these characters are the characters.
int punctuationKey(char32_t unshifted) {
    switch (unshifted) {
    case U',': return vk::comma;
    case U'-': return vk::minus;
    case U'.': return vk::period;
    case U'`':
    case U'\u00f6':
    case U'\u00d6': return vk::oem3;
    default: return 0;
    }
}

int punctuationKeyOf(const QKeyEvent& e, const KeyboardLayout* layout) {
    if (layout && e.nativeScanCode() != 0)
        if (const std::optional<char32_t> c = layout->unshiftedCharacter(e.nativeScanCode(), e.nativeModifiers()))
            return punctuationKey(*c);
    // No layout to ask: only a character that is itself unshifted names its
    // key (a shifted one could be either of two keys, or another key).
    return punctuationKey(char32_t(e.key()));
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

#if defined(YM_HAVE_XCB) && QT_CONFIG(xcb)
// The X server's keyboard mapping, one key at a time. Its core form lists a
// key's symbols as group 1 level 1, group 1 level 2, group 2 level 1, ...;
// the event's state carries the group in bits 13 and 14.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    explicit X11KeyboardLayout(xcb_connection_t* connection) : connection_(connection) {}

    std::optional<char32_t> unshiftedCharacter(quint32 scanCode, quint32 nativeModifiers) const override {
        if (scanCode < 8 || scanCode > 255) return std::nullopt;
        const xcb_get_keyboard_mapping_cookie_t cookie =
            xcb_get_keyboard_mapping(connection_, xcb_keycode_t(scanCode), 1);
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(connection_, cookie, nullptr), &std::free);
        if (!reply) return std::nullopt;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
        const unsigned group = (nativeModifiers >> 13) & 3u;
        size_t at = group == 1 ? 2 : 0;
        if (at >= size_t(count) || symbols[at] == 0) at = 0;
        return count > 0 ? characterOf(symbols[at]) : 0;
    }

private:
    static char32_t characterOf(xcb_keysym_t sym) {
        constexpr xcb_keysym_t deadGrave = 0xfe50;     // the grave key of international layouts
        constexpr xcb_keysym_t unicodeBase = 0x01000000;  // keysyms of the other characters
        if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) return char32_t(sym);  // Latin-1
        if (sym == deadGrave) return U'`';
        if (sym > unicodeBase && sym <= unicodeBase + 0x10ffff) return char32_t(sym - unicodeBase);
        return 0;
    }

    xcb_connection_t* connection_;
};
#endif

}  // namespace

const KeyboardLayout* systemKeyboardLayout() {
#if defined(YM_HAVE_XCB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        static const X11KeyboardLayout layout(x11->connection());
        return &layout;
    }
#endif
    return nullptr;
}

bool askForDetectableAutoRepeat() {
#if defined(YM_HAVE_XCB) && defined(YM_HAVE_XCB_XKB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt answers with no connection where the platform is not xcb (offscreen).
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // Qt has set up XKB on its connection already; asking again is harmless.
    const std::unique_ptr<xcb_xkb_use_extension_reply_t, decltype(&std::free)> use(
        xcb_xkb_use_extension_reply(
            connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr),
        &std::free);
    if (!use || !use->supported) return false;
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const std::unique_ptr<xcb_xkb_per_client_flags_reply_t, decltype(&std::free)> reply(
        xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
            nullptr),
        &std::free);
    return reply && (reply->value & detectable) != 0;
#else
    return false;
#endif
}

int keyNumberOf(const QKeyEvent& e, const KeyboardLayout* layout) {
    const int k = e.key();
    if (e.modifiers().testFlag(Qt::KeypadModifier))
        if (const int pad = keypadKey(k)) return pad;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (const int digit = digitRowKey(e)) return digit;
    if (const int named = namedKey(k)) return named;
    // Shift+digit gives a symbol on Qt's side; without a scan code it has no key number.
    return punctuationKeyOf(e, layout);
}

TranslatedKey translateKey(const QKeyEvent& e, const KeyboardLayout* layout, bool byPosition) {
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
    out.input.key = keyNumberOf(e, layout);
    // Ctrl and Alt chords keep their letters (Ctrl+B marks on every layout).
    if (byPosition && !ctrl && !alt && !e.modifiers().testFlag(Qt::KeypadModifier))
        if (const int placed = keyAtPosition(e.nativeScanCode())) {
            out.input.key = placed;
            out.input.byPosition = true;
        }
    out.input.shift = shift;
    out.input.alt = alt;
    out.input.ctrl = ctrl;
    out.input.autoRepeat = e.isAutoRepeat();
    out.valid = out.input.key != 0;
    return out;
}

TranslatedKey KeyTranslator::translate(const QKeyEvent& e) {
    TranslatedKey t = translateKey(e, layout_, byPosition_);
    const quint32 scan = e.nativeScanCode();
    if (t.altGr || scan == 0 || scan >= downAs_.size()) return t;
    int& downAs = downAs_[scan];
    if (e.type() == QEvent::KeyPress) {
        // A press of a key already down is its auto-repeat (detectable
        // auto-repeat sends no release between): it stays down as it went.
        if (downAs != 0)
            t.input.autoRepeat = true;
        else
            downAs = t.input.key;
    } else if (downAs != 0) {
        t.input.key = downAs;
        t.valid = true;
        if (!e.isAutoRepeat()) downAs = 0;
    }
    return t;
}

}  // namespace ym::gui
