// The keys by their place on the keyboard: the key number a US keyboard's
// key has, by the key's X11 key code (the evdev code plus 8, what Qt gives
// as the native scan code on X11 and Wayland). With the note keys read so,
// every layout (AZERTY, QWERTZ, Cyrillic) plays the same piano on the same
// keys, whatever characters they carry.
//
// Module editing (no Qt). Pure data.
#pragma once

#include <array>
#include <cstdint>

#include "editing/score_keys.h"

namespace ym {

namespace detail {
struct PlacedKey {
    uint8_t scanCode;
    uint8_t key;
};
// The main block's four rows, left to right. Keys no table uses keep their
// US numbers (the OEM keys 186..222), so that a layout's letter there (the
// French M beside L) is no note key.
inline constexpr PlacedKey placedKeys[] = {
    {49, vk::oem3}, {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'}, {19, '0'}, {20, vk::minus}, {21, 187},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'},
    {33, 'P'}, {34, 219}, {35, 221},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {47, 186}, {48, 222}, {51, 220},
    {94, 226}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, vk::comma}, {60, vk::period}, {61, 191},
};
inline constexpr std::array<uint8_t, 256> makeKeyPositionTable() {
    std::array<uint8_t, 256> t{};
    for (const PlacedKey& k : placedKeys) t[k.scanCode] = k.key;
    return t;
}
}  // namespace detail

// Key number of the US key at that X11 key code; 0 off the main block.
inline constexpr std::array<uint8_t, 256> keyPositionTable = detail::makeKeyPositionTable();
inline constexpr int keyAtPosition(uint32_t scanCode) {
    return scanCode < keyPositionTable.size() ? keyPositionTable[scanCode] : 0;
}

}  // namespace ym
