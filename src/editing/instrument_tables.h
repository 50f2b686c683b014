// The instrument's tables as the editor draws and edits them: the amplitude
// table and synth wave grid with its generators, and the vibrato and
// arpeggio faders with their jog. Pure functions on records and waves; the
// instrument editor stores what they compute.
//
// Module editing (no Qt). No floating point, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "editing/instrument_bindings.h"
#include "tracker/instrument.h"

namespace ym {

// ---------------------------------------------------------------- tables

// Steps before the first end mark (0x80), or the table's full size.
int ampTableLength(const InstrumentRecord& r);
int vibTableLength(const InstrumentRecord& r);
int arpTableLength(const InstrumentRecord& r);

// The length slider of the amplitude table (1..16): the steps from the old
// end on become 0, a mark goes at the new length below 16.
void setAmpTableLength(InstrumentRecord& r, int length);

// ---------------------------------------------------------------- the grid

inline constexpr int gridColumnWidth = 11;
inline constexpr int gridLevelHeight = 4;
inline constexpr int gridFirstRow = 4, gridLastRow = 67;  // the pixel rows that take a click

struct GridPoint {
    int column = 0;  // 0..15
    int level = 0;   // 0..15, 0 at the top
    bool operator==(const GridPoint&) const = default;
};
// The cell under grid point (x, y), or nothing outside the 16 columns and
// the rows 4..67 (the last rows give level 15).
std::optional<GridPoint> gridPointAt(int x, int y);

// Which table the grid edits.
enum class AmpPanelMode : uint8_t { amplitude = 0, wave = 3 };
// " Amp Modulation " / " Synth Wave ", padded to 21 characters.
FixedText<24> ampPanelTitle(AmpPanelMode mode);

// "Mirror X axe" and "Mirror X-Y axe" exclude each other; both may be up.
enum class WaveMirror : uint8_t { none, x, xy };

// The synth wave slot the record's wave edits may write: its own slot (0..31)
// on a synth or sample instrument; nothing on a standard instrument (there
// the number is a buzzer shape) or for numbers past the slots.
std::optional<int> editableWaveSlot(const InstrumentRecord& r);
// The slot the player sounds for the record (numbers past 31 sound slot 31).
int soundingWaveSlot(const InstrumentRecord& r);

// One grid point drawn into the wave: step c := 15 - level, and the mirror's step.
void drawWavePoint(WaveSteps& wave, GridPoint p, WaveMirror mirror);

// ---------------------------------------------------------------- generators

enum class WaveGenerator : uint8_t { sine, square, ramp, triangle };

inline constexpr WaveSteps sineLevels{7, 5, 2, 1, 0, 1, 2, 5, 7, 10, 13, 14, 15, 14, 13, 10};
inline constexpr WaveSteps invertedSineLevels{8, 10, 13, 14, 15, 14, 13, 10, 8, 5, 2, 1, 0, 1, 2, 5};

// The level nearest (g - 7.5)(o - 7.5) / 7.5 + 7.5, in integers: that is
// ((2g - 15)(2o - 15) + 225) / 30, whose numerator is even and 0..450, so
// there is no negative remainder and never a tie to round. Levels 0..15;
// o uses its low 4 bits.
int mergeLevel(int g, int o);

// The wave a generator makes from the old one (old steps used by Merge).
WaveSteps generateWave(WaveGenerator kind, const WaveSteps& old, bool merge, bool invert);
// Rotated one step: direction -1 towards the start (step 0 goes to 15), +1
// towards the end (step 15 goes to 0).
WaveSteps scrollWave(const WaveSteps& wave, int direction);

// ---------------------------------------------------------------- grid display

struct TableCurve {
    std::array<int, 16> levels{};  // level v of each step: the segment at y = 4v + 2
    int length = 16;               // segments drawn
    bool endMark = false;          // a vertical line at x = 11 x length
    bool dim = false;
};
// What the grid shows for the record in `mode` (`wave` is the slot the
// player sounds): 16 zeros while the buzzer is on; the wave's 15 - (step &
// 15); or the amplitude table up to its end.
TableCurve tableCurve(const InstrumentRecord& r, const WaveSteps& wave, AmpPanelMode mode);

struct GridHover {
    bool shown = false;
    int x = 0, y = 0;
    FixedText<4> text;
};
// The value under the mouse at grid point (x, y), placed beside it.
GridHover gridHover(const InstrumentRecord& r, int x, int y);

// ---------------------------------------------------------------- vibrato and arpeggio faders

enum class ModTableMode : uint8_t { vibrato = 0, arpeggio = 1 };

struct ModTableShape {
    int size;   // 16 or 8 steps
    int limit;  // values -limit..+limit
    uint8_t offset;  // of the table in the record
};
ModTableShape modTableShape(ModTableMode mode);
int modTableLength(const InstrumentRecord& r, ModTableMode mode);
int modTableValue(const InstrumentRecord& r, ModTableMode mode, int column);

// The fields the panel edits in each mode.
enum class ModField : uint8_t { delay, times, speed, s2Delay, s2Count, s2Interval, s2SpeedAdd, depthAdd, target, option };
// The control of `field` in `mode`; nothing for "Drate" in the arpeggio mode.
std::optional<InstrumentControl> modControl(ModTableMode mode, ModField field);

inline constexpr int faderPitch = 22;
inline constexpr int knobRest = 38;
inline constexpr int jogStartInterval = 7;
// The fader under x (columns start at x = 9), or -1 left of the first.
int faderColumnAt(int x);
// A click's nudge by y: +1 above 32, -1 below 44, else 0.
int faderClickDelta(int y);
bool faderInJogZone(int y);  // 34..42: on the knob at rest
bool faderRowValid(int y);   // 6..65

// One jog step for the mouse at y: the change (+1, -1 or 0) and the next
// interval (unchanged when the step is 0).
struct JogStep {
    int delta = 0;
    int interval = jogStartInterval;
};
JogStep jogStepAt(int jogY, int interval);

// The titles of the two modes.
struct ModPanelTexts {
    const char* title;       // "      Vibrato   " / "    Arpeggio    "
    const char* boxTitle;    // "Add To Speed and Depth" / "        Add To Speed            "
    const char* optionLabel; // the row of the option button
    bool depthAddShown;      // "Drate "
};
ModPanelTexts modPanelTexts(ModTableMode mode);

struct FaderColumnLook {
    ValueText text;   // the step's value, or a dim 0 past the end
    bool bright = false;
};
FaderColumnLook faderColumnLook(const InstrumentRecord& r, ModTableMode mode, int column);

}  // namespace ym
