// The tracker window's keyboard, without the window: a key number (Windows
// virtual-key numbering) and its modifiers go in, the score editor acts, and
// the answer says whether the key was used and what the window must sync.
//
// Module editing (no Qt). Window thread only.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "common/prompt.h"
#include "editing/score_editor.h"

namespace ym {

struct KeyInput {
    int key = 0;
    bool shift = false, alt = false, ctrl = false;
    bool autoRepeat = false;  // a key-up flagged so is the key still held, not a release
    bool byPosition = false;  // the key is named by its place (key_positions.h): no German swap
};

struct KeyOutcome {
    bool consumed = false;
    EditorChanges changes = 0;
};

// Modifier set as a number: Shift 1, Alt 2, Ctrl 4.
inline constexpr int modifierValue(const KeyInput& k) { return (k.shift ? 1 : 0) + (k.alt ? 2 : 0) + (k.ctrl ? 4 : 0); }

// What the key tables hold: a key and what it does. `run` answers whether
// the key was used (Shift's unused keys fall through to the plain ones).
struct KeyContext {
    ScoreEditor& editor;
    int key;
    int modifiers;
    bool scoreFocused;
};
struct KeyAction {
    int key;
    const char* name;  // what the key does, as the keys window lists it
    KeyOutcome (*run)(const KeyContext&);
};
// One table of keys under one modifier set (Shift 1, Alt 2, Ctrl 4; 0 the plain keys).
struct ScoreKeyTable {
    const char* group;
    int modifiers;
    std::span<const KeyAction> keys;
};
// The tables scoreKeyDown and scoreScrollKey run, for the keys window.
std::span<const ScoreKeyTable> scoreKeyTables();

// A key pressed while the tracker window is active (after the menu shortcuts).
KeyOutcome scoreKeyDown(ScoreEditor& editor, const KeyInput& input, bool scoreFocused);
// A key scoreKeyDown did not use, with the score focused: the scroll bar's keys.
KeyOutcome scoreScrollKey(ScoreEditor& editor, const KeyInput& input);
// A key let go.
KeyOutcome scoreKeyUp(ScoreEditor& editor, const KeyInput& input);
// The window lost the keys (deactivated, hidden, a name box took the focus):
// the key-ups will not come, so every held note is released now.
EditorChanges scoreKeysLost(ScoreEditor& editor);

// ---- the Edit and File menus' editing commands ----
// A window with menus runs them from its items, whose shortcuts come before
// the key handler above (which therefore only swallows Alt+F4); a window
// without them, or a test, hands the key to editMenuKey first.

enum class EditMenuCommand { InsertBar, InsertMark, DeleteMark, CopyInstruments, DeleteInstrument, NewScore, ClearAll,
                             Undo, Redo, CopyBlock, CutBlock, PasteOver, PasteMix, ClipboardChannel };

struct EditMenuItem {
    EditMenuCommand command;
    const char* caption;
    int key, modifiers;              // the shortcut (modifier value: Shift 1, Alt 2, Ctrl 4)
    int secondKey, secondModifiers;  // a second binding where desktops take the first (0: none)
};

// The clipboard's keys are Alt+letters no table uses (the Alt table takes
// every Alt key, so none of them reaches the note keys).
inline constexpr std::array<EditMenuItem, 14> editMenuItems{{
    {EditMenuCommand::CopyInstruments, "Copy Instruments", vk::f5, 0, 0, 0},
    {EditMenuCommand::DeleteInstrument, "Delete Instrument", vk::f5, 2, vk::f5, 3},
    {EditMenuCommand::InsertBar, "Insert Bar", vk::f4, 2, vk::f4, 3},
    {EditMenuCommand::InsertMark, "Insert Mark", vk::f6, 0, 0, 0},
    {EditMenuCommand::DeleteMark, "Delete Mark", vk::f6, 6, vk::f6, 3},
    {EditMenuCommand::NewScore, "New Score", vk::f7, 0, 0, 0},
    {EditMenuCommand::ClearAll, "Clear All", vk::f7, 2, vk::f7, 3},
    {EditMenuCommand::Undo, "Undo", vk::keyZ, 4, 0, 0},
    {EditMenuCommand::Redo, "Redo", vk::keyY, 4, 0, 0},
    {EditMenuCommand::CopyBlock, "Copy Block", vk::keyC, 2, 0, 0},
    {EditMenuCommand::CutBlock, "Cut Block", 'X', 2, 0, 0},
    {EditMenuCommand::PasteOver, "Paste Over", 'V', 2, 0, 0},
    {EditMenuCommand::PasteMix, "Paste Mix", 'M', 2, 0, 0},
    {EditMenuCommand::ClipboardChannel, "Clipboard: Cursor Channel Only", 'K', 2, 0, 0},
}};

// The menu command a key is the shortcut of (the key as pressed, before the German swap).
std::optional<EditMenuCommand> editMenuCommandFor(const KeyInput& input);
// Runs a menu command; the ones that ask take the prompt.
EditorChanges runEditMenuCommand(ScoreEditor& editor, EditMenuCommand command, Prompt& prompt);
// A key that is one of the shortcuts runs its command and is consumed.
KeyOutcome editMenuKey(ScoreEditor& editor, const KeyInput& input, Prompt& prompt);

}  // namespace ym
