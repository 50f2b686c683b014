// The score editor's fixed tables: the 38 screen columns of a score line
// (tracker/score_columns.h lays them out), the view's screen lines and what
// the keys mean in them. Keys are Windows virtual-key numbers (the window
// translates its key events into them), so the tables read like the keyboard.
//
// Module editing (no Qt). Pure data, read by the score editor and its key
// dispatcher.
#pragma once

#include <array>
#include <cstdint>

#include "tracker/score_columns.h"

namespace ym {

// ---------------------------------------------------------------- key numbers

namespace vk {
inline constexpr int backspace = 8, enter = 13, shift = 16, ctrl = 17, alt = 18, escape = 27, space = 32;
inline constexpr int pageUp = 33, pageDown = 34, end = 35, home = 36, left = 37, up = 38, right = 39, down = 40;
inline constexpr int insert = 45, del = 46;
inline constexpr int digit0 = 48, digit1 = 49, digit2 = 50, digit3 = 51;
inline constexpr int keyB = 66, keyC = 67, keyE = 69, keyY = 89, keyZ = 90;
inline constexpr int numpad0 = 96, numpadPlus = 107, numpadMinus = 109;
inline constexpr int f4 = 115, f5 = 116, f6 = 117, f7 = 118, scrollLock = 145;
inline constexpr int comma = 188, minus = 189, period = 190, oem3 = 192;
}  // namespace vk

// ---------------------------------------------------------------- columns

// What the cursor is on in a column.
inline constexpr int kindSeparator = -1, kindNote = 0, kindHighDigit = 1, kindLowDigit = 2;

struct ColumnInfo {
    int kind;    // kindSeparator, kindNote, kindHighDigit, kindLowDigit (a command letter counts as a low digit)
    int byte;    // byte of the row the column edits (0..14), -1 on a separator
    int anchor;  // first column of the field the column belongs to, -1 on a separator
    int next;    // column Right moves to
    int prev;    // column Left moves to
};

// One channel's twelve columns (note, instrument, effect) plus the separator
// after it; the three channels repeat the pattern 13 columns apart.
inline constexpr std::array<ColumnInfo, scoreLineColumns> columnTable{{
    {0, 0, 0, 4, 37},   {0, 0, 0, 4, 37},   {0, 0, 0, 4, 37},    {-1, -1, -1, 4, 0},  {1, 1, 4, 5, 0},
    {2, 1, 5, 7, 4},    {-1, -1, -1, 7, 5}, {2, 2, 7, 8, 5},     {1, 3, 8, 9, 7},     {2, 3, 9, 10, 8},
    {1, 4, 10, 11, 9},  {2, 4, 11, 13, 10}, {-1, -1, -1, 13, 11},
    {0, 5, 13, 17, 11}, {0, 5, 13, 17, 11}, {0, 5, 13, 17, 11},  {-1, -1, -1, 17, 13}, {1, 6, 17, 18, 13},
    {2, 6, 18, 20, 17}, {-1, -1, -1, 20, 18}, {2, 7, 20, 21, 18}, {1, 8, 21, 22, 20}, {2, 8, 22, 23, 21},
    {1, 9, 23, 24, 22}, {2, 9, 24, 26, 23}, {-1, -1, -1, 26, 24},
    {0, 10, 26, 30, 24}, {0, 10, 26, 30, 24}, {0, 10, 26, 30, 24}, {-1, -1, -1, 30, 26}, {1, 11, 30, 31, 26},
    {2, 11, 31, 33, 30}, {-1, -1, -1, 33, 31}, {2, 12, 33, 34, 31}, {1, 13, 34, 35, 33}, {2, 13, 35, 36, 34},
    {1, 14, 36, 37, 35}, {2, 14, 37, 0, 36},
}};

// A channel's fields by their column from the channel's first: the note
// (0..2), the instrument (4, 5) and the effect group, the command (7) with
// its two parameters (8..11).
inline constexpr int instrumentColumnOffset = 4;
inline constexpr int commandColumnOffset = 7;
inline constexpr int lastEffectColumnOffset = 11;

// First column of a channel's effect command.
inline constexpr int commandColumnOf(int channel) { return firstColumnOf(channel) + commandColumnOffset; }
// Whether a column lies in its channel's effect group (command and parameters).
inline constexpr bool inEffectGroup(int column) {
    const int offset = column - firstColumnOf(channelOfColumn(column));
    return offset >= commandColumnOffset && offset <= lastEffectColumnOffset;
}

// Ctrl+Right: from a note or an instrument to the channel's effect, from an
// effect to the next channel's note (from C's to A's).
inline constexpr int nextFieldGroup(int column) {
    for (int c = 0; c < scoreChannels; ++c) {
        if (column < commandColumnOf(c)) return commandColumnOf(c);
        if (column <= firstColumnOf(c) + lastEffectColumnOffset)
            return c + 1 < scoreChannels ? firstColumnOf(c + 1) : 0;
    }
    return 0;
}
// Ctrl+Left: from an instrument or an effect to the channel's note, from a
// note to the effect of the channel before (from A's to C's); from the
// note's other characters nowhere.
inline constexpr int previousFieldGroup(int column) {
    for (int c = 0; c < scoreChannels; ++c) {
        const int first = firstColumnOf(c);
        if (column == first) return commandColumnOf(c > 0 ? c - 1 : scoreChannels - 1);
        if (column >= first + instrumentColumnOffset && column <= first + lastEffectColumnOffset) return first;
    }
    return column;
}

// ---------------------------------------------------------------- screen lines

// The score view's lines: 30, or 21 in the small view. The cursor's screen
// line is one of them.
inline constexpr int scoreViewLineCount = 30;
inline constexpr int scoreViewSmallLineCount = 21;
inline constexpr int scoreViewLines(bool smallView) { return smallView ? scoreViewSmallLineCount : scoreViewLineCount; }

// ---------------------------------------------------------------- keys

// Note values the keys give before the octave is added (0: not a note).
inline constexpr uint8_t noteKeyRelease = 253, noteKeyStop = 250;

namespace detail {
struct KeyNote {
    int key;
    uint8_t note;
};
// Two rows of a piano: the lower from Z, the upper from Q.
inline constexpr KeyNote noteKeys[] = {
    {'Z', 1},  {'S', 2},  {'X', 3},  {'D', 4},  {'C', 5},  {'V', 6},  {'G', 7},  {'B', 8},
    {'H', 9},  {'N', 10}, {'J', 11}, {'M', 12}, {vk::comma, 13}, {'L', 14}, {vk::period, 15}, {vk::oem3, 16},
    {'Q', 13}, {'2', 14}, {'W', 15}, {'3', 16}, {'E', 17}, {'R', 18}, {'5', 19}, {'T', 20},
    {'6', 21}, {'Y', 22}, {'7', 23}, {'U', 24}, {'I', 25}, {'9', 26}, {'O', 27}, {'P', 29},
    {vk::space, noteKeyRelease}, {vk::minus, noteKeyStop},
};
inline constexpr std::array<uint8_t, 256> makeNoteKeyTable() {
    std::array<uint8_t, 256> t{};
    for (const KeyNote& k : noteKeys) t[size_t(k.key)] = k.note;
    return t;
}
inline constexpr std::array<int8_t, 256> makeHexKeyTable() {
    std::array<int8_t, 256> t{};
    for (int8_t& v : t) v = -1;
    for (int k = '0'; k <= '9'; ++k) t[size_t(k)] = int8_t(k - '0');
    for (int k = 'A'; k <= 'F'; ++k) t[size_t(k)] = int8_t(k - 'A' + 10);
    return t;
}
}  // namespace detail

// Note value of a key, 0 for none.
inline constexpr std::array<uint8_t, 256> noteKeyTable = detail::makeNoteKeyTable();
// Hex digit of a key, -1 for none (keypad digits are not hex keys).
inline constexpr std::array<int8_t, 256> hexKeyTable = detail::makeHexKeyTable();

// The keys the note handlers look at (some of them have no note and do nothing).
inline constexpr bool isNoteKey(int key) {
    return key == vk::space || key == vk::minus || key == vk::comma || key == vk::period || key == vk::oem3 ||
           (key >= 49 && key <= 90);
}
inline constexpr uint8_t noteOfKey(int key) { return key >= 0 && key < 256 ? noteKeyTable[size_t(key)] : 0; }
inline constexpr int hexOfKey(int key) { return key >= 0 && key < 256 ? hexKeyTable[size_t(key)] : -1; }

// The keys that centre the score's cursor line (modifier value: Shift 1,
// Alt 2, Ctrl 4). Window managers take Ctrl+Alt+Up and Down for switching
// desktops, so Ctrl+Home does it too (Shift+Alt+arrows move windows there,
// and Shift+Ctrl already holds fast forward).
struct KeyChord {
    int key;
    int modifiers;
};
inline constexpr std::array<KeyChord, 3> centreScoreKeys{{{vk::up, 6}, {vk::down, 6}, {vk::home, 4}}};
inline constexpr bool isCentreScoreKey(int key, int modifiers) {
    for (const KeyChord& k : centreScoreKeys)
        if (k.key == key && k.modifiers == modifiers) return true;
    return false;
}

// Modifier chords that act by themselves, whatever key comes with them.
struct ModifierChord {
    int modifiers;
    const char* name;
};
inline constexpr std::array<ModifierChord, 1> modifierChords{{{5, "Fast forward while held"}}};
inline constexpr int fastForwardModifiers = modifierChords[0].modifiers;

// Effect command letters; P toggles between U and D.
inline constexpr int effectKeyToggle = 16;
namespace detail {
struct KeyEffect {
    int key;
    int8_t command;
};
inline constexpr KeyEffect effectKeys[] = {
    {vk::space, 0}, {'T', 1}, {'V', 2}, {'U', 3}, {'D', 4}, {'A', 5}, {'F', 6},
    {'S', 7},       {'C', 8}, {'M', 9}, {'W', 10}, {'P', effectKeyToggle},
};
inline constexpr std::array<int8_t, 256> makeEffectKeyTable() {
    std::array<int8_t, 256> t{};
    for (int8_t& v : t) v = -1;
    for (const KeyEffect& k : effectKeys) t[size_t(k.key)] = k.command;
    return t;
}
}  // namespace detail
// Command (0..10, effectKeyToggle) of a key, -1 for none.
inline constexpr std::array<int8_t, 256> effectKeyTable = detail::makeEffectKeyTable();
inline constexpr int effectOfKey(int key) { return key >= 0 && key < 256 ? effectKeyTable[size_t(key)] : -1; }

}  // namespace ym
