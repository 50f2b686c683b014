/*
 * Describes every instrument control as one row of a table built at compile time, and reads,
 * changes, parses and prints the fields of an instrument record through those rows. The rows stand
 * in enum order, so a control's number is its index, and static checks stop the build when order,
 * step names or meanings do not fit. fieldValue and storeFieldValue do the byte and bit work on
 * which the other functions rest. Functions that turn a key, a step, a slider position or typed
 * text into a value only return it; storing it is the caller's part. Ranges and texts also depend
 * on the record, through its type and its key lock, so they must be asked for again after either
 * changes.
 */
#include "editing/instrument_bindings.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "tracker/score.h"

namespace ym {

namespace {

using C = InstrumentControl;

// A binding under construction: the common case by default, the rest by name.
struct Make {
    // The binding as set up so far. The modifiers below return a changed copy and leave this one
    // alone, which lets them be chained inside a constant initialiser.
    ControlBinding b;

    constexpr Make(C control, const char* role, const char* stepName, ControlKind kind, uint8_t offset, int minValue,
                   int maxValue)
        : b{} {
        b.control = control;
        b.role = role;
        b.stepName = stepName;
        b.kind = kind;
        b.offset = offset;
        b.bytes = 1;
        b.isSigned = false;
        b.mask = 0xff;
        b.minValue = int16_t(minValue);
        b.maxValue = int16_t(maxValue);
        b.maxOnStandard = int16_t(maxValue);
        // Only sliders have a mapping between position and value. For the other kinds the map
        // stays none, and the position functions answer with 0 or the present value.
        b.map = kind == ControlKind::slider ? SliderMap::plain : SliderMap::none;
        b.noteForm = NoteForm::never;
        b.step = 1;
        b.coarseStep = 10;
        b.text = TextForm::number;
        // Wide enough for the longer of the two limits, sign included: -36..36 gives 3 and
        // -128..127 gives 4.
        b.textWidth = uint8_t(std::max(digitsOf(minValue), digitsOf(maxValue)));
        b.applies = Applies::always;
        b.heldByBuzzer = false;
        b.onRule = OnRule::none;
        b.names = nullptr;
        b.nameCount = 0;
        b.meaning = nullptr;
    }
    static constexpr int digitsOf(int v) {
        // Starts at 2 for a negative number to count its sign: -128 starts at 2 and gains two more
        // digits, giving 4; 0 gives 1.
        int n = v < 0 ? 2 : 1;
        for (int m = v < 0 ? -v : v; m >= 10; m /= 10) ++n;
        return n;
    }
    // A two-byte field is read before sign and mask are looked at, so wide() does not combine with
    // isSigned() or mask().
    constexpr Make wide() const { Make m = *this; m.b.bytes = 2; return m; }
    constexpr Make isSigned() const { Make m = *this; m.b.isSigned = true; return m; }
    // Bits outside the mask belong to another control and are kept by storeFieldValue. The mask
    // must be one unbroken run of bits and must not be 0, because its lowest set bit gives the
    // shift.
    constexpr Make mask(uint8_t bits) const { Make m = *this; m.b.mask = bits; return m; }
    constexpr Make map(SliderMap s) const { Make m = *this; m.b.map = s; return m; }
    constexpr Make noteForm(NoteForm f) const { Make m = *this; m.b.noteForm = f; return m; }
    // A lower limit for standard instruments. The constructor sets it equal to maxValue, so only a
    // row that differs has to call this.
    constexpr Make maxOnStandard(int v) const { Make m = *this; m.b.maxOnStandard = int16_t(v); return m; }
    constexpr Make text(TextForm t, int width) const { Make m = *this; m.b.text = t; m.b.textWidth = uint8_t(width); return m; }
    constexpr Make applies(Applies a) const { Make m = *this; m.b.applies = a; return m; }
    constexpr Make heldByBuzzer() const { Make m = *this; m.b.heldByBuzzer = true; return m; }
    constexpr Make on(OnRule r) const { Make m = *this; m.b.onRule = r; return m; }
    // The count is taken from the array itself, so it cannot disagree with the list. Only the
    // pointer is kept, so the list has to live as long as the table.
    template <size_t N>
    constexpr Make names(const char* const (&list)[N]) const {
        Make m = *this;
        // Replaces the text form set earlier in the chain. A toggle starts with the ON/OFF text
        // and prints from its list once names() is applied.
        m.b.text = TextForm::names;
        m.b.textWidth = 0;
        m.b.names = list;
        m.b.nameCount = uint8_t(N);
        return m;
    }
    // Lets a finished chain stand directly as an element of the ControlBinding array.
    constexpr operator ControlBinding() const { return b; }  // NOLINT: the table reads as a list
};

constexpr Make slider(C c, const char* role, const char* step, uint8_t offset, int lo, int hi) {
    return Make(c, role, step, ControlKind::slider, offset, lo, hi);
}
constexpr Make stepper(C c, const char* role, const char* step, uint8_t offset, int lo, int hi) {
    return Make(c, role, step, ControlKind::stepper, offset, lo, hi);
}
// The range 0..1 is nominal: the byte may hold other values, and the rule decides which of them
// count as on.
constexpr Make toggle(C c, const char* role, const char* step, uint8_t offset, OnRule rule) {
    return Make(c, role, step, ControlKind::toggle, offset, 0, 1).on(rule).text(TextForm::onOff, 0);
}
// The lower limit is 0, so `hi` is the last index of the names list: three names go with 2.
constexpr Make choice(C c, const char* role, const char* step, uint8_t offset, int hi) {
    return Make(c, role, step, ControlKind::choice, offset, 0, hi);
}
constexpr Make cycler(C c, const char* role, const char* step, uint8_t offset, int hi) {
    return Make(c, role, step, ControlKind::cycler, offset, 0, hi);
}

// These lists are indexed by the field's value, or by the on state for a toggle. Reordering one
// changes what stored instruments appear to say. Trailing blanks are part of the names, as names()
// sets the text width to 0.
constexpr const char* wayNames[] = {"Down  ", "Up    "};
constexpr const char* offOnNames[] = {"OFF  ", "ON   "};
constexpr const char* nbendModeNames[] = {": Saw       ", ": Saw Off  ", ": Triangle "};
constexpr const char* tbendModeNames[] = {"Saw          ", "Saw Off    ", "Triangle     ", "Invert Saw "};
constexpr const char* add2FreqModeNames[] = {"OFF  ", "Inc  ", "Dec  "};
constexpr const char* targetNames[] = {"S1 / S2 : ON", "S1 /  -- : ON", "--  / S2 : ON"};
constexpr const char* vibWaveNames[] = {"Normal  ", "Invert   "};

// The hexadecimal numbers are byte offsets into the instrument record. Two bytes are shared: 0x0f
// holds Sustain Hold in bit 0 and the slowdown in its upper half, and 0x7e holds the vibrato
// target in the lower half and the arpeggio target in the upper. A new row must go at its
// control's place in the enum.
constexpr std::array<ControlBinding, instrumentControlCount> rows{{
    // ---- general panel ----
    toggle(C::toneOn, "toneOn", "Tone", 0x04, OnRule::bit0),
    toggle(C::toneAfter, "toneAfter", "Tone After", 0x06, OnRule::bit0),
    stepper(C::toneSwitchDelay, "toneSwitchDelay", "Tone Delay", 0x05, 0, 255),
    toggle(C::noiseOn, "noiseOn", "Noise", 0x07, OnRule::bit0),
    toggle(C::noiseAfter, "noiseAfter", "Noise After", 0x09, OnRule::bit0),
    stepper(C::noiseSwitchDelay, "noiseSwitchDelay", "Noise Delay", 0x08, 0, 255),
    toggle(C::buzzerOn, "buzzerOn", "Buzzer", 0x11, OnRule::nonZero).applies(Applies::standard),
    stepper(C::buzzerLength, "buzzerLength", "Buzzer Length", 0x16, 0, 255).applies(Applies::standard),
    stepper(C::waveNumber, "waveNumber", "Wave", 0x14, 0, 15).maxOnStandard(3).text(TextForm::waveChoice, 0),
    toggle(C::keyLock, "keyLock", "Key Lock", 0x02, OnRule::nonZero),
    toggle(C::toneRestart, "toneRestart", "Tone Restart", 0x15, OnRule::nonZero),
    toggle(C::waveRestart, "waveRestart", "Wave Restart", 0x13, OnRule::exactlyOneOnStandard),
    stepper(C::pulseWidth, "pulseWidth", "Pulse Width", 0x79, 0, 56).applies(Applies::synth)
        .text(TextForm::offAtZero, 3),
    stepper(C::pwmSpeed, "pwmSpeed", "PWM Speed", 0x7a, 0, 99).applies(Applies::synth).text(TextForm::offAtZero, 3),
    stepper(C::autoPortRate, "autoPortRate", "Auto Port Rate", 0x7b, 0, 255).text(TextForm::offAtZero, 6),
    slider(C::instVolume, "instVolume", "Instrument Volume", 0x0a, 0, 15).map(SliderMap::inverted).heldByBuzzer(),
    slider(C::transpose, "transpose", "Transpose", 0x01, -36, 36).isSigned().map(SliderMap::transposition)
        .noteForm(NoteForm::keyLock).text(TextForm::transposition, 3),
    slider(C::fineTune, "fineTune", "Fine Tune", 0x03, -128, 127).isSigned().map(SliderMap::centred)
        .text(TextForm::negated, 4),
    slider(C::noiseFreq, "noiseFreq", "Noise Frequency", 0x17, 0, 31).map(SliderMap::inverted),
    slider(C::waveTranspose, "waveTranspose", "Wave Transpose", 0x12, -36, 36).isSigned().map(SliderMap::transposition)
        .noteForm(NoteForm::keyLockNotStandard).text(TextForm::transposition, 3),
    slider(C::waveFineTune, "waveFineTune", "Wave Fine Tune", 0x6e, -128, 127).isSigned().map(SliderMap::centred)
        .text(TextForm::negated, 4).applies(Applies::waveTypes),
    // ---- envelope panel ----
    slider(C::envStart, "envStart", "Start Volume", 0x0b, 0, 255).map(SliderMap::inverted).heldByBuzzer(),
    slider(C::envAttack, "envAttack", "Attack", 0x0c, 0, 40).heldByBuzzer(),
    slider(C::envDecay, "envDecay", "Decay", 0x0d, 0, 40).heldByBuzzer(),
    slider(C::envSustain, "envSustain", "Sustain", 0x0e, 0, 255).map(SliderMap::inverted).heldByBuzzer(),
    slider(C::envRelease, "envRelease", "Release", 0x10, 0, 40).heldByBuzzer(),
    toggle(C::sustainHold, "envFlags", "Sustain Hold", 0x0f, OnRule::bit0).mask(0x01).heldByBuzzer()
        .text(TextForm::none, 0),
    cycler(C::envSlowdown, "envFlags", "Envelope Slowdown", 0x0f, 7).mask(0xf0).heldByBuzzer()
        .text(TextForm::slowdown, 0),
    // ---- amplitude table fields ----
    slider(C::ampDelay, "ampDelay", "Amplitude Delay", 0x41, 0, 255).heldByBuzzer(),
    slider(C::ampTimes, "ampTimes", "Amplitude Times", 0x42, 0, 2000).wide().heldByBuzzer(),
    slider(C::ampSpeed, "ampSpeed", "Amplitude Speed", 0x44, 0, 128).heldByBuzzer(),
    stepper(C::ampS2Delay, "ampS2Delay", "Amplitude S2 Delay", 0x55, 0, 255).heldByBuzzer().text(TextForm::box, 6),
    stepper(C::ampS2Count, "ampS2Count", "Amplitude S2 Times", 0x56, 0, 255).heldByBuzzer().text(TextForm::box, 6),
    stepper(C::ampS2Interval, "ampS2Interval", "Amplitude S2 Speed", 0x57, 0, 255).heldByBuzzer()
        .text(TextForm::box, 6),
    stepper(C::ampS2SpeedAdd, "ampS2SpeedAdd", "Amplitude S2 Rate", 0x58, -128, 127).isSigned().heldByBuzzer()
        .text(TextForm::box, 6),
    // ---- vibrato and arpeggio fields ----
    slider(C::vibDelay, "vibDelay", "Vibrato Delay", 0x29, 0, 255),
    slider(C::vibTimes, "vibTimes", "Vibrato Times", 0x2a, 0, 2000).wide(),
    slider(C::vibSpeed, "vibSpeed", "Vibrato Speed", 0x2c, 0, 128),
    stepper(C::vibS2Delay, "vibS2Delay", "Vibrato S2 Delay", 0x3d, 0, 255),
    stepper(C::vibS2Count, "vibS2Count", "Vibrato S2 Times", 0x3e, 0, 255),
    stepper(C::vibS2Interval, "vibS2Interval", "Vibrato S2 Speed", 0x3f, 0, 255),
    stepper(C::vibS2SpeedAdd, "vibS2SpeedAdd", "Vibrato S2 Rate", 0x40, -128, 127).isSigned(),
    stepper(C::vibS2DepthAdd, "vibS2DepthAdd", "Vibrato S2 Depth", 0x7c, 0, 15),
    cycler(C::vibTarget, "modTargets", "Vibrato Target", 0x7e, 2).mask(0x0f).names(targetNames),
    toggle(C::vibWaveInvert, "vibWaveInvert", "Vibrato Option", 0x7f, OnRule::nonZero).names(vibWaveNames),
    slider(C::arpDelay, "arpDelay", "Arpeggio Delay", 0x1a, 0, 255),
    slider(C::arpTimes, "arpTimes", "Arpeggio Times", 0x18, 0, 2000).wide(),
    slider(C::arpSpeed, "arpSpeed", "Arpeggio Speed", 0x1b, 0, 128),
    stepper(C::arpS2Delay, "arpS2Delay", "Arpeggio S2 Delay", 0x25, 0, 255),
    stepper(C::arpS2Count, "arpS2Count", "Arpeggio S2 Times", 0x26, 0, 255),
    stepper(C::arpS2Interval, "arpS2Interval", "Arpeggio S2 Speed", 0x27, 0, 255),
    stepper(C::arpS2SpeedAdd, "arpS2SpeedAdd", "Arpeggio S2 Rate", 0x28, -128, 127).isSigned(),
    cycler(C::arpTarget, "modTargets", "Arpeggio Target", 0x7e, 2).mask(0xf0).names(targetNames),
    toggle(C::arpBuzzerRestart, "arpBuzzerRestart", "Arpeggio Option", 0x24, OnRule::nonZero).names(offOnNames),
    // ---- noise bend ----
    slider(C::nbendDelay, "nbendDelay", "Noise Bend Delay", 0x59, 0, 255),
    slider(C::nbendTimes, "nbendTimes", "Noise Bend Times", 0x5a, 0, 2000).wide(),
    slider(C::nbendRate, "nbendRate", "Noise Bend Rate", 0x5e, 0, 32),
    slider(C::nbendSpeed, "nbendSpeed", "Noise Bend Speed", 0x5d, 0, 128),
    slider(C::nbendDepth, "nbendDepth", "Noise Bend Depth", 0x5f, 0, 31),
    choice(C::nbendMode, "nbendMode", "Noise Bend Mode", 0x60, 2).names(nbendModeNames),
    choice(C::nbendWay, "nbendWay", "Noise Bend Way", 0x5c, 1).names(wayNames),
    stepper(C::nbendAdd2Freq, "nbendAdd2Freq", "Noise Bend Add2 Freq", 0x61, -128, 127).isSigned(),
    // ---- tone bend ----
    slider(C::tbendDelay, "tbendDelay", "Tone Bend Delay", 0x64, 0, 255),
    slider(C::tbendTimes, "tbendTimes", "Tone Bend Times", 0x62, 0, 2000).wide(),
    slider(C::tbendRate, "tbendRate", "Tone Bend Rate", 0x67, 0, 255),
    slider(C::tbendSpeed, "tbendSpeed", "Tone Bend Speed", 0x66, 0, 128),
    slider(C::tbendDepth, "tbendDepth", "Tone Bend Depth", 0x68, 0, 4095).wide(),
    slider(C::tbendRDelay, "tbendRDelay", "Tone Bend R Delay", 0x6f, 0, 255),
    slider(C::tbendAdd2Freq, "tbendAdd2Freq", "Tone Bend Add2 Freq", 0x6c, 0, 255),
    choice(C::tbendMode, "tbendMode", "Tone Bend Mode", 0x6a, 3).names(tbendModeNames),
    choice(C::tbendWay, "tbendWay", "Tone Bend Way", 0x65, 1).names(wayNames),
    toggle(C::tbendBound, "tbendBound", "Tone Bend Bound", 0x6d, OnRule::exactlyOne).names(offOnNames),
    toggle(C::tbendAmpSync, "tbendAmpSync", "Tone Bend Amp Sync", 0x70, OnRule::nonZero).names(offOnNames),
    choice(C::tbendAdd2FreqMode, "tbendAdd2FreqMode", "Tone Bend Add2freq", 0x6b, 2).names(add2FreqModeNames),
    cycler(C::tbendTarget, "tbendTarget", "Tone Bend Target", 0x7d, 2).names(targetNames),
    stepper(C::tbendRDelayDriftDelay, "tbendRDelayDriftDelay", "Tone Bend R Delay Delay", 0x71, 0, 127),
    stepper(C::tbendRDelayDrift, "tbendRDelayDrift", "Tone Bend R Delay Rate", 0x72, -128, 127).isSigned(),
    stepper(C::tbendDepthDriftDelay, "tbendDepthDriftDelay", "Tone Bend Depth Delay", 0x73, 0, 127),
    stepper(C::tbendDepthDrift, "tbendDepthDrift", "Tone Bend Depth Rate", 0x74, -128, 127).isSigned(),
    stepper(C::tbendRateDriftDelay, "tbendRateDriftDelay", "Tone Bend Rate Delay", 0x75, 0, 127),
    stepper(C::tbendRateDrift, "tbendRateDrift", "Tone Bend Rate Rate", 0x76, -128, 127).isSigned(),
    stepper(C::tbendAdd2FreqDriftDelay, "tbendAdd2FreqDriftDelay", "Tone Bend Add2freq Delay", 0x77, 0, 127),
    stepper(C::tbendAdd2FreqDrift, "tbendAdd2FreqDrift", "Tone Bend Add2freq Rate", 0x78, -128, 127).isSigned(),
}};

// What each control does to the sound, in a few words: the status line's
// text when the pointer rests on the control.
struct Meaning {
    // Says which row the text belongs to, so the order of the list below does not matter.
    C control;
    const char* text;
};
constexpr Meaning meanings[] = {
    {C::toneOn, "tone generator on at the note's start"},
    {C::toneAfter, "tone on or off once the tone delay has passed"},
    {C::toneSwitchDelay, "frames after the note's start until the tone takes its second state"},
    {C::noiseOn, "noise on at the note's start"},
    {C::noiseAfter, "noise on or off once the noise delay has passed"},
    {C::noiseSwitchDelay, "frames after the note's start until the noise takes its second state"},
    {C::buzzerOn, "volume from the chip's hardware envelope (the buzzer); the volume envelope is not run"},
    {C::buzzerLength, "frames the buzzer sounds after a note, plus one; 0 = until the next note"},
    {C::waveNumber, "buzzer wave shape, or the synth wave slot the instrument plays"},
    {C::keyLock, "every note plays the transposition's fixed note"},
    {C::toneRestart, "restart the tone's square wave at every note"},
    {C::waveRestart, "restart the buzzer, the wave position and the pulse-width sweep at every note"},
    {C::pulseWidth, "OFF = the synth wave slot; n = a pulse wave of width n - 1"},
    {C::pwmSpeed, "ticks per pulse-width step; OFF = a fixed width"},
    {C::autoPortRate, "every new note glides from the previous one at this speed; OFF = no glide"},
    {C::instVolume, "the instrument's volume, 0 (silent) .. 15 (full)"},
    {C::transpose, "semitones added to the note (with Key Lock: the note played)"},
    {C::fineTune, "tone pitch raised in 1/21 semitone steps"},
    {C::noiseFreq, "noise period at the note's start, 0 (highest) .. 31 (lowest)"},
    {C::waveTranspose, "semitones added to the note for the buzzer or wave pitch"},
    {C::waveFineTune, "wave pitch raised in 1/21 semitone steps"},
    {C::envStart, "envelope level at the note's start, 0..255"},
    {C::envAttack, "envelope rise per step is Attack + 1"},
    {C::envDecay, "envelope fall per step towards the sustain level is Decay + 1"},
    {C::envSustain, "level at which the decay ends, 0..255"},
    {C::envRelease, "fall per step after a release (Rel) is Release + 1"},
    {C::sustainHold, "the envelope stays at the sustain level until a release"},
    {C::envSlowdown, "the envelope steps every n frames (Ex1 = every frame)"},
    {C::ampDelay, "ticks before the amplitude table starts"},
    {C::ampTimes, "passes through the amplitude table; 0 = the table is not played"},
    {C::ampSpeed, "ticks per amplitude step, minus one"},
    {C::ampS2Delay, "table passes before the amplitude speed starts to change"},
    {C::ampS2Count, "number of amplitude speed changes"},
    {C::ampS2Interval, "table passes between amplitude speed changes, minus one"},
    {C::ampS2SpeedAdd, "added to the amplitude speed at each change"},
    {C::vibDelay, "ticks before the vibrato starts"},
    {C::vibTimes, "passes through the vibrato table; 0 = no vibrato"},
    {C::vibSpeed, "ticks per vibrato step, minus one"},
    {C::vibS2Delay, "table passes before the vibrato starts to change"},
    {C::vibS2Count, "number of vibrato changes"},
    {C::vibS2Interval, "table passes between vibrato changes, minus one"},
    {C::vibS2SpeedAdd, "added to the vibrato speed at each change"},
    {C::vibS2DepthAdd, "added to the vibrato depth at each change (at most 15)"},
    {C::vibTarget, "the vibrato bends the tone (S1), the wave or buzzer (S2), or both"},
    {C::vibWaveInvert, "Invert = the vibrato bends the wave pitch the other way"},
    {C::arpDelay, "ticks before the arpeggio starts"},
    {C::arpTimes, "passes through the arpeggio table; 0 = no arpeggio (also for effect A)"},
    {C::arpSpeed, "ticks per arpeggio step, minus one"},
    {C::arpS2Delay, "table passes before the arpeggio speed starts to change"},
    {C::arpS2Count, "number of arpeggio speed changes"},
    {C::arpS2Interval, "table passes between arpeggio speed changes, minus one"},
    {C::arpS2SpeedAdd, "added to the arpeggio speed at each change"},
    {C::arpTarget, "the arpeggio moves the tone (S1), the wave or buzzer (S2), or both"},
    {C::arpBuzzerRestart, "restart the buzzer's decay at every arpeggio step"},
    {C::nbendDelay, "ticks before the noise bend starts"},
    {C::nbendTimes, "noise bend cycles; 0 = no noise bend"},
    {C::nbendRate, "noise period change per step"},
    {C::nbendSpeed, "ticks per noise bend step, minus one"},
    {C::nbendDepth, "change in the noise period that ends a cycle"},
    {C::nbendMode, "shape of a noise bend cycle"},
    {C::nbendWay, "Down = the noise period rises, Up = it falls"},
    {C::nbendAdd2Freq, "added to the noise period at each new cycle"},
    {C::tbendDelay, "ticks before the tone bend starts"},
    {C::tbendTimes, "tone bend cycles; 0 = no tone bend"},
    {C::tbendRate, "tone period change per step"},
    {C::tbendSpeed, "ticks per tone bend step, minus one"},
    {C::tbendDepth, "length of a cycle in tone period units"},
    {C::tbendRDelay, "ticks of pause between cycles"},
    {C::tbendAdd2Freq, "period offset added or taken at each new cycle"},
    {C::tbendMode, "shape of a tone bend cycle"},
    {C::tbendWay, "Down = the period rises (the pitch falls), Up = the pitch rises"},
    {C::tbendBound, "ON = the bent period stops at its limits instead of wrapping"},
    {C::tbendAmpSync, "restart the amplitude table with every tone bend cycle"},
    {C::tbendAdd2FreqMode, "whether Add2Freq raises (Inc) or lowers (Dec) the period each cycle"},
    {C::tbendTarget, "the tone bend bends the tone (S1), the wave or buzzer (S2), or both"},
    {C::tbendRDelayDriftDelay, "cycles before the R delay starts to drift"},
    {C::tbendRDelayDrift, "added to the R delay every cycle"},
    {C::tbendDepthDriftDelay, "cycles before the depth starts to drift"},
    {C::tbendDepthDrift, "added to the depth every cycle"},
    {C::tbendRateDriftDelay, "cycles before the rate starts to drift"},
    {C::tbendRateDrift, "added to the rate every cycle"},
    {C::tbendAdd2FreqDriftDelay, "cycles before Add2freq starts to drift"},
    {C::tbendAdd2FreqDrift, "added to Add2freq every cycle"},
};

using BindingTable = std::array<ControlBinding, instrumentControlCount>;
// Works on its own copy, so `rows` keeps its null meanings and the completed table is a separate
// constant. A control listed twice would keep the later text.
constexpr BindingTable withMeanings(BindingTable t) {
    for (const Meaning& m : meanings) t[size_t(m.control)].meaning = m.text;
    return t;
}
// The table that the public functions hand out and that the checks below examine.
constexpr BindingTable table = withMeanings(rows);

// bindingOf indexes by enum number without searching, so one row out of place would silently make
// a control edit another one's byte.
constexpr bool tableInOrder() {
    for (int i = 0; i < instrumentControlCount; ++i)
        if (int(table[size_t(i)].control) != i) return false;
    return true;
}
static_assert(tableInOrder(), "the binding table lists the controls in their enum order");

// An empty name fails just as a null one does.
constexpr bool everyStepNamed() {
    for (const ControlBinding& b : table)
        if (b.stepName == nullptr || b.stepName[0] == '\0') return false;
    return true;
}
static_assert(everyStepNamed(), "every control names its undo step");

// A control left out of `meanings` still has the null pointer set by Make and is caught here.
constexpr bool everyMeaningGiven() {
    for (const ControlBinding& b : table)
        if (b.meaning == nullptr || b.meaning[0] == '\0') return false;
    return true;
}
static_assert(everyMeaningGiven(), "every control says what it does");
// Together with the check above this also rules out duplicates: with equal counts, a control
// listed twice would leave another without a text.
static_assert(std::size(meanings) == size_t(instrumentControlCount), "one meaning for each control");

// Distance of the mask's lowest set bit from bit 0: 0xf0 gives 4, while 0x01, 0x0f and 0xff give
// 0.
int shiftOf(uint8_t mask) { return std::countr_zero(unsigned(mask)); }

bool isStandard(const InstrumentRecord& r) { return r.instType == instTypeStandard; }

}  // namespace

// The table is a constant of the program, so references to it and its rows stay valid throughout.
const std::array<ControlBinding, instrumentControlCount>& instrumentBindings() { return table; }
// Unchecked: the control must be a real one, not a count or a number cast from elsewhere.
const ControlBinding& bindingOf(InstrumentControl control) { return table[size_t(control)]; }

int fieldValue(const InstrumentRecord& r, const ControlBinding& b) {
    const uint8_t* p = r.bytes() + b.offset;
    // Low byte first: 0xd0 followed by 0x07 reads as 208 + 7 * 256 = 2000.
    if (b.bytes == 2) return p[0] | (p[1] << 8);
    // A signed field takes the whole byte and ignores the mask: 0xdc reads as -36.
    if (b.isSigned) return int8_t(p[0]);
    // Shifted down so that the value starts at 0 whichever bits it uses: 0x31 under mask 0xf0
    // gives 3.
    return (p[0] & b.mask) >> shiftOf(b.mask);
}

// Stores without looking at the range and cuts off excess bits, so a value from outside should go
// through heldToRange first.
void storeFieldValue(InstrumentRecord& r, const ControlBinding& b, int value) {
    uint8_t* p = r.bytes() + b.offset;
    if (b.bytes == 2) {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        return;
    }
    const int shift = shiftOf(b.mask);
    // Clears the field's own bits and puts the new ones in, leaving the neighbours: storing 5
    // under mask 0xf0 turns 0x31 into 0x51. A negative value works through its low bits, so -36 is
    // stored as 0xdc.
    p[0] = uint8_t((p[0] & ~b.mask) | ((unsigned(value) << shift) & b.mask));
}

// Tells whether the field now holds a note number instead of a semitone offset. The same byte is
// then read, limited and printed differently, so everything that handles a transposition has to
// ask this first.
bool noteFormActive(const InstrumentRecord& r, const ControlBinding& b) {
    switch (b.noteForm) {
    case NoteForm::keyLock: return r.keyLock != 0;
    // On a standard instrument the wave transposition stays an offset even with the key locked.
    case NoteForm::keyLockNotStandard: return r.keyLock != 0 && !isStandard(r);
    case NoteForm::never: break;
    }
    return false;
}

ValueRange valueRange(const InstrumentRecord& r, const ControlBinding& b) {
    // Notes run from 1 to 97, which replaces the row's own limits of -36..36 while the note form
    // is active.
    if (b.map == SliderMap::transposition && noteFormActive(r, b)) return {1, 97};
    // The two upper limits differ only for the wave number: 3 on a standard instrument, 15 on the
    // others.
    return {b.minValue, isStandard(r) ? b.maxOnStandard : b.maxValue};
}

// Positions run from 0 to this number. It must agree with positionOf and valueAtPosition for each
// map, or the ends of the slider cannot be reached.
int sliderMaximum(const InstrumentRecord& r, const ControlBinding& b) {
    switch (b.map) {
    case SliderMap::plain:
    // Using maxValue alone works because the rows with these two maps have 0 as their smallest
    // value.
    case SliderMap::inverted: return b.maxValue;
    // The values -128..127 make 256 positions, 0 to 255.
    case SliderMap::centred: return 255;
    // Notes 1..97 span 96 steps and offsets -36..36 span 72.
    case SliderMap::transposition: return noteFormActive(r, b) ? 96 : 72;
    case SliderMap::none: break;
    }
    return 0;
}

namespace {
// Position -> value and back, without holding either to its range.
int positionOf(const InstrumentRecord& r, const ControlBinding& b, int value) {
    switch (b.map) {
    case SliderMap::plain: return value;
    // The largest value sits at position 0: volume 15 gives 0 and volume 0 gives 15.
    case SliderMap::inverted: return b.maxValue - value;
    // Moves -128..127 up to 0..255, so an unchanged pitch of 0 sits at 128.
    case SliderMap::centred: return value + 128;
    case SliderMap::transposition:
        // fieldValue returns this byte signed, so the mask undoes the sign before the note is
        // used. Note 97 lies at position 0 and note 1 at 96.
        if (noteFormActive(r, b)) return 97 - (value & 0xff);  // notes are stored unsigned
        // The highest offset is at the top: 36 gives 0, 0 gives 36 and -36 gives 72.
        return 36 - value;
    case SliderMap::none: break;
    }
    return 0;
}
}  // namespace

int sliderPosition(const InstrumentRecord& r, const ControlBinding& b) {
    // A stored byte may lie outside the control's range. It is then shown at the nearer end
    // without being changed: volume 20 gives 15 - 20 = -5, held to 0.
    return std::clamp(positionOf(r, b, fieldValue(r, b)), 0, sliderMaximum(r, b));
}

int valueAtPosition(const InstrumentRecord& r, const ControlBinding& b, int position) {
    // Holding the position first keeps the result inside the range of the map, so the formulas
    // below need no test of their own.
    const int p = std::clamp(position, 0, sliderMaximum(r, b));
    switch (b.map) {
    case SliderMap::plain: return p;
    case SliderMap::inverted: return b.maxValue - p;
    case SliderMap::centred: return p - 128;
    // The inverse of positionOf: position 10 means note 87 in the note form and offset 26
    // otherwise.
    case SliderMap::transposition: return noteFormActive(r, b) ? 97 - p : 36 - p;
    case SliderMap::none: break;
    }
    // Without a map the present value is returned, so a position cannot change such a control.
    return fieldValue(r, b);
}

// Only the sign of `direction` counts, and 0 yields nothing. An empty result means that the value
// is already at or past the limit on that side.
std::optional<int> steppedValue(const InstrumentRecord& r, const ControlBinding& b, int direction, bool coarse) {
    const ValueRange range = valueRange(r, b);
    const int v = fieldValue(r, b);
    const int amount = coarse ? b.coarseStep : b.step;
    if (direction > 0) {
        if (v >= range.maxValue) return std::nullopt;
        // A step that would pass the limit stops on it: a coarse step of 10 from 250 in 0..255
        // gives 255.
        return std::min(v + amount, range.maxValue);
    }
    if (direction < 0) {
        if (v <= range.minValue) return std::nullopt;
        return std::max(v - amount, range.minValue);
    }
    return std::nullopt;
}

int pageStepOf(int minValue, int maxValue) { return std::max(1, (maxValue - minValue) / 10); }

namespace {
// The value `delta` units on, or nothing at or beyond the limit in its direction.
std::optional<int> movedValue(const ValueRange& range, int v, int delta) {
    // Same limits as in steppedValue, but with the distance carried in the sign of `delta`, so a
    // caller can multiply by a slope.
    if (delta > 0) {
        if (v >= range.maxValue) return std::nullopt;
        return std::min(v + delta, range.maxValue);
    }
    if (delta < 0) {
        if (v <= range.minValue) return std::nullopt;
        return std::max(v + delta, range.minValue);
    }
    return std::nullopt;
}

// How the value moves with the position: the inverted maps and the
// transpositions put the largest value at the top.
int slopeOf(const ControlBinding& b) {
    // The centred map counts as rising because this concerns the stored value. The text of such a
    // control shows that value negated, so the number on display falls as the position grows.
    return b.map == SliderMap::inverted || b.map == SliderMap::transposition ? -1 : 1;
}
}  // namespace

std::optional<int> keyedValue(const InstrumentRecord& r, const ControlBinding& b, ControlKey key) {
    // Toggles, choices and cyclers have no value that keys could step through here.
    if (!takesTypedValue(b)) return std::nullopt;
    const ValueRange range = valueRange(r, b);
    const int v = fieldValue(r, b);
    const int page = pageStepOf(range.minValue, range.maxValue);
    std::optional<int> next;
    if (b.kind == ControlKind::slider) {
        // On a slider the keys speak of the position, and the slope turns that into a change of
        // value. Up on the inverted volume slider has slope -1, so the value moves by +1 and the
        // volume rises.
        const int slope = slopeOf(b);
        switch (key) {
        case ControlKey::up:
        case ControlKey::left: next = movedValue(range, v, -slope); break;
        case ControlKey::down:
        case ControlKey::right: next = movedValue(range, v, slope); break;
        // The page comes from the range in force: a transposition moves by 72 / 10 = 7 as an
        // offset and by 96 / 10 = 9 as a note.
        case ControlKey::pageUp: next = movedValue(range, v, -slope * page); break;
        case ControlKey::pageDown: next = movedValue(range, v, slope * page); break;
        // Position 0 is the top of the slider, which is the largest value on an inverted map and
        // the smallest on a plain one.
        case ControlKey::home: next = valueAtPosition(r, b, 0); break;
        case ControlKey::end: next = valueAtPosition(r, b, sliderMaximum(r, b)); break;
        }
    } else {
        // On a stepper the keys speak of the value itself. Right therefore goes with up here,
        // while on a slider it goes with down.
        switch (key) {
        case ControlKey::up:
        case ControlKey::right: next = movedValue(range, v, 1); break;
        case ControlKey::down:
        case ControlKey::left: next = movedValue(range, v, -1); break;
        case ControlKey::pageUp: next = movedValue(range, v, page); break;
        case ControlKey::pageDown: next = movedValue(range, v, -page); break;
        case ControlKey::home: next = range.minValue; break;
        case ControlKey::end: next = range.maxValue; break;
        }
    }
    // Home and End can land on the value already held. Dropping that case makes an empty result
    // mean "no change" for every key.
    if (next && *next == v) return std::nullopt;
    return next;
}

// The same keys for a plain position that has no instrument field behind it. Up and left go
// towards the minimum.
int keyedPosition(int position, int minimum, int maximum, ControlKey key) {
    const int page = pageStepOf(minimum, maximum);
    int p = position;
    switch (key) {
    case ControlKey::up:
    case ControlKey::left: p -= 1; break;
    case ControlKey::down:
    case ControlKey::right: p += 1; break;
    case ControlKey::pageUp: p -= page; break;
    case ControlKey::pageDown: p += page; break;
    case ControlKey::home: p = minimum; break;
    case ControlKey::end: p = maximum; break;
    }
    // Gives a position in any case, unlike keyedValue, and returns the old one at an end.
    // `minimum` must not exceed `maximum`. From 3 in 0..40 the page is 4, so page up gives -1,
    // held to 0.
    return std::clamp(p, minimum, maximum);
}

// The distance is measured from the anchor and not from the last position, so slow movement does
// not lose its remainders, and returning the pointer to its start returns the anchor value. Were
// fineDragPixels 4, then 7 pixels would give 1 unit and -7 would give -1.
int fineDragPosition(int anchor, int pixels, int minimum, int maximum) {
    // Whole units only, the same way both ways from the anchor.
    const int units = pixels >= 0 ? pixels / fineDragPixels : -(-pixels / fineDragPixels);
    return std::clamp(anchor + units, minimum, maximum);
}

// The one test for controls with a free number; keyedValue and parsedValue both rely on it.
bool takesTypedValue(const ControlBinding& b) {
    return b.kind == ControlKind::slider || b.kind == ControlKind::stepper;
}

// Uses the limits for this record as it is now: wave number 9 becomes 3 on a standard instrument
// and stays 9 on a synth one.
int heldToRange(const InstrumentRecord& r, const ControlBinding& b, int value) {
    const ValueRange range = valueRange(r, b);
    return std::clamp(value, range.minValue, range.maxValue);
}

namespace {
// Removes blanks and tabs only. The result still points into the caller's characters, so it must
// not outlive them.
std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// A decimal number with an optional sign; nothing for anything else (or
// more digits than any field has).
std::optional<int> parsedNumber(std::string_view t) {
    t = trimmed(t);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
        // Blanks between sign and digits are accepted, so "- 12" gives -12. A sign with nothing
        // after it leaves an empty text and is refused below.
        t = trimmed(t);
    }
    // Six digits at most keep the sum at 999999 or less, so the multiplication below cannot
    // overflow. Leading zeros count as digits too.
    if (t.empty() || t.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : t) {
        // One wrong character refuses the whole text; "12a" is not read as 12.
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// Changes plain ASCII letters only and does not depend on the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

// Reads "C4", "C-4" and "C#4" in either case. The result may lie above the highest note a field
// takes ("B-9" gives 120), so the range is left for the caller to apply.
std::optional<int> parsedNoteName(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.size() < 2 || t.size() > 3) return std::nullopt;
    // Indexed from A but counted in semitones above C, because the octave number changes at C.
    static constexpr int semitoneOf[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    const char letter = upper(t[0]);
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = semitoneOf[letter - 'A'];
    size_t i = 1;
    // With three characters the middle one must be '#' or '-', and the octave digit moves on to
    // index 2.
    if (t.size() == 3) {
        if (t[1] == '#') {
            // There is no E# nor B# among the names.
            if (letter == 'E' || letter == 'B') return std::nullopt;
            ++semitone;
        } else if (t[1] != '-') {
            return std::nullopt;
        }
        i = 2;
    }
    const char octave = t[i];
    if (octave < '0' || octave > '9') return std::nullopt;
    // Notes count from 1, so C-0 is 1. A#4 gives 4 * 12 + 10 + 1 = 59, and C-8 gives 97, the top
    // of the note range.
    return (octave - '0') * 12 + semitone + 1;
}

// The counterpart of valueText: it accepts the text that function writes for a number, along with
// simpler forms. The result is not held to the range, so 300 comes back as 300 even where 255 is
// the limit.
std::optional<int> parsedValue(const InstrumentRecord& r, const ControlBinding& b, std::string_view text) {
    if (!takesTypedValue(b)) return std::nullopt;
    std::string_view t = trimmed(text);
    switch (b.text) {
    case TextForm::negated: {
        const std::optional<int> v = parsedNumber(t);
        if (!v) return std::nullopt;
        // The display shows the stored value with its sign turned, so typing 5 has to store -5.
        return -*v;
    }
    case TextForm::offAtZero:
        // OFF is accepted in any case and means 0; typing the digit 0 does the same through the
        // number.
        if (t.size() == 3 && upper(t[0]) == 'O' && upper(t[1]) == 'F' && upper(t[2]) == 'F') return 0;
        return parsedNumber(t);
    case TextForm::transposition:
        // The note name is tried first. A bare number such as "60" does not start with a letter,
        // so it falls through and is taken as the note number.
        if (noteFormActive(r, b)) {
            if (const std::optional<int> note = parsedNoteName(t)) return note;
        }
        return parsedNumber(t);
    case TextForm::box:
        // " : 5" and " :-5" as the box writes them, or the bare number.
        if (!t.empty() && t.front() == ':') t.remove_prefix(1);
        return parsedNumber(t);
    case TextForm::waveChoice: {
        // The number after the caption, or the bare number.
        const size_t colon = t.rfind(':');
        // The last colon separates caption and number: "Synth Wave Nr : 7" gives 7.
        return parsedNumber(colon == std::string_view::npos ? t : t.substr(colon + 1));
    }
    default: return parsedNumber(t);
    }
}

// The rules part ways for bytes other than 0 and 1. A byte of 2 is on for nonZero, off for
// exactlyOne and for bit0, and for exactlyOneOnStandard it is off on a standard instrument and on
// elsewhere.
bool toggleIsOn(const InstrumentRecord& r, const ControlBinding& b) {
    const uint8_t byte = r.bytes()[b.offset];
    switch (b.onRule) {
    case OnRule::nonZero: return byte != 0;
    case OnRule::exactlyOne: return byte == 1;
    case OnRule::bit0: return (byte & 1) != 0;
    case OnRule::exactlyOneOnStandard: return isStandard(r) ? byte == 1 : byte != 0;
    case OnRule::none: break;
    }
    return false;
}

// Returns the whole new byte and leaves the record as it is, so the caller stores it at the
// binding's offset without shifting or masking.
uint8_t toggledByte(const InstrumentRecord& r, const ControlBinding& b) {
    const uint8_t byte = r.bytes()[b.offset];
    // Flips the one bit and keeps the rest. Sustain Hold shares its byte with the envelope
    // slowdown, so 0x30 must become 0x31; writing a plain 1 would reset the slowdown.
    if (b.onRule == OnRule::bit0) return uint8_t(byte ^ 1);
    // Other values are replaced by a plain 0 or 1: under exactlyOne a byte of 2 reads as off and
    // becomes 1.
    return toggleIsOn(r, b) ? 0 : 1;
}

uint8_t cycledByte(const InstrumentRecord& r, const ControlBinding& b) {
    const uint8_t byte = r.bytes()[b.offset];
    // Adds one to the upper half and keeps the lower half, where Sustain Hold lives. Clearing the
    // top bit makes the eight settings wrap round: 0x71 becomes 0x81 and then 0x01.
    if (b.control == InstrumentControl::envSlowdown) return uint8_t((byte + 16) & 0x7f);
    const int v = fieldValue(r, b);
    // A value at or above the last choice goes to 0, so a stored number outside the list finds its
    // way back at the next step.
    const int next = v >= b.maxValue ? 0 : v + 1;
    // The new value is placed in a copy so that the other half of a shared byte comes along: with
    // both targets in 0x21, stepping the arpeggio target from 2 gives 0x01. The record itself is
    // not changed.
    InstrumentRecord copy = r;
    storeFieldValue(copy, b, next);
    return copy.bytes()[b.offset];
}

// Depends on the instrument type alone. The binding's heldByBuzzer mark is not looked at, so a
// caller interested in that must test it separately.
bool controlApplies(const InstrumentRecord& r, const ControlBinding& b) {
    switch (b.applies) {
    case Applies::always: return true;
    case Applies::standard: return isStandard(r);
    case Applies::synth: return r.instType == instTypeSynth;
    case Applies::waveTypes: return !isStandard(r);
    }
    return true;
}

// Prints the stored value without correcting it, so a number outside the range shows as it is, or
// as "?" where a name would be needed.
ValueText valueText(const InstrumentRecord& r, const ControlBinding& b) {
    ValueText t;
    const int v = fieldValue(r, b);
    switch (b.text) {
    case TextForm::number: t.appendNumber(v); break;
    case TextForm::negated: t.appendNumber(-v); break;
    case TextForm::offAtZero:
        if (v == 0)
            t.append("OFF");
        else
            t.appendNumber(v);
        break;
    // In the note form the byte goes to noteName unsigned; otherwise it prints as a signed number
    // of semitones.
    case TextForm::transposition:
        if (noteFormActive(r, b))
            t.append(noteName(uint8_t(v)));
        else
            t.appendNumber(v);
        break;
    case TextForm::waveChoice:
        // A standard instrument has four named waves, so a larger stored number shows "?" and does
        // not read past the names.
        if (isStandard(r))
            t.append(v < 4 ? buzzerWaveNames[v] : "?");
        else
            t.append(r.instType == instTypeSynth ? "Synth Wave Nr : " : "Samples Nr : ").appendNumber(v);
        break;
    case TextForm::onOff: t.append(toggleIsOn(r, b) ? ": ON  " : ": OFF"); break;
    // The stored value counts from 0 and the display from 1: 0 shows as Ex1 and 7 as Ex8.
    case TextForm::slowdown: t.append("Ex").appendNumber(v + 1); break;
    case TextForm::names: {
        // A toggle is looked up by its on state, not by its byte, so a byte of 5 under the nonZero
        // rule takes the second name.
        const int index = b.kind == ControlKind::toggle ? int(toggleIsOn(r, b)) : v;
        // Half a byte can hold up to 15 while a target list has three names, so the index is
        // tested before the list is read.
        t.append(index >= 0 && index < b.nameCount ? b.names[index] : "?");
        break;
    }
    case TextForm::box:
        // The minus sign takes the place of the blank after the colon, so " :-5" and " : 5" are
        // equally long. parsedValue reads both forms back.
        if (v < 0)
            t.append(" :-").appendNumber(-v);
        else
            t.append(" : ").appendNumber(v);
        break;
    case TextForm::none: break;
    }
    // Fills the text up to the row's width, so a row with a width set keeps its length as the
    // digits change.
    return t.padTo(b.textWidth);
}

// Each tag is six characters long, so the text after it stays in line whatever the type. On a
// synth instrument pulse width 0 means a stored wave; any other width is a pulse wave, fixed when
// the sweep speed is 0 and swept otherwise. An unknown type gets a question mark.
FixedText<8> instrumentTypeTag(const InstrumentRecord& r) {
    switch (r.instType) {
    case instTypeStandard: return FixedText<8>(buzzerIsOn(r) ? " :Buz " : " :Std ");
    case instTypeSynth:
        if (r.pulseWidth == 0) return FixedText<8>(" :Syn ");
        return FixedText<8>(r.pwmSpeed == 0 ? " :PW  " : " :PWM ");
    case instTypeSample: return FixedText<8>(" :Sam ");
    default: return FixedText<8>(" :?   ");
    }
}

}  // namespace ym
