// What the tracker's Help windows list: every key of the score editor by
// group, read from the editor's key tables themselves, and the effect
// commands with their parameters.
#pragma once

#include <string>
#include <vector>

namespace ym {

struct ReferenceLine {
    std::string group;  // "Notes", "Ctrl keys", ...
    std::string key;    // "Ctrl+Page Up"; for an effect its letter and name
    std::string text;   // what the key does; for an effect its parameters
};

// A key number of the tables (Windows virtual keys) with its modifier value
// (Shift 1, Alt 2, Ctrl 4) as a user reads it: "Shift+Alt+F5".
std::string keyText(int key, int modifiers);

// Notes, hex digits, effect letters, the four modifier tables, the centring
// keys and the Edit menu's keys, in that order, one line per table entry
// (a menu item's second binding is in its key text).
std::vector<ReferenceLine> scoreKeyReference();

// The effect commands 1..10 as the score shows them.
std::vector<ReferenceLine> effectReference();

}  // namespace ym
