// The binding table and its engine: offsets, steps and limits, slider
// mappings, toggles on odd bytes, value texts, the undo steps' names.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "editing/instrument_rig.h"

namespace ym {
namespace {

using C = InstrumentControl;

// Checks the table that ties instrument editor controls to fields of InstrumentRecord, and the
// code that edits and displays through it. Most tests put a prepared record into an InstrumentRig,
// press a control through rig.ie, then read the live record back and compare bytes, texts or undo
// state. Tests of display alone pass a record straight to controlLook. Records start zeroed, which
// makes them standard instruments until instType is set. Several cases store values that the
// controls themselves cannot reach, because a loaded file may hold them.
TEST(InstrumentBindings, EveryBindingEditsTheFieldItNames) {
// The macro turns the field name into the map key and takes the offset from the struct itself, so
// the two cannot drift apart. A binding's role must be spelled exactly like the field; a new
// binding on a field not listed here fails the count check below.
#define YM_FIELD(f) {#f, offsetof(InstrumentRecord, f)}
    const std::map<std::string, size_t> offsets{
        YM_FIELD(instType), YM_FIELD(transpose), YM_FIELD(keyLock), YM_FIELD(fineTune), YM_FIELD(toneOn),
        YM_FIELD(toneSwitchDelay), YM_FIELD(toneAfter), YM_FIELD(noiseOn), YM_FIELD(noiseSwitchDelay),
        YM_FIELD(noiseAfter), YM_FIELD(instVolume), YM_FIELD(envStart), YM_FIELD(envAttack), YM_FIELD(envDecay),
        YM_FIELD(envSustain), YM_FIELD(envFlags), YM_FIELD(envRelease), YM_FIELD(buzzerOn), YM_FIELD(waveTranspose),
        YM_FIELD(waveRestart), YM_FIELD(waveNumber), YM_FIELD(toneRestart), YM_FIELD(buzzerLength),
        YM_FIELD(noiseFreq), YM_FIELD(arpTimes), YM_FIELD(arpDelay), YM_FIELD(arpSpeed), YM_FIELD(arpBuzzerRestart),
        YM_FIELD(arpS2Delay), YM_FIELD(arpS2Count), YM_FIELD(arpS2Interval), YM_FIELD(arpS2SpeedAdd),
        YM_FIELD(vibDelay), YM_FIELD(vibTimes), YM_FIELD(vibSpeed), YM_FIELD(vibS2Delay), YM_FIELD(vibS2Count),
        YM_FIELD(vibS2Interval), YM_FIELD(vibS2SpeedAdd), YM_FIELD(ampDelay), YM_FIELD(ampTimes), YM_FIELD(ampSpeed),
        YM_FIELD(ampS2Delay), YM_FIELD(ampS2Count), YM_FIELD(ampS2Interval), YM_FIELD(ampS2SpeedAdd),
        YM_FIELD(nbendDelay), YM_FIELD(nbendTimes), YM_FIELD(nbendWay), YM_FIELD(nbendSpeed), YM_FIELD(nbendRate),
        YM_FIELD(nbendDepth), YM_FIELD(nbendMode), YM_FIELD(nbendAdd2Freq), YM_FIELD(tbendTimes),
        YM_FIELD(tbendDelay), YM_FIELD(tbendWay), YM_FIELD(tbendSpeed), YM_FIELD(tbendRate), YM_FIELD(tbendDepth),
        YM_FIELD(tbendMode), YM_FIELD(tbendAdd2FreqMode), YM_FIELD(tbendAdd2Freq), YM_FIELD(tbendBound),
        YM_FIELD(waveFineTune), YM_FIELD(tbendRDelay), YM_FIELD(tbendAmpSync), YM_FIELD(tbendRDelayDriftDelay),
        YM_FIELD(tbendRDelayDrift), YM_FIELD(tbendDepthDriftDelay), YM_FIELD(tbendDepthDrift),
        YM_FIELD(tbendRateDriftDelay), YM_FIELD(tbendRateDrift), YM_FIELD(tbendAdd2FreqDriftDelay),
        YM_FIELD(tbendAdd2FreqDrift), YM_FIELD(pulseWidth), YM_FIELD(pwmSpeed), YM_FIELD(autoPortRate),
        YM_FIELD(vibS2DepthAdd), YM_FIELD(tbendTarget), YM_FIELD(modTargets), YM_FIELD(vibWaveInvert),
    };
#undef YM_FIELD
    // The fields that take two bytes. Any role not in this set must be bound as one byte, so a
    // field that is widened has to be added here too.
    const std::set<std::string> sixteenBit{"arpTimes", "vibTimes", "ampTimes", "nbendTimes", "tbendTimes",
                                           "tbendDepth"};
    // Offset and mask together form the key. Controls that share a byte, such as the hold and the
    // slowdown in envFlags, pass because their masks differ, while a second binding with the same
    // offset and mask fails the insert.
    std::set<std::pair<size_t, int>> places;
    for (const ControlBinding& b : instrumentBindings()) {
        SCOPED_TRACE(b.role);
        ASSERT_EQ(offsets.count(b.role), 1u);
        EXPECT_EQ(b.offset, offsets.at(b.role));
        EXPECT_EQ(b.bytes, sixteenBit.count(b.role) ? 2 : 1);
        EXPECT_LE(b.minValue, b.maxValue);
        EXPECT_LE(b.maxOnStandard, b.maxValue);
        // Two controls share a byte only through different bits.
        EXPECT_TRUE(places.insert({b.offset, b.mask}).second);
        // Some table columns matter for one kind of control alone: a slider needs a mapping from
        // position to value, a toggle a rule for what counts as on, and a text made of names at
        // least one name. An entry that leaves its column at the default is caught here.
        if (b.kind == ControlKind::slider) {
            EXPECT_NE(b.map, SliderMap::none);
        }
        if (b.kind == ControlKind::toggle) {
            EXPECT_NE(b.onRule, OnRule::none);
        }
        if (b.text == TextForm::names) {
            EXPECT_GT(b.nameCount, 0);
        }
    }
}

// Each control's press keeps one undo step under the control's own name, so
// the Edit menu tells every one of them apart.
TEST(InstrumentBindings, EveryControlKeepsOneStepUnderItsOwnName) {
    std::set<std::string> names;
    for (const ControlBinding& b : instrumentBindings()) {
        SCOPED_TRACE(b.role);
        InstrumentRig rig;
        InstrumentRecord r{};
        // The type has to suit the control, or the press would change nothing: pulse width, for
        // example, does not step on a standard instrument. Controls not limited to standard
        // instruments are tried on a synth one.
        r.instType = b.applies == Applies::standard ? instTypeStandard : instTypeSynth;
        rig.setLive(r);
        InstrumentEditorChanges changes = 0;
        switch (b.kind) {
        // The slider is sent away from where the zeroed field puts it. Volume 0 sits at position
        // 15, so it goes to 0 and stores 15; attack 0 sits at position 0, so it goes to 255, which
        // is past its end and stores 40.
        case ControlKind::slider: changes = rig.ie.setSlider(b.control, sliderPosition(r, b) == 0 ? 255 : 0); break;
        case ControlKind::stepper: changes = rig.ie.step(b.control, +1, false); break;
        case ControlKind::toggle: changes = rig.ie.toggle(b.control); break;
        // The zeroed record holds choice 0, so choosing 1 is a real change and leaves an undo
        // step.
        case ControlKind::choice: changes = rig.ie.choose(b.control, 1); break;
        case ControlKind::cycler: changes = rig.ie.cycle(b.control); break;
        }
        EXPECT_NE(changes & instrumentChangeRecord, 0u);
        EXPECT_EQ(rig.ed.history().undoCount(), 1u);
        EXPECT_EQ(rig.ed.undoName(), b.stepName);
        EXPECT_TRUE(names.insert(b.stepName).second) << "a name of its own: " << b.stepName;
    }
    // These names go into the same set as the controls' names, so they must differ from those as
    // well as from one another.
    for (const char* name : instrumentStepNames) EXPECT_TRUE(names.insert(name).second) << name;
}

TEST(InstrumentBindings, StepsStopAtTheirLimitsAndNeverPullAFileValueBack) {
    struct Case {
        const char* name;
        C control;
        int type;      // instType
        int start;     // the field's value before (signed fields as signed)
        int direction;
        bool coarse;
        int expected;  // -999: the button changes nothing
    };
    // Lies outside the -128 to 255 that the expected values span, so it cannot be mistaken for a
    // result.
    constexpr int none = -999;
    // A coarse step is 10 and is cut off at the limit: 250 goes to 255, not 260. A value from a
    // file beyond the limit stays put when stepped further out, so pulse width 60 with a limit of
    // 56 is not pulled back to 56. Stepping inwards counts from the stored value, giving 59 or,
    // coarse, 50. The wave number's limit depends on the type: 3 on a standard instrument, 15 on
    // the other two.
    const Case cases[] = {
        {"delay - at 0", C::toneSwitchDelay, 0, 0, -1, false, none},
        {"delay + from 0", C::toneSwitchDelay, 0, 0, +1, false, 1},
        {"delay Ctrl+ from 0", C::toneSwitchDelay, 0, 0, +1, true, 10},
        {"delay Ctrl+ stops at 255", C::toneSwitchDelay, 0, 250, +1, true, 255},
        {"delay + at 255", C::toneSwitchDelay, 0, 255, +1, false, none},
        {"delay Ctrl- stops at 0", C::noiseSwitchDelay, 0, 4, -1, true, 0},
        {"buzzer length + at 255", C::buzzerLength, 0, 255, +1, false, none},
        {"PW + at 56", C::pulseWidth, 1, 56, +1, false, none},
        {"PW + above 56 (file)", C::pulseWidth, 1, 60, +1, false, none},
        {"PW Ctrl+ above 56 (file)", C::pulseWidth, 1, 200, +1, true, none},
        {"PW - above 56 steps down", C::pulseWidth, 1, 60, -1, false, 59},
        {"PW Ctrl- above 56 steps by 10", C::pulseWidth, 1, 60, -1, true, 50},
        {"PW on a standard instrument", C::pulseWidth, 0, 3, +1, false, none},
        {"PW on a sample instrument", C::pulseWidth, 2, 3, +1, false, none},
        {"PWM Ctrl+ stops at 99", C::pwmSpeed, 1, 95, +1, true, 99},
        {"wave + at 3 (standard)", C::waveNumber, 0, 3, +1, false, none},
        {"wave Ctrl+ stops at 3 (standard)", C::waveNumber, 0, 1, +1, true, 3},
        {"wave + at 9 from a file (standard)", C::waveNumber, 0, 9, +1, false, none},
        {"wave - at 9 from a file (standard)", C::waveNumber, 0, 9, -1, false, 8},
        {"wave + at 3 (synth)", C::waveNumber, 1, 3, +1, false, 4},
        {"wave + at 15 (synth)", C::waveNumber, 1, 15, +1, false, none},
        {"wave Ctrl+ stops at 15 (sample)", C::waveNumber, 2, 12, +1, true, 15},
        {"auto port - at 0", C::autoPortRate, 0, 0, -1, false, none},
        {"signed - at -128", C::nbendAdd2Freq, 0, -128, -1, false, none},
        {"signed + at 127", C::nbendAdd2Freq, 0, 127, +1, false, none},
        {"signed Ctrl- stops at -128", C::nbendAdd2Freq, 0, -125, -1, true, -128},
        {"signed + from -5", C::nbendAdd2Freq, 0, -5, +1, false, -4},
        {"drift delay + at 127", C::tbendRDelayDriftDelay, 0, 127, +1, false, none},
        {"drift delay Ctrl+ from 120", C::tbendRDelayDriftDelay, 0, 120, +1, true, 127},
        {"drift delay + above 127 (file)", C::tbendDepthDriftDelay, 0, 200, +1, false, none},
        {"Drate + at 15", C::vibS2DepthAdd, 0, 15, +1, false, none},
        {"amp rate Ctrl+ from 120", C::ampS2SpeedAdd, 0, 120, +1, true, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        const ControlBinding& b = bindingOf(c.control);
        InstrumentRecord r{};
        r.instType = uint8_t(c.type);
        // Storing through the binding lets the table give signed fields as plain numbers; -5, for
        // instance, ends up as the byte 0xfb.
        storeFieldValue(r, b, c.start);
        rig.setLive(r);
        const InstrumentEditorChanges e = rig.ie.step(c.control, c.direction, c.coarse);
        // A refused press must leave no trace: no change bits, no undo step that would appear to
        // do nothing, and the whole record equal to the one put in.
        if (c.expected == none) {
            EXPECT_EQ(e, 0u);
            EXPECT_FALSE(rig.ed.canUndo());
            EXPECT_EQ(rig.live(), r);
        } else {
            ASSERT_NE(e, 0u);
            EXPECT_EQ(fieldValue(rig.live(), b), c.expected);
            // This must be a copy, since the undo that follows changes the live record. Comparing
            // whole records afterwards also shows that undo and redo disturb no neighbouring
            // field.
            const InstrumentRecord after = rig.live();
            (void)rig.ed.undo();
            EXPECT_EQ(rig.live(), r);
            (void)rig.ed.redo();
            EXPECT_EQ(rig.live(), after);
        }
    }
}

TEST(InstrumentBindings, SliderPositionsMapToStoredBytes) {
    struct Case {
        const char* name;
        C control;
        bool keyLock;
        int type;
        int position;
        int offset;
        int lowByte;
        int highByte;  // -1 for one-byte fields
        const char* text;
    };
    // Position 0 is the top of the slider. Volume, noise, start level and sustain hold their
    // maximum there, while attack and the tone bend fields grow downwards. Transpose stores 36
    // minus the position, so 72 gives -36, the byte 0xdc, and 90 is held at 72. With the key lock
    // on it stores 97 minus the position, a note from 97 down to 1. Fine tune stores the position
    // minus 128 and shows the negated value, so the top holds 0x80 and reads 128.
    const Case cases[] = {
        {"volume at the top", C::instVolume, false, 0, 0, 0x0a, 15, -1, "15"},
        {"volume at the bottom", C::instVolume, false, 0, 15, 0x0a, 0, -1, "0 "},
        {"fine tune at the top", C::fineTune, false, 0, 0, 0x03, 0x80, -1, "128 "},
        {"fine tune at the bottom", C::fineTune, false, 0, 255, 0x03, 127, -1, "-127"},
        {"fine tune in the middle", C::fineTune, false, 0, 128, 0x03, 0, -1, "0   "},
        {"noise at the top", C::noiseFreq, false, 0, 0, 0x17, 31, -1, "31"},
        {"transpose at the top", C::transpose, false, 0, 0, 0x01, 36, -1, "36 "},
        {"transpose at the bottom", C::transpose, false, 0, 72, 0x01, 0xdc, -1, "-36"},
        {"transpose past the bottom", C::transpose, false, 0, 90, 0x01, 0xdc, -1, "-36"},
        {"fixed note at the top", C::transpose, true, 0, 0, 0x01, 97, -1, "C-8"},
        {"fixed note at the bottom", C::transpose, true, 0, 96, 0x01, 1, -1, "C-0"},
        {"buzzer transposition keeps the signed form", C::waveTranspose, true, 0, 0, 0x12, 36, -1, "36 "},
        {"synth transposition takes the note form", C::waveTranspose, true, 1, 0, 0x12, 97, -1, "C-8"},
        {"synth fine at the top", C::waveFineTune, false, 1, 0, 0x6e, 0x80, -1, "128 "},
        {"start level at the top", C::envStart, false, 0, 0, 0x0b, 255, -1, "255"},
        {"sustain at the bottom", C::envSustain, false, 0, 255, 0x0e, 0, -1, "0  "},
        {"attack at the bottom", C::envAttack, false, 0, 40, 0x0c, 40, -1, "40"},
        {"tone bend depth at the bottom", C::tbendDepth, false, 0, 4095, 0x68, 0xff, 0x0f, "4095"},
        {"tone bend depth at the top", C::tbendDepth, false, 0, 0, 0x68, 0, 0, "0   "},
        {"tone bend times", C::tbendTimes, false, 0, 2000, 0x62, 0xd0, 0x07, "2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        InstrumentRecord r{};
        r.keyLock = c.keyLock;
        r.instType = uint8_t(c.type);
        // A value the slider will change, so that every case records an edit.
        r.bytes()[c.offset] = 0x55;
        rig.setLive(r);
        ASSERT_TRUE(rig.ie.setSlider(c.control, c.position));
        EXPECT_EQ(recordByte(rig.live(), c.offset), c.lowByte);
        // Two-byte fields keep their low byte first: 2000 is 0x07d0, so 0xd0 stands at the offset
        // and 0x07 in the byte after it.
        if (c.highByte >= 0) {
            EXPECT_EQ(recordByte(rig.live(), c.offset + 1), c.highByte);
        }
        EXPECT_EQ(controlLook(rig.live(), c.control).text.str(), c.text);
        // Shown where it was set (past the end: at the end).
        EXPECT_EQ(controlLook(rig.live(), c.control).position,
                  std::min(c.position, sliderMaximum(rig.live(), bindingOf(c.control))));
    }
}

// The text and the position come apart for such values. Noise 40 would be at 31 minus 40, which is
// -9, so the slider rests at 0 while the text still says 40. Looking at a control takes the record
// as it is and does not bring the value into range.
TEST(InstrumentBindings, AFileValueOutsideTheSliderShowsAtTheNearestEndWithItsOwnText) {
    InstrumentRecord r{};
    r.instVolume = 0xff;
    r.noiseFreq = 40;
    r.transpose = 97;  // a fixed note, but the key lock is off
    EXPECT_EQ(controlLook(r, C::instVolume).position, 0);
    EXPECT_EQ(controlLook(r, C::instVolume).text.str(), "255");
    EXPECT_EQ(controlLook(r, C::noiseFreq).position, 0);
    EXPECT_EQ(controlLook(r, C::noiseFreq).text.str(), "40");
    EXPECT_EQ(controlLook(r, C::transpose).position, 0);
    EXPECT_EQ(controlLook(r, C::transpose).text.str(), "97 ");
    r.keyLock = 1;
    // As a note this byte counts as 240, above 97, so the slider rests at the top. Read as a
    // signed -16 it would belong at the bottom end instead.
    r.transpose = 0xf0;  // no note 1..97
    EXPECT_EQ(controlLook(r, C::transpose).position, 0);
}

TEST(InstrumentBindings, TogglesShowWhatThePlayerDoesAndWriteTheOpposite) {
    struct Case {
        const char* name;
        C control;
        int type;
        int offset;
        uint8_t before;
        bool shownOn;
        uint8_t after;
    };
    // Three rules for on appear here. Tone and noise look at bit 0 and flip that bit alone, so
    // 0xfe becomes 0xff. Tone restart, buzzer, amp sync and wave invert are on for a value other
    // than 0, and switching them off stores 0. Bound is on for exactly 1. Wave restart changes its
    // rule with the type: 2 is off on a standard instrument and becomes 1, but on for a synth one
    // and becomes 0.
    const Case cases[] = {
        {"tone 0xFE: bit 0 off", C::toneOn, 0, 0x04, 0xfe, false, 0xff},
        {"tone 0x03: bit 0 on", C::toneOn, 0, 0x04, 0x03, true, 0x02},
        {"noise after 0x80", C::noiseAfter, 0, 0x09, 0x80, false, 0x81},
        {"tone restart 5", C::toneRestart, 0, 0x15, 5, true, 0},
        {"buzz restart 2 on a standard instrument", C::waveRestart, 0, 0x13, 2, false, 1},
        {"synth restart 2", C::waveRestart, 1, 0x13, 2, true, 0},
        {"buzzer 2", C::buzzerOn, 0, 0x11, 2, true, 0},
        {"S.H 0x81 keeps the slowdown's bit 7", C::sustainHold, 0, 0x0f, 0x81, true, 0x80},
        {"S.H 0x70", C::sustainHold, 0, 0x0f, 0x70, false, 0x71},
        {"bound 2 (only 1 holds)", C::tbendBound, 0, 0x6d, 2, false, 1},
        {"amp sync 2", C::tbendAmpSync, 0, 0x70, 2, true, 0},
        {"wave invert 0x40", C::vibWaveInvert, 0, 0x7f, 0x40, true, 0},
        {"arp buzzer restart 0", C::arpBuzzerRestart, 0, 0x24, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        InstrumentRecord r{};
        r.instType = uint8_t(c.type);
        r.bytes()[c.offset] = c.before;
        rig.setLive(r);
        EXPECT_EQ(controlLook(r, c.control).down, c.shownOn);
        ASSERT_TRUE(rig.ie.toggle(c.control));
        // The whole byte is compared, not just the control's bits, so that a toggle which wiped
        // its neighbours would fail: the hold must turn 0x81 into 0x80 and not into 0.
        EXPECT_EQ(recordByte(rig.live(), c.offset), c.after);
    }
}

TEST(InstrumentBindings, UnknownEnumerationsShowAQuestionMark) {
    InstrumentRecord r{};
    // The type is still 0, a standard instrument, which has names for waves 0 to 3 alone. The
    // other values are likewise one past the last choice of their field.
    r.waveNumber = 4;
    r.nbendMode = 3;
    r.nbendWay = 2;
    r.tbendMode = 4;
    r.tbendAdd2FreqMode = 3;
    r.tbendTarget = 3;
    EXPECT_EQ(controlLook(r, C::waveNumber).text.str(), "?");
    for (C c : {C::nbendMode, C::nbendWay, C::tbendMode, C::tbendAdd2FreqMode, C::tbendTarget}) {
        SCOPED_TRACE(bindingOf(c).role);
        EXPECT_EQ(controlLook(r, c).text.str(), "?");
        EXPECT_EQ(controlLook(r, c).position, -1);  // no radio button down
    }
    r.waveNumber = 2;
    EXPECT_EQ(controlLook(r, C::waveNumber).text.str(), "Sawtooth Up     ");
    // On synth and sample instruments the field is a slot number and not a named wave. Even 40,
    // far above the highest slot the stepper reaches, is therefore shown as a number and not as a
    // question mark.
    r.instType = 1;
    r.waveNumber = 40;
    EXPECT_EQ(controlLook(r, C::waveNumber).text.str(), "Synth Wave Nr : 40");
    r.instType = 2;
    EXPECT_EQ(controlLook(r, C::waveNumber).text.str(), "Samples Nr : 40");
}

TEST(InstrumentBindings, ValueTexts) {
    struct Case {
        C control;
        int type;
        int value;
        const char* text;
    };
    // Trailing spaces belong to the expected texts, as the comparison is exact. The type can
    // override the value: pulse width 7 reads 7 on a synth instrument but N/A on a standard one.
    // Zero has its own word in some fields, such as OFF for the pulse width and the auto port
    // rate.
    const Case cases[] = {
        {C::pulseWidth, 1, 0, "OFF"},      {C::pulseWidth, 1, 7, "7  "},     {C::pulseWidth, 0, 7, ": N/A "},
        {C::pwmSpeed, 2, 0, ": N/A "},     {C::autoPortRate, 0, 0, "OFF   "}, {C::autoPortRate, 0, 12, "12    "},
        {C::buzzerLength, 1, 9, "N/A"},    {C::buzzerLength, 0, 9, "9  "},   {C::buzzerOn, 1, 0, ": N/A"},
        {C::buzzerOn, 0, 0, ": OFF"},      {C::buzzerOn, 0, 1, ": ON  "},    {C::toneOn, 0, 1, ": ON  "},
        {C::nbendAdd2Freq, 0, -5, "-5  "}, {C::nbendMode, 0, 1, ": Saw Off  "}, {C::tbendMode, 0, 3, "Invert Saw "},
        {C::nbendWay, 0, 1, "Up    "},     {C::tbendAdd2FreqMode, 0, 2, "Dec  "}, {C::tbendTarget, 0, 1, "S1 /  -- : ON"},
        {C::vibWaveInvert, 0, 1, "Invert   "}, {C::tbendBound, 0, 1, "ON   "},
        {C::ampS2SpeedAdd, 0, -12, " :-12 "}, {C::ampS2SpeedAdd, 0, 7, " : 7  "}, {C::ampS2Count, 0, 255, " : 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(bindingOf(c.control).role) + " " + std::to_string(c.value));
        InstrumentRecord r{};
        r.instType = uint8_t(c.type);
        storeFieldValue(r, bindingOf(c.control), c.value);
        EXPECT_EQ(controlLook(r, c.control).text.str(), c.text);
    }
    // 0xFB in a signed field reads -5.
    InstrumentRecord r{};
    // The raw byte is written directly here, so the signed reading is tested without relying on
    // storeFieldValue to have encoded it.
    r.nbendAdd2Freq = 0xfb;
    EXPECT_EQ(controlLook(r, C::nbendAdd2Freq).text.str(), "-5  ");
}

// Every control of the type, general and envelope panels with its field at the
// bottom and the top of its range, and one past the top as a file may hold it.
TEST(InstrumentBindings, PanelValueTextsAtTheLimitsAndPastThem) {
    struct Case {
        C control;
        int type;
        bool keyLock;
        const char* atMin;
        const char* atMax;
        const char* pastMax;  // nullptr: the field's bits hold nothing past the top
    };
    const char* off = ": OFF";
    const char* on = ": ON  ";
    // The first two texts belong to the ends of the range valid for that type and key lock, not to
    // fixed numbers. For fine tune these are -128 and 127, whose displayed signs are reversed,
    // hence 128 and -127.
    const Case cases[] = {
        {C::toneOn, 0, false, off, on, off},  // flip bit 0: 2 plays as off
        {C::toneAfter, 0, false, off, on, off},
        {C::toneSwitchDelay, 0, false, "0  ", "255", nullptr},
        {C::noiseOn, 0, false, off, on, off},
        {C::noiseAfter, 0, false, off, on, off},
        {C::noiseSwitchDelay, 0, false, "0  ", "255", nullptr},
        {C::buzzerOn, 0, false, off, on, on},
        {C::buzzerOn, 1, false, ": N/A", on, on},  // a wave type with the buzzer on shows it
        {C::buzzerLength, 0, false, "0  ", "255", nullptr},
        {C::buzzerLength, 2, false, "N/A", "N/A", nullptr},
        {C::waveNumber, 0, false, "Sawtooth Down   ", "Triangle Up     ", "?"},
        {C::waveNumber, 1, false, "Synth Wave Nr : 0", "Synth Wave Nr : 15", "Synth Wave Nr : 16"},
        {C::waveNumber, 2, false, "Samples Nr : 0", "Samples Nr : 15", "Samples Nr : 16"},
        {C::keyLock, 0, false, off, on, on},
        {C::toneRestart, 0, false, off, on, on},
        {C::waveRestart, 0, false, off, on, off},  // a standard instrument tests for 1
        {C::waveRestart, 1, false, off, on, on},
        {C::pulseWidth, 1, false, "OFF", "56 ", "57 "},
        {C::pulseWidth, 0, false, ": N/A ", ": N/A ", ": N/A "},
        {C::pwmSpeed, 1, false, "OFF", "99 ", "100"},
        {C::pwmSpeed, 2, false, ": N/A ", ": N/A ", ": N/A "},
        {C::autoPortRate, 0, false, "OFF   ", "255   ", nullptr},
        {C::instVolume, 0, false, "0 ", "15", "16"},
        {C::transpose, 0, false, "-36", "36 ", "37 "},
        {C::transpose, 0, true, "C-0", "C-8", "C#8"},
        {C::fineTune, 0, false, "128 ", "-127", nullptr},
        {C::noiseFreq, 0, false, "0 ", "31", "32"},
        {C::waveTranspose, 0, true, "-36", "36 ", "37 "},  // no note form on a standard instrument
        {C::waveTranspose, 1, true, "C-0", "C-8", "C#8"},
        {C::waveFineTune, 1, false, "128 ", "-127", nullptr},
        {C::waveFineTune, 0, false, "128 ", "-127", nullptr},
        {C::envStart, 0, false, "0  ", "255", nullptr},
        {C::envAttack, 0, false, "0 ", "40", "41"},
        {C::envDecay, 0, false, "0 ", "40", "41"},
        {C::envSustain, 0, false, "0  ", "255", nullptr},
        {C::envRelease, 0, false, "0 ", "40", "41"},
        {C::sustainHold, 0, false, "", "", nullptr},  // no text: the button says it
        {C::envSlowdown, 0, false, "Ex1", "Ex8", "Ex9"},  // bit 7 from a file
    };
    std::set<C> covered;
    for (const Case& c : cases) {
        const ControlBinding& b = bindingOf(c.control);
        SCOPED_TRACE(std::string(b.role) + " type " + std::to_string(c.type) + (c.keyLock ? " key lock" : ""));
        InstrumentRecord r{};
        r.instType = uint8_t(c.type);
        r.keyLock = c.keyLock ? 1 : 0;
        // Works on a fresh copy for each value, so that the three texts of a case start from the
        // same type and key lock and an earlier value leaves nothing behind.
        const auto textAt = [&](int value) {
            InstrumentRecord v = r;
            storeFieldValue(v, b, value);
            return controlLook(v, c.control).text.str();
        };
        // The range depends on the record as well as the binding, so type and key lock have to be
        // set before this call. Transpose runs from -36 to 36, but from 1 to 97 with the key lock
        // on.
        const ValueRange range = valueRange(r, b);
        EXPECT_EQ(textAt(range.minValue), c.atMin);
        EXPECT_EQ(textAt(range.maxValue), c.atMax);
        // The largest value that the field's bits can hold. For an unsigned byte the mask is
        // shifted down to bit 0: a mask of 0xf0 has four trailing zeros and gives 15.
        const int room = b.bytes == 2 ? 0xffff : b.isSigned ? 127 : b.mask >> std::countr_zero(b.mask);
        // Both branches check the table itself. A text past the top needs a value that still fits
        // the field, or storing it would test something else; a nullptr is accepted only where the
        // range already fills the bits, as with a maximum of 255 in a whole byte.
        if (c.pastMax) {
            ASSERT_LE(range.maxValue + 1, room);
            EXPECT_EQ(textAt(range.maxValue + 1), c.pastMax);
        } else {
            EXPECT_GT(range.maxValue + 1, room);
        }
        covered.insert(c.control);
    }
    // Relies on the enumeration starting at 0 and having envSlowdown as the last control of these
    // panels. A control added before it raises the expected count and fails here until it has a
    // case. Controls listed for several types count once.
    EXPECT_EQ(covered.size(), size_t(C::envSlowdown) + 1) << "every control of the three panels";
}

TEST(InstrumentBindings, ExCyclesTheSlowdownAndKeepsTheHold) {
    InstrumentRig rig;
    rig.live().envFlags = 0x01;
    const char* texts[] = {"Ex1", "Ex2", "Ex3", "Ex4", "Ex5", "Ex6", "Ex7", "Ex8", "Ex1"};
    // Nine looks but eight presses: the byte runs 0x01, 0x11 and so on up to 0x71, and the eighth
    // press brings it back to 0x01. The last pass only checks the text after that wrap.
    for (int press = 0; press <= 8; ++press) {
        EXPECT_EQ(controlLook(rig.live(), C::envSlowdown).text.str(), texts[press]) << press;
        EXPECT_EQ(rig.live().envFlags & 1, 1);
        if (press < 8) {
            ASSERT_TRUE(rig.ie.cycle(C::envSlowdown));
        }
    }
    EXPECT_EQ(rig.live().envFlags, 0x01);
    // A slowdown with bit 7 from a file shows what the player does and comes back to Ex1.
    rig.live().envFlags = 0xf0;
    // The upper four bits hold 15, which is shown one higher. The next press goes to 0 rather than
    // on to a larger value, and the hold bit stays clear.
    EXPECT_EQ(controlLook(rig.live(), C::envSlowdown).text.str(), "Ex16");
    ASSERT_TRUE(rig.ie.cycle(C::envSlowdown));
    EXPECT_EQ(rig.live().envFlags, 0x00);
}

TEST(InstrumentBindings, TargetCyclersKeepTheOtherNibble) {
    InstrumentRig rig;
    rig.live().tbendTarget = 0;
    for (int expected : {1, 2, 0}) {
        ASSERT_TRUE(rig.ie.cycle(C::tbendTarget));
        EXPECT_EQ(rig.live().tbendTarget, expected);
    }
    // A value outside the cycle of 0, 1 and 2 goes to 0 on the next press and does not count on
    // from 3.
    rig.live().tbendTarget = 3;
    ASSERT_TRUE(rig.ie.cycle(C::tbendTarget));
    EXPECT_EQ(rig.live().tbendTarget, 0);

    // The vibrato target is the low four bits and the arpeggio target the high four. Pressing
    // vibrato takes 10 to 0 and then 1 while the 5 above it stays; pressing arpeggio then takes 5
    // to 0 and 1 while the vibrato's 1 stays. Out-of-range values in one half must not leak into
    // the other.
    rig.live().modTargets = 0x5a;  // vibrato 10, arpeggio 5: both from a file
    ASSERT_TRUE(rig.ie.cycle(C::vibTarget));
    EXPECT_EQ(rig.live().modTargets, 0x50);
    ASSERT_TRUE(rig.ie.cycle(C::vibTarget));
    EXPECT_EQ(rig.live().modTargets, 0x51);
    ASSERT_TRUE(rig.ie.cycle(C::arpTarget));
    EXPECT_EQ(rig.live().modTargets, 0x01);
    ASSERT_TRUE(rig.ie.cycle(C::arpTarget));
    EXPECT_EQ(rig.live().modTargets, 0x11);
    EXPECT_EQ(controlLook(rig.live(), C::arpTarget).text.str(), "S1 /  -- : ON");
}

}  // namespace
}  // namespace ym
