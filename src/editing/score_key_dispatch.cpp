/*
 * Turns a key number and its modifiers into a call on ScoreEditor, through constant tables that
 * pair keys with small functions. scoreKeyDown picks the table by modifier value, and plain keys
 * missing from their table go on to note entry and then digit entry. Menu shortcuts have to be
 * tried before scoreKeyDown, and the scroll keys after it, once it has left the key unconsumed.
 * Besides running actions, key presses and releases set the editor's coarse step and fast forward,
 * so both must be delivered. Results carry change bits that the caller has to apply even when the
 * key was not consumed.
 */
#include "editing/score_key_dispatch.h"

#include <span>

namespace ym {

namespace {

// The key counts as consumed even when c is 0, so an action that finds nothing to do still keeps
// its key from later handlers.
KeyOutcome used(EditorChanges c) { return {true, c}; }
KeyOutcome passed() { return {false, 0}; }
bool editing(const KeyContext& k) { return k.editor.state().editMode; }
// The End line sits at row scoreLength(), so it fails this test. The cast keeps the comparison
// signed.
bool onScoreRow(const KeyContext& k) { return k.editor.state().cursorRow < int(k.editor.scoreLength()); }
bool blockSet(const KeyContext& k) { return k.editor.state().markState == MarkState::Complete; }

// Enter outside edit mode is used up with no change rather than passed on.
constexpr KeyAction shiftTable[] = {
    {vk::pageUp, "Cursor to the previous bar's start", [](const KeyContext& k) { return used(k.editor.previousBarStart()); }},
    {vk::pageDown, "Cursor to the next bar's start", [](const KeyContext& k) { return used(k.editor.nextBarStart()); }},
    {vk::enter, "Effect fill (Score Edit)", [](const KeyContext& k) { return used(editing(k) ? k.editor.effectFill() : 0); }},
};

// Without a complete block the two transpose keys do nothing, yet are still consumed.
constexpr KeyAction altTable[] = {
    {vk::del, "Clear the channel", [](const KeyContext& k) { return used(k.editor.clearChannel(k.scoreFocused)); }},
    {vk::pageUp, "Bar size down", [](const KeyContext& k) { return used(k.editor.changeBarSize(-1)); }},
    {vk::pageDown, "Bar size up", [](const KeyContext& k) { return used(k.editor.changeBarSize(+1)); }},
    {vk::left, "Key jump down", [](const KeyContext& k) { return used(k.editor.changeKeyJump(-1)); }},
    {vk::right, "Key jump up", [](const KeyContext& k) { return used(k.editor.changeKeyJump(+1)); }},
    {vk::up, "Octave up", [](const KeyContext& k) { return used(k.editor.changeOctave(+1)); }},
    {vk::down, "Octave down", [](const KeyContext& k) { return used(k.editor.changeOctave(-1)); }},
    {vk::digit1, "Mute channel A on or off", [](const KeyContext& k) { return used(k.editor.toggleMute(0)); }},
    {vk::digit2, "Mute channel B on or off", [](const KeyContext& k) { return used(k.editor.toggleMute(1)); }},
    {vk::digit3, "Mute channel C on or off", [](const KeyContext& k) { return used(k.editor.toggleMute(2)); }},
    {vk::numpadPlus, "Transpose the block up", [](const KeyContext& k) { return used(blockSet(k) ? k.editor.transposeBlock(+1) : 0); }},
    {vk::numpadMinus, "Transpose the block down", [](const KeyContext& k) { return used(blockSet(k) ? k.editor.transposeBlock(-1) : 0); }},
    {vk::scrollLock, "Instrument follow on or off", [](const KeyContext& k) { return used(k.editor.toggleInstrumentFollow()); }},
    {vk::enter, "Write the current instrument here", [](const KeyContext& k) { return used(k.editor.writeInstrumentHere()); }},
};

// Up runs instrumentDown and Down runs instrumentUp, in line with the captions Previous and Next.
// Ctrl+Home has no entry because scoreKeyDown handles the centring keys before it looks here.
constexpr KeyAction ctrlTable[] = {
    {vk::pageUp, "Cursor's screen line up", [](const KeyContext& k) { return used(k.editor.screenLineUp()); }},
    {vk::pageDown, "Cursor's screen line down", [](const KeyContext& k) { return used(k.editor.screenLineDown()); }},
    {vk::right, "Next field group", [](const KeyContext& k) { return used(k.editor.nextFieldGroup()); }},
    {vk::left, "Previous field group", [](const KeyContext& k) { return used(k.editor.previousFieldGroup()); }},
    {vk::keyB, "Block begin", [](const KeyContext& k) { return used(k.editor.markBegin()); }},
    {vk::keyE, "Block end", [](const KeyContext& k) { return used(k.editor.markEnd()); }},
    {vk::keyC, "Colour the block", [](const KeyContext& k) { return used(k.editor.colourBlock()); }},
    {vk::up, "Previous instrument", [](const KeyContext& k) { return used(k.editor.instrumentDown()); }},
    {vk::down, "Next instrument", [](const KeyContext& k) { return used(k.editor.instrumentUp()); }},
    {vk::end, "Truncate the score here (Score Edit)", [](const KeyContext& k) { return used(editing(k) ? k.editor.truncate() : 0); }},
    {vk::del, "Delete the row (Score Edit)", [](const KeyContext& k) { return used(editing(k) ? k.editor.deleteRow() : 0); }},
    {vk::insert, "Insert a row (Score Edit)", [](const KeyContext& k) { return used(editing(k) ? k.editor.insertRow() : 0); }},
};

// Searched before notes and digits, so a key listed here can never be typed into the score. Shift
// reaches these entries too, except for keys its own table holds.
constexpr KeyAction plainTable[] = {
    {vk::pageUp, "A bar up", [](const KeyContext& k) { return used(k.editor.pageUp()); }},
    {vk::pageDown, "A bar down", [](const KeyContext& k) { return used(k.editor.pageDown()); }},
    {vk::right, "Cursor right", [](const KeyContext& k) { return used(k.editor.cursorRight()); }},
    {vk::left, "Cursor left", [](const KeyContext& k) { return used(k.editor.cursorLeft()); }},
    {vk::escape, "Pick the instrument under the cursor (leaves copy mode)",
     [](const KeyContext& k) {
         // In copy mode Escape only leaves the mode; picking the instrument takes a second press.
         if (k.editor.state().copyInstrumentMode) return used(k.editor.setCopyInstrumentMode(false));
         return used(k.editor.pickInstrument());
     }},
    {vk::del, "Clear the field (Score Edit)",
     [](const KeyContext& k) {
         // Off the score rows or outside edit mode, Del is reported as unused instead of being
         // swallowed.
         if (!editing(k) || !onScoreRow(k)) return passed();
         // The flag is true only for a bare Del with the score focused. Shift+Del arrives with
         // modifiers 1, so it still clears the field but passes false.
         return used(k.editor.clearField(k.modifiers == 0 && k.scoreFocused));
     }},
    {vk::backspace, "Score Edit on or off", [](const KeyContext& k) { return used(k.editor.toggleEditMode()); }},
    {vk::scrollLock, "Score Follow on or off", [](const KeyContext& k) { return used(k.editor.toggleScoreFollow()); }},
};

// What the score's scroll bar does with the keys the tables above leave
// (the score focused): Up and Down a row, Home to row 0, End to the End line.
constexpr KeyAction scrollTable[] = {
    {vk::up, "A row up", [](const KeyContext& k) { return used(k.editor.scrollTo(k.editor.state().cursorRow - 1)); }},
    {vk::down, "A row down", [](const KeyContext& k) { return used(k.editor.scrollTo(k.editor.state().cursorRow + 1)); }},
    {vk::home, "To row 0", [](const KeyContext& k) { return used(k.editor.scrollTo(0)); }},
    {vk::end, "To the End line", [](const KeyContext& k) { return used(k.editor.scrollTo(int(k.editor.scoreLength()))); }},
};

// The null test must come first, since the second test reads the name's first character.
constexpr bool everyKeyNamed(std::span<const KeyAction> table) {
    for (const KeyAction& a : table)
        if (a.name == nullptr || a.name[0] == '\0') return false;
    return true;
}
// Checked at compile time, so an entry without a caption stops the build. A new table has to be
// added to this condition by hand.
static_assert(everyKeyNamed(shiftTable) && everyKeyNamed(altTable) && everyKeyNamed(ctrlTable) &&
                  everyKeyNamed(plainTable) && everyKeyNamed(scrollTable),
              "every key of the tables says what it does");

// The spans point at the constant arrays above, which live as long as the program, so callers may
// keep them. The modifier numbers here only describe the tables: scoreKeyDown chooses by its own
// switch, and a new table needs a case there as well.
constexpr std::array<ScoreKeyTable, 5> keyTables{{
    {"Shift keys", 1, shiftTable},
    {"Alt keys", 2, altTable},
    {"Ctrl keys", 4, ctrlTable},
    {"Keys", 0, plainTable},
    {"Scroll keys (also with Shift)", 0, scrollTable},
}};

// The first match wins, so a second entry for the same key in one table would never run.
const KeyAction* find(std::span<const KeyAction> table, int key) {
    for (const KeyAction& a : table)
        if (a.key == key) return &a;
    return nullptr;
}

// Wider than the hex digits because effect command letters such as T or W are typed through the
// same call. Keypad digits start at 96 and fall outside both ranges.
bool isHexEntryKey(int key) {
    return key == vk::enter || key == vk::space || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// The plain keys: the table, then notes, then hex digits and effect letters.
KeyOutcome plainKeys(const KeyContext& k) {
    // A table entry settles the key even when it answers unused; Del outside edit mode does not go
    // on to the notes.
    if (const KeyAction* a = find(plainTable, k.key)) return a->run(k);
    KeyOutcome out;
    const ScoreEditorState& st = k.editor.state();
    if (isNoteKey(k.key)) {
        // While editing with the score focused, a note key writes only in a note column. D is note
        // 4 there, but in a digit column it neither sounds nor writes a note and goes on to
        // hexEntry below.
        if (st.editMode && k.scoreFocused) {
            if (st.cursorDigitKind == kindNote && noteOfKey(k.key) != 0) {
                out.changes |= k.editor.noteEntry(k.key, k.modifiers, k.scoreFocused);
                out.consumed = true;
            }
        } else if (noteOfKey(k.key) != 0) {
            out.changes |= k.editor.audition(k.key);
            out.consumed = true;
        }
    }
    // Kinds above 0 are the high and low digit columns, which leaves out notes and separators.
    if (st.editMode && st.cursorDigitKind > 0 && isHexEntryKey(k.key)) {
        const EditorChanges c = k.editor.hexEntry(k.key);
        // A result of 0 leaves the outcome as it was. The or keeps the bits of an audition made
        // above, which can happen when the score is not focused.
        if (c != 0) out = {true, out.changes | c};
    }
    return out;
}

KeyOutcome runTable(std::span<const KeyAction> table, const KeyContext& k) {
    const KeyAction* a = find(table, k.key);
    return a ? a->run(k) : passed();
}

// Key-down and key-up must both go through this, or a note started as Z would be released as Y.
int germanSwap(const ScoreEditor& editor, const KeyInput& input) {
    const int key = input.key;
    if (!editor.state().germanKeyboard || input.byPosition) return key;
    if (key == vk::keyY) return vk::keyZ;
    if (key == vk::keyZ) return vk::keyY;
    return key;
}

}  // namespace

std::span<const ScoreKeyTable> scoreKeyTables() { return keyTables; }

KeyOutcome scoreKeyDown(ScoreEditor& editor, const KeyInput& input, bool scoreFocused) {
    // Returns before anything is set, so typing in a text field leaves the coarse step and fast
    // forward alone.
    if (editor.state().textEditing) return {};
    const int modifiers = modifierValue(input);
    // Set before any action runs. Ctrl wins over Alt, so Ctrl+Alt gives 1.
    editor.setCoarseStep(input.ctrl ? 1 : input.alt ? 2 : 0);
    const KeyContext k{editor, germanSwap(editor, input), modifiers, scoreFocused};
    KeyOutcome out;
    // Has to precede the switch: Ctrl+Home is in no table, and the Ctrl case would swallow it
    // without effect.
    if (isCentreScoreKey(k.key, modifiers)) return {true, editor.centreScore()};
    switch (modifiers) {
    case 1:  // Shift: its own keys, then the plain ones (which then never advance)
        out = runTable(shiftTable, k);
        // The second test keeps a key of the Shift table from also running its plain meaning,
        // should its action answer unused.
        if (!out.consumed && find(shiftTable, k.key) == nullptr) out = plainKeys(k);
        break;
    case 2:  // Alt: every key is the editor's (Alt+F4 must not close the window)
        out = runTable(altTable, k);
        out.consumed = true;
        break;
    case 4:
        out = runTable(ctrlTable, k);
        out.consumed = true;
        break;
    // Shift+Alt works like no modifier, but the context still carries 3, so actions that test for
    // 0 can tell them apart.
    case 3:
    case 0: out = plainKeys(k); break;
    case fastForwardModifiers:  // Shift+Ctrl: hold (fast forward) while held
        editor.setFastForward(true);
        break;
    case 6: out.consumed = true; break;  // Ctrl+Alt: only the centring keys above
    // All three modifiers together give 7 and run nothing.
    default: break;
    }
    // A focused control must not also move on Left and Right.
    if (k.key == vk::left || k.key == vk::right) out.consumed = true;
    return out;
}

// Modifiers are not tested. Shift+Up, for example, is in neither the Shift nor the plain table,
// comes back unconsumed and moves a row here.
KeyOutcome scoreScrollKey(ScoreEditor& editor, const KeyInput& input) {
    const KeyAction* a = find(scrollTable, input.key);
    if (!a) return {};
    return a->run({editor, input.key, modifierValue(input), true});
}

KeyOutcome scoreKeyUp(ScoreEditor& editor, const KeyInput& input) {
    if (editor.state().textEditing || input.autoRepeat) return {};
    // Unlike on key-down, Alt does not count here, so a release with only Alt held resets the step
    // to 0.
    editor.setCoarseStep(input.ctrl ? 1 : 0);
    const int key = germanSwap(editor, input);
    // Any release that reports something other than Shift+Ctrl (5) ends fast forward, such as 4
    // once Shift is up.
    if (modifierValue(input) != fastForwardModifiers) editor.setFastForward(false);
    // Not consumed, yet the changes may be non-zero and still need applying.
    if (isNoteKey(key)) return {false, editor.releaseKey(key)};
    return {};
}

EditorChanges scoreKeysLost(ScoreEditor& editor) { return editor.releaseAll(); }

std::optional<EditMenuCommand> editMenuCommandFor(const KeyInput& input) {
    const int modifiers = modifierValue(input);
    for (const EditMenuItem& item : editMenuItems) {
        // Modifiers must match exactly: F5 alone copies instruments, while with Alt (2) or
        // Shift+Alt (3) it deletes one. The test for 0 keeps an input with key 0 from matching
        // items that have no second binding.
        if ((input.key == item.key && modifiers == item.modifiers) ||
            (item.secondKey != 0 && input.key == item.secondKey && modifiers == item.secondModifiers))
            return item.command;
    }
    return std::nullopt;
}

EditorChanges runEditMenuCommand(ScoreEditor& editor, EditMenuCommand command, Prompt& prompt) {
    switch (command) {
    case EditMenuCommand::InsertBar: return editor.insertBar();
    case EditMenuCommand::InsertMark: return editor.insertMark();
    case EditMenuCommand::DeleteMark: return editor.deleteMark(prompt);
    case EditMenuCommand::CopyInstruments: return editor.copyInstruments();
    case EditMenuCommand::DeleteInstrument: return editor.deleteInstrument(prompt);
    case EditMenuCommand::NewScore: return editor.newScore(prompt);
    case EditMenuCommand::ClearAll: return editor.clearAll(prompt);
    case EditMenuCommand::Undo: return editor.undo();
    case EditMenuCommand::Redo: return editor.redo();
    case EditMenuCommand::CopyBlock: return editor.copyBlock();
    case EditMenuCommand::CutBlock: return editor.cutBlock();
    case EditMenuCommand::PasteOver: return editor.pasteOver();
    case EditMenuCommand::PasteMix: return editor.pasteMix();
    case EditMenuCommand::ClipboardChannel: return editor.toggleClipboardChannel();
    }
    // Reached only by a value outside the enum, since each command returns from its own case.
    return 0;
}

KeyOutcome editMenuKey(ScoreEditor& editor, const KeyInput& input, Prompt& prompt) {
    const std::optional<EditMenuCommand> command = editMenuCommandFor(input);
    if (!command) return {};
    return {true, runEditMenuCommand(editor, *command, prompt)};
}

}  // namespace ym
