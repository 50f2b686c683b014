// Every control of the instrument editor's panels as data: which record bytes
// it edits, how its slider positions map to values, how it steps, how its
// value reads as text, when it applies, how the player reads an on/off byte
// and what the Edit menu calls its undo step. One small engine (the functions below) reads and writes through the
// table, so the common rules of the panels are written once and a test can
// walk every row.
//
// Module editing (no Qt). Everything here is pure: it works on a record the
// caller holds (a copy, or the live one under the chip lock).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/instrument.h"

namespace ym {

// A short text without the heap, so the window tick can build its texts
// without allocating.
template <size_t N>
struct FixedText {
    std::array<char, N> chars{};
    uint8_t length = 0;

    FixedText() = default;
    FixedText(std::string_view s) { append(s); }  // NOLINT: texts are built from literals
    std::string_view view() const { return {chars.data(), length}; }
    std::string str() const { return std::string(view()); }
    FixedText& append(std::string_view s) {
        for (char c : s)
            if (length < N) chars[length++] = c;
        return *this;
    }
    FixedText& appendNumber(int value) {
        char digits[12];
        int n = 0;
        const bool negative = value < 0;
        unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) append("-");
        while (n > 0) append(std::string_view(&digits[--n], 1));
        return *this;
    }
    // Spaces up to `width` characters, so a shorter value overwrites a longer one.
    FixedText& padTo(int width) {
        while (length < N && int(length) < width) chars[length++] = ' ';
        return *this;
    }
    bool operator==(std::string_view s) const { return view() == s; }
};
using ValueText = FixedText<32>;

enum class InstrumentControl : uint8_t {
    // type and general panel
    toneOn, toneAfter, toneSwitchDelay, noiseOn, noiseAfter, noiseSwitchDelay,
    buzzerOn, buzzerLength, waveNumber, keyLock, toneRestart, waveRestart,
    pulseWidth, pwmSpeed, autoPortRate,
    instVolume, transpose, fineTune, noiseFreq, waveTranspose, waveFineTune,
    // envelope panel
    envStart, envAttack, envDecay, envSustain, envRelease, sustainHold, envSlowdown,
    // amplitude table fields
    ampDelay, ampTimes, ampSpeed, ampS2Delay, ampS2Count, ampS2Interval, ampS2SpeedAdd,
    // vibrato and arpeggio fields
    vibDelay, vibTimes, vibSpeed, vibS2Delay, vibS2Count, vibS2Interval, vibS2SpeedAdd, vibS2DepthAdd,
    vibTarget, vibWaveInvert,
    arpDelay, arpTimes, arpSpeed, arpS2Delay, arpS2Count, arpS2Interval, arpS2SpeedAdd,
    arpTarget, arpBuzzerRestart,
    // noise bend panel
    nbendDelay, nbendTimes, nbendRate, nbendSpeed, nbendDepth, nbendMode, nbendWay, nbendAdd2Freq,
    // tone bend panel and its drift box
    tbendDelay, tbendTimes, tbendRate, tbendSpeed, tbendDepth, tbendRDelay, tbendAdd2Freq,
    tbendMode, tbendWay, tbendBound, tbendAmpSync, tbendAdd2FreqMode, tbendTarget,
    tbendRDelayDriftDelay, tbendRDelayDrift, tbendDepthDriftDelay, tbendDepthDrift,
    tbendRateDriftDelay, tbendRateDrift, tbendAdd2FreqDriftDelay, tbendAdd2FreqDrift,
    count
};
inline constexpr int instrumentControlCount = int(InstrumentControl::count);

enum class ControlKind : uint8_t {
    slider,   // a vertical track bar (minimum position at the top)
    stepper,  // "-" / "+" buttons
    toggle,   // one two-state button
    choice,   // radio buttons, one per value
    cycler,   // one button that moves the value on
};

// Slider position -> value.
enum class SliderMap : uint8_t {
    none,           // not a slider
    plain,          // value = position
    inverted,       // value = maximum - position (the top is the largest value)
    centred,        // value = position - 128, a signed byte
    transposition,  // 36 - position (signed, -36..+36) or, in the note form, 97 - position (notes 1..97)
};

