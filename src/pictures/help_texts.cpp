/*
 * Turns key numbers, modifier bits and note or command codes into words and builds the two
 * reference lists from them. scoreKeyReference walks one table after another and appends lines in
 * a fixed order; its key names come from keyText, which puts the modifier prefix before the plain
 * name. Both lists take effect names from one local table, whose rows must stay in command-number
 * order because effectLetters is indexed with the same number. No state is kept between calls.
 */
#include "pictures/help_texts.h"

#include <array>

#include "editing/score_key_dispatch.h"
#include "editing/score_keys.h"
#include "tracker/score.h"

namespace ym {

namespace {

struct EffectHelp {
    const char* name;
    const char* parameters;
};
// By command number; the letters are the score's own (effectLetters).
constexpr std::array<EffectHelp, effectCount> effectHelp{{
    {"No effect", "parameters ignored"},
    {"Tempo", "second: frames per row minus one, from this row on"},
    {"Volume", "second: attenuation in its low 4 bits (0 full .. 15 silent)"},
    {"Portamento up", "first: speed; second: semitones to glide up"},
    {"Portamento down", "first: speed; second: semitones to glide down"},
    {"Arpeggio", "first, second: semitone offsets (signed) played in turn with the note; first 0 ends it"},
    {"Fine tune", "first: wave/buzzer pitch, second: tone pitch, in 1/21 semitones (signed)"},
    {"Volume slide", "first: frames per level minus one; second: start level (high 4 bits), target (low 4 bits)"},
    {"Clear", "first: 10 tempo, 01 arpeggio; second: 10 fine tunes, 01 volume slide (flags, added)"},
    {"Volume slide on A, B and C", "as S, on all three channels"},
    {"Vibrato", "first: high 4 bits on (nonzero) or off, low 4 bits depth; second: speed"},
}};

constexpr std::array<const char*, 12> semitoneNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Keys with a name of their own are matched first, then the runs of consecutive numbers. A key
// that fits nowhere still gets a readable text, its number, so a new table entry is never blank in
// the help.
std::string plainKeyName(int key) {
    switch (key) {
    case vk::backspace: return "Backspace";
    case vk::enter: return "Enter";
    case vk::escape: return "Esc";
    case vk::space: return "Space";
    case vk::pageUp: return "Page Up";
    case vk::pageDown: return "Page Down";
    case vk::end: return "End";
    case vk::home: return "Home";
    case vk::left: return "Left";
    case vk::up: return "Up";
    case vk::right: return "Right";
    case vk::down: return "Down";
    case vk::insert: return "Insert";
    case vk::del: return "Delete";
    case vk::numpadPlus: return "Keypad +";
    case vk::numpadMinus: return "Keypad -";
    case vk::scrollLock: return "Scroll Lock";
    case vk::comma: return ",";
    case vk::minus: return "-";
    case vk::period: return ".";
    case vk::oem3: return "OEM 3 (` on a US keyboard)";
    default: break;
    }
    // The first function key is counted back from vk::f4, and the 24 keys from there on are
    // numbered in sequence: vk::f4 itself gives 3 + 1, "F4".
    constexpr int f1 = vk::f4 - 3;
    if (key >= f1 && key < f1 + 24) return "F" + std::to_string(key - f1 + 1);
    if (key >= vk::numpad0 && key <= vk::numpad0 + 9) return "Keypad " + std::to_string(key - vk::numpad0);
    // Digit and capital letter keys have their ASCII code as key number, so the number is the
    // character.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    return "key " + std::to_string(key);
}

// Release and stop are tested first because they are not pitches. Pitches count from 1, so any
// other note passed in must be at least 1: note 1 reads "Note C of the entry octave", and note 14
// gives n = 13, hence "Note C# of the entry octave + 1".
std::string noteText(uint8_t note) {
    if (note == noteKeyRelease) return "Release (Rel)";
    if (note == noteKeyStop) return "Stop (STP)";
    const int n = note - 1;
    const int octave = n / 12;
    return std::string("Note ") + semitoneNames[size_t(n % 12)] + " of the entry octave" +
           (octave > 0 ? " + " + std::to_string(octave) : std::string());
}

// The order of the words is fixed and differs from the order of the bits: 7 gives
// "Shift+Ctrl+Alt+". Each part ends in a plus so that a key name can follow directly.
std::string modifierText(int modifiers) {
    std::string t;
    if (modifiers & 1) t += "Shift+";
    if (modifiers & 4) t += "Ctrl+";
    if (modifiers & 2) t += "Alt+";
    return t;
}

}  // namespace

std::string keyText(int key, int modifiers) { return modifierText(modifiers) + plainKeyName(key); }

std::vector<ReferenceLine> scoreKeyReference() {
    std::vector<ReferenceLine> out;
    for (const detail::KeyNote& k : detail::noteKeys)
        out.push_back({"Notes (Score Edit on a note: entry; else audition)", keyText(k.key, 0), noteText(k.note)});
    // The table is indexed by key number and holds the digit, or a negative value for a key that
    // enters none. A digit with two keys therefore gets two lines.
    for (int key = 0; key < int(hexKeyTable.size()); ++key)
        if (hexKeyTable[size_t(key)] >= 0)
            out.push_back({"Hex digits (Score Edit, instrument and parameter columns)", keyText(key, 0),
                           "Digit " + std::to_string(hexKeyTable[size_t(key)])});
    for (const detail::KeyEffect& k : detail::effectKeys) {
        // The toggle value is tested before the lookup because it stands for two commands and has
        // no row of its own in effectHelp.
        const std::string what = k.command == effectKeyToggle
                                     ? std::string("Portamento up or down, in turn")
                                     : std::string(effectHelp[size_t(k.command)].name) + " (" +
                                           effectLetters[size_t(k.command)] + ")";
        out.push_back({"Effect letters (Score Edit, command column)", keyText(k.key, 0), what});
    }
    for (const ScoreKeyTable& table : scoreKeyTables())
        for (const KeyAction& a : table.keys) out.push_back({table.group, keyText(a.key, table.modifiers), a.name});
    for (const KeyChord& k : centreScoreKeys)
        out.push_back({"Centre the score", keyText(k.key, k.modifiers), "The cursor's line to the middle"});
    for (const ModifierChord& c : modifierChords)
        out.push_back({"Held modifiers", modifierText(c.modifiers) + "(any key)", c.name});
    for (const EditMenuItem& item : editMenuItems) {
        std::string key = keyText(item.key, item.modifiers);
        // A second key of 0 means the item has one binding; otherwise both share the line,
        // separated by a comma.
        if (item.secondKey != 0) key += ", " + keyText(item.secondKey, item.secondModifiers);
        out.push_back({"Edit and File menus", key, item.caption});
    }
    return out;
}

std::vector<ReferenceLine> effectReference() {
    std::vector<ReferenceLine> out;
    // Starts at 1 because row 0 is the absence of an effect.
    for (size_t code = 1; code < effectHelp.size(); ++code)
        out.push_back({"Effect commands (parameters: first and second, two hex digits each)",
                       std::string(1, effectLetters[code]) + "  " + effectHelp[code].name, effectHelp[code].parameters});
    return out;
}

}  // namespace ym
