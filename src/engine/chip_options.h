// The user's sound choices around the chip: which chip sounds (YM2149,
// AY-3-8910, or the one a song's clock suggests) and the stereo placement,
// with the names the menus, the settings file and ymtool use for them.
//
// Module engine. Plain data and pure functions: no lock, no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/chip.h"

namespace ym {

// The chip as the user chooses it; `automatic` decides per song by its clock.
enum class ChipChoice : uint8_t { ym2149, ay38910, automatic };

struct ChipChoiceName {
    ChipChoice choice;
    const char* label;   // menu and settings file
    const char* option;  // ymtool --chip
};
inline constexpr std::array<ChipChoiceName, 3> chipChoiceNames = {{
    {ChipChoice::ym2149, "YM2149", "ym"},
    {ChipChoice::ay38910, "AY-3-8910", "ay"},
    {ChipChoice::automatic, "Auto", "auto"},
}};

// The Spectrum's and the Amstrad's chip clocks, and how far a header clock
// may lie from one of them and still count as that machine: 2 % takes in the
// Pentagon's 1750000 Hz and the 1773447 Hz of exact Spectrum 128 dumps, and
// stays far from the Atari ST's 2 MHz.
inline constexpr std::array<uint32_t, 2> ayMachineClocks = {1773400, 1000000};
inline constexpr uint32_t ayClockTolerancePercent = 2;

// The chip for a song at `clock` under Auto: the AY-3-8910 near a Spectrum or
// Amstrad clock, the YM2149 otherwise. (A song format that names its chip
// can take precedence over this before calling it.)
constexpr ChipModel autoChipForClock(uint32_t clock) {
    for (uint32_t machine : ayMachineClocks) {
        const uint64_t distance = clock > machine ? clock - machine : machine - clock;
        if (distance * 100 <= uint64_t(machine) * ayClockTolerancePercent) return ChipModel::ay38910;
    }
    return ChipModel::ym2149;
}

// `named`: the chip the song's file names (a VTX header does), which Auto
// takes before guessing from the clock.
constexpr ChipModel chipModelFor(ChipChoice choice, uint32_t clock, std::optional<ChipModel> named = std::nullopt) {
    switch (choice) {
    case ChipChoice::ay38910: return ChipModel::ay38910;
    case ChipChoice::automatic: return named ? *named : autoChipForClock(clock);
    case ChipChoice::ym2149: break;
    }
    return ChipModel::ym2149;
}

constexpr const char* chipChoiceLabel(ChipChoice choice) {
    for (const ChipChoiceName& n : chipChoiceNames)
        if (n.choice == choice) return n.label;
    return chipChoiceNames[0].label;
}

// In the menus' order; the name is the menu's, the settings file's and
// (in any case) ymtool's --stereo value.
inline constexpr std::array<std::pair<StereoMode, const char*>, 7> stereoModeNames = {{
    {StereoMode::mono, "Mono"},
    {StereoMode::abc, "ABC"},
    {StereoMode::acb, "ACB"},
    {StereoMode::bac, "BAC"},
    {StereoMode::bca, "BCA"},
    {StereoMode::cab, "CAB"},
    {StereoMode::cba, "CBA"},
}};
// The separation steps the SoundCard menu offers (percent).
inline constexpr std::array<int, 4> separationSteps = {25, 50, 75, 100};

constexpr const char* stereoModeName(StereoMode mode) {
    for (const auto& [m, name] : stereoModeNames)
        if (m == mode) return name;
    return stereoModeNames[0].second;
}

namespace detail {
constexpr bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace detail

// Names match without regard to case ("acb" is ACB).
constexpr std::optional<StereoMode> stereoModeFromName(std::string_view name) {
    for (const auto& [m, n] : stereoModeNames)
        if (detail::sameLetters(name, n)) return m;
    return std::nullopt;
}

// Either spelling: the label ("AY-3-8910") or ymtool's word ("ay").
constexpr std::optional<ChipChoice> chipChoiceFromName(std::string_view name) {
    for (const ChipChoiceName& n : chipChoiceNames)
        if (detail::sameLetters(name, n.label) || detail::sameLetters(name, n.option)) return n.choice;
    return std::nullopt;
}

inline constexpr int minSeparation = 0, maxSeparation = 100;

}  // namespace ym