// When a transposition slider takes its note form.
enum class NoteForm : uint8_t { never, keyLock, keyLockNotStandard };

// How the player reads an on/off byte.
enum class OnRule : uint8_t {
    none,
    nonZero,               // any value but 0 is on
    exactlyOne,            // only 1 is on
    bit0,                  // bit 0; the toggle flips bit 0 and keeps the others
    exactlyOneOnStandard,  // a standard instrument tests for 1, the wave types for non-zero
};

// When a control applies (otherwise it is drawn dim and, where the panels
// say so, disabled). Types 3 and up count as wave types: the player plays
// any non-zero type as a wave.
enum class Applies : uint8_t { always, standard, synth, waveTypes };

enum class TextForm : uint8_t {
    number,       // decimal, "-" before negative values
    negated,      // the value negated (the fine tunes: top of the slider shows +128)
    offAtZero,    // "OFF" for 0, else the number
    transposition,// a note name in the note form, else the signed number
    waveChoice,   // buzzer wave name (standard) or "Synth Wave Nr : " / "Samples Nr : " + n
    onOff,        // ": ON  " / ": OFF"
    slowdown,     // "Ex" + (slowdown + 1)
    names,        // one of the binding's names; "?" for others
    box,          // " : " + value, or " :-" + magnitude (the "Add To Speed" box)
    none,
};

struct ControlBinding {
    InstrumentControl control;
    const char* role;          // the field it edits, as the record names it
    const char* stepName;      // its undo step, as the Edit menu names it ("Undo " + name)
    ControlKind kind;
    uint8_t offset;            // in the 128-byte record
    uint8_t bytes;             // 1, or 2 stored low byte first
    bool isSigned;             // a two's-complement byte
    uint8_t mask;              // the bits of the byte that hold the value
    int16_t minValue, maxValue;
    int16_t maxOnStandard;     // the maximum on a standard instrument (waveNumber: 3)
    SliderMap map;
    NoteForm noteForm;
    uint8_t step, coarseStep;  // "-" / "+", and with Ctrl
    TextForm text;
    uint8_t textWidth;         // value texts are padded with spaces to this width
    Applies applies;
    bool heldByBuzzer;         // writes nothing while the buzzer is on
    OnRule onRule;
    const char* const* names;  // TextForm::names: the text of each value
    uint8_t nameCount;
    const char* meaning;       // what it does to the sound, in a few words (the status line)
};

// The table, in InstrumentControl order.
const std::array<ControlBinding, instrumentControlCount>& instrumentBindings();
const ControlBinding& bindingOf(InstrumentControl control);

// The instrument editor's undo steps that belong to no one control: the type
// buttons, the tables' grids, generators and length sliders, and a gesture
// that instrument follow ended (or that wrote nothing of its own).
enum class InstrumentStep : uint8_t {
    type, amplitudeTable, amplitudeLength, synthWave, vibratoTable, arpeggioTable, endedGesture, defaultInstrument,
    count
};
// What the Edit menu calls each of them.
inline constexpr std::array<const char*, size_t(InstrumentStep::count)> instrumentStepNames{
    "Instrument Type", "Amplitude Table", "Amplitude Length", "Synth Wave", "Vibrato Table", "Arpeggio Table",
    "Instrument Edit", "Default Instrument",
};
inline const char* stepName(InstrumentStep step) { return instrumentStepNames[size_t(step)]; }
inline const char* stepName(InstrumentControl control) { return bindingOf(control).stepName; }

// ---- the engine: reads, writes, steps and texts through one binding ----

// The buzzer as the player takes it: any non-zero byte puts the channel on
// the hardware envelope.
inline bool buzzerIsOn(const InstrumentRecord& r) { return r.buzzerOn != 0; }

// The value as stored (signed fields negative, 16-bit fields whole, masked
// fields shifted down).
int fieldValue(const InstrumentRecord& r, const ControlBinding& b);
// Stores `value` into the field's bytes; masked fields keep their other bits.
void storeFieldValue(InstrumentRecord& r, const ControlBinding& b, int value);

struct ValueRange {
    int minValue, maxValue;
};
// The values the control offers for this record (waveNumber and the
// transpositions depend on the type and the key lock).
ValueRange valueRange(const InstrumentRecord& r, const ControlBinding& b);
bool noteFormActive(const InstrumentRecord& r, const ControlBinding& b);

// Slider positions 0..sliderMaximum; the position that shows the stored
// value, held to the slider's range (a value from a file outside it shows at
// the nearest end while its text shows the value itself).
int sliderMaximum(const InstrumentRecord& r, const ControlBinding& b);
int sliderPosition(const InstrumentRecord& r, const ControlBinding& b);
int valueAtPosition(const InstrumentRecord& r, const ControlBinding& b, int position);

// The value after "-" (direction -1) or "+" (+1), or nothing when the button
// changes nothing: a value at or beyond the limit in the button's direction
// stays where it is (a file's value is never pulled back towards a limit).
std::optional<int> steppedValue(const InstrumentRecord& r, const ControlBinding& b, int direction, bool coarse);

// The keys a slider or a "-"/"+" pair takes once it has the keyboard. On a
// slider they move the handle as a track bar does: Up and Left towards
// position 0 (the top, or the left end), Down and Right away from it, the
// pages by a tenth of the range, Home and End to the two ends. On a pair Up
// and Right are "+", Down and Left "-", Page Up adds a tenth, Home and End
// go to the minimum and the maximum.
enum class ControlKey : uint8_t { up, down, left, right, pageUp, pageDown, home, end };

// A tenth of the range, at least one unit: the page keys' step.
int pageStepOf(int minValue, int maxValue);
// The value after `key`, or nothing when it changes nothing. One unit is one
// of the stored value (a position of the slider); a value at or beyond the
// limit the key moves towards stays where it is, as with "-" / "+".
std::optional<int> keyedValue(const InstrumentRecord& r, const ControlBinding& b, ControlKey key);
// The same for a track bar that has no row here (the table lengths): its
// position minimum..maximum after `key`.
int keyedPosition(int position, int minimum, int maximum, ControlKey key);

// A slider dragged with Shift moves one position per this many pixels.
inline constexpr int fineDragPixels = 4;
// The position of a fine drag that started at `anchor` and has moved
// `pixels` along the slider (towards its maximum end when positive), held to
// 0..maximum (or minimum..maximum).
int fineDragPosition(int anchor, int pixels, int minimum, int maximum);

// What the value entry stores for a typed text, in the unit the value text
// shows (the fine tunes negated, a note name in the transposition's note
// form, "OFF" for 0 where the text says so), not yet held to the range; or
// nothing when the text is no value of the control.
std::optional<int> parsedValue(const InstrumentRecord& r, const ControlBinding& b, std::string_view text);
// Whether the control's value can be typed (sliders and "-"/"+" pairs).
bool takesTypedValue(const ControlBinding& b);
// The value held to the control's range.
int heldToRange(const InstrumentRecord& r, const ControlBinding& b, int value);
// A note name as the value texts write it ("C-4", "F#2"; "C4" as well), or nothing.
std::optional<int> parsedNoteName(std::string_view text);

// Whether a toggle shows on (what the player does), and the byte a press stores.
bool toggleIsOn(const InstrumentRecord& r, const ControlBinding& b);
uint8_t toggledByte(const InstrumentRecord& r, const ControlBinding& b);

// The byte a cycler's press stores.
uint8_t cycledByte(const InstrumentRecord& r, const ControlBinding& b);

bool controlApplies(const InstrumentRecord& r, const ControlBinding& b);

// The value text, padded to the binding's width.
ValueText valueText(const InstrumentRecord& r, const ControlBinding& b);

// The type tag the instrument list shows beside the name: " :Std ", " :Buz ",
// " :Syn ", " :PW  ", " :PWM ", " :Sam " ("?" tags: " :?   ").
FixedText<8> instrumentTypeTag(const InstrumentRecord& r);

// Texts of enumerations.
inline constexpr const char* buzzerWaveNames[4] = {"Sawtooth Down   ", "Triangle Down   ", "Sawtooth Up     ",
                                                   "Triangle Up     "};
inline constexpr const char* instrumentTypeTexts[3] = {"Standard          ", "Synth Sound      ", "Sample Sound    "};

}  // namespace ym
