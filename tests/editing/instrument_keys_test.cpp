// The keys of a slider or "-"/"+" pair that has the keyboard, and the value
// entry, over the whole binding table: every stored value is reached one
// unit at a time with the bytes the control's own step writes, the page and
// end keys and the typed values stay in the range, and each is one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/instrument_rig.h"

namespace ym {
namespace {

using C = InstrumentControl;

// A record on which the control applies and writes (no buzzer, the type it needs).
InstrumentRecord recordFor(const ControlBinding& b) {
    InstrumentRecord r{};
    r.instType = b.applies == Applies::standard ? instTypeStandard : instTypeSynth;
    return r;
}

std::vector<const ControlBinding*> keyedBindings() {
    std::vector<const ControlBinding*> list;
    for (const ControlBinding& b : instrumentBindings())
        if (b.kind == ControlKind::slider || b.kind == ControlKind::stepper) list.push_back(&b);
    return list;
}

// What the control's own one-unit move writes: the slider one position on
// (as a groove click or a drag to it), the "+" or "-" button once.
InstrumentRecord ownStep(const InstrumentRecord& r, const ControlBinding& b, int direction) {
    InstrumentRecord next = r;
    if (b.kind == ControlKind::slider)
        storeFieldValue(next, b, valueAtPosition(r, b, sliderPosition(r, b) + direction));
    else
        storeFieldValue(next, b, *steppedValue(r, b, direction, false));
    return next;
}

TEST(InstrumentKeys, EveryValueIsReachedOneUnitAtATimeAndEachPressIsOneUndoStep) {
    const std::vector<const ControlBinding*> bindings = keyedBindings();
    ASSERT_GT(bindings.size(), 40u);
    for (const ControlBinding* bp : bindings) {
        const ControlBinding& b = *bp;
        for (const bool noteForm : {false, true}) {
            if (noteForm && b.noteForm == NoteForm::never) continue;
            SCOPED_TRACE(std::string(b.role) + (noteForm ? " (notes)" : ""));
            InstrumentRig rig;
            InstrumentRecord start = recordFor(b);
            if (noteForm) {
                start.keyLock = 1;
                start.instType = instTypeSynth;
            }
            const ValueRange range = valueRange(start, b);
            // A slider walks its positions from the top (Down moves the handle
            // down); a pair walks its values up from the minimum.
            const bool slider = b.kind == ControlKind::slider;
            storeFieldValue(start, b, slider ? valueAtPosition(start, b, 0) : range.minValue);
            rig.setLive(start);
            const ControlKey on = slider ? ControlKey::down : ControlKey::up;
            const ControlKey back = slider ? ControlKey::up : ControlKey::down;

            std::vector<InstrumentRecord> seen{rig.live()};
            std::vector<int> values{fieldValue(rig.live(), b)};
            for (int press = 0; press <= range.maxValue - range.minValue; ++press) {
                const InstrumentRecord before = rig.live();
                const InstrumentEditorChanges changes = rig.ie.keyControl(b.control, on);
                if (changes == 0) break;
                const InstrumentRecord after = rig.live();
                ASSERT_TRUE(after == ownStep(before, b, +1)) << "press " << press;
                // One press, one step: undo takes back exactly this press.
                ASSERT_EQ(rig.ed.undoName(), b.stepName);
                ASSERT_TRUE(rig.ed.undo());
                ASSERT_TRUE(rig.live() == before) << "press " << press;
                ASSERT_TRUE(rig.ed.redo());
                ASSERT_TRUE(rig.live() == after);
                seen.push_back(rig.live());
                values.push_back(fieldValue(rig.live(), b));
            }
            // Every value of the range, each once, from one limit to the other.
            ASSERT_EQ(int(values.size()), range.maxValue - range.minValue + 1);
            for (size_t i = 1; i < values.size(); ++i) ASSERT_EQ(std::abs(values[i] - values[i - 1]), 1);
            EXPECT_EQ(std::min(values.front(), values.back()), range.minValue);
            EXPECT_EQ(std::max(values.front(), values.back()), range.maxValue);
            // At the far end the key changes nothing and records nothing.
            const size_t steps = rig.ed.history().undoCount();
            EXPECT_EQ(steps, std::min(values.size() - 1, EditHistory::keptSteps));
            EXPECT_EQ(rig.ie.keyControl(b.control, on), 0u);
            EXPECT_EQ(rig.ed.history().undoCount(), steps);

            // One step back is the control's own step back, and a step of its own.
            const InstrumentRecord atEnd = rig.live();
            ASSERT_NE(rig.ie.keyControl(b.control, back), 0u);
            EXPECT_TRUE(rig.live() == ownStep(atEnd, b, -1));
            ASSERT_TRUE(rig.ed.undo());
            EXPECT_TRUE(rig.live() == atEnd);
            // The first presses are undone in turn (the history keeps the latest steps of a long walk).
            if (seen.size() < 300) {
                for (size_t i = seen.size() - 1; i > 0; --i) {
                    ASSERT_TRUE(rig.live() == seen[i]) << "undo to " << i;
                    ASSERT_TRUE(rig.ed.undo());
                }
                EXPECT_TRUE(rig.live() == seen.front());
                EXPECT_EQ(rig.ed.undoName(), "");
            }
        }
    }
}

TEST(InstrumentKeys, PageAndEndKeys) {
    struct Case {
        C control;
        int start;
        ControlKey key;
        int expected;  // or `none`: nothing changes
    };
    constexpr int none = -999;
    const Case cases[] = {
        // The slider's ends: Home is the top, End the bottom.
        {C::envAttack, 7, ControlKey::home, 0},
        {C::envAttack, 7, ControlKey::end, 40},
        {C::instVolume, 3, ControlKey::home, 15},  // the top is the loudest
        {C::instVolume, 3, ControlKey::end, 0},
        {C::instVolume, 3, ControlKey::up, 4},
        {C::fineTune, 0, ControlKey::home, -128},  // its text shows +128 at the top
        {C::fineTune, 0, ControlKey::up, -1},      // text 1
        {C::transpose, 0, ControlKey::home, 36},
        // A tenth of the range a page, held to the limits.
        {C::nbendTimes, 0, ControlKey::pageDown, 200},
        {C::nbendTimes, 1950, ControlKey::pageDown, 2000},
        {C::nbendTimes, 2000, ControlKey::pageDown, none},
        {C::nbendTimes, 150, ControlKey::pageUp, 0},
        {C::instVolume, 8, ControlKey::pageUp, 9},  // 15 / 10 is one unit
        {C::fineTune, 0, ControlKey::pageDown, 25},
        {C::vibDelay, 10, ControlKey::right, 11},  // a horizontal field: Right to the right
        {C::vibDelay, 10, ControlKey::left, 9},
        // Pairs: Up and Right are "+", Page Up a tenth more, Home the minimum.
        {C::toneSwitchDelay, 5, ControlKey::right, 6},
        {C::toneSwitchDelay, 5, ControlKey::left, 4},
        {C::toneSwitchDelay, 5, ControlKey::pageUp, 30},
        {C::toneSwitchDelay, 5, ControlKey::pageDown, 0},
        {C::toneSwitchDelay, 5, ControlKey::end, 255},
        {C::nbendAdd2Freq, 5, ControlKey::home, -128},
        {C::nbendAdd2Freq, 0, ControlKey::down, -1},
        {C::nbendAdd2Freq, -128, ControlKey::home, none},
        // A file's value past the limit is not pulled back by the unit keys, only by End.
        {C::toneSwitchDelay, 255, ControlKey::up, none},
        {C::tbendRDelayDriftDelay, 200, ControlKey::up, none},
        {C::tbendRDelayDriftDelay, 200, ControlKey::down, 199},
        {C::tbendRDelayDriftDelay, 200, ControlKey::end, 127},
    };
    for (const Case& c : cases) {
        const ControlBinding& b = bindingOf(c.control);
        SCOPED_TRACE(std::string(b.role) + " from " + std::to_string(c.start) + " key " + std::to_string(int(c.key)));
        InstrumentRig rig;
        InstrumentRecord r = recordFor(b);
        storeFieldValue(r, b, c.start);
        rig.setLive(r);
        const InstrumentEditorChanges changes = rig.ie.keyControl(c.control, c.key);
        if (c.expected == none) {
            EXPECT_EQ(changes, 0u);
            EXPECT_TRUE(rig.live() == r);
            EXPECT_EQ(rig.ed.history().undoCount(), 0u);
            continue;
        }
        EXPECT_EQ(fieldValue(rig.live(), b), c.expected);
        EXPECT_EQ(rig.ed.history().undoCount(), 1u);
        EXPECT_EQ(rig.ed.undoName(), b.stepName);
        ASSERT_TRUE(rig.ed.undo());
        EXPECT_TRUE(rig.live() == r);
    }
}

TEST(InstrumentKeys, TheTableLengthsMoveByPosition) {
    EXPECT_EQ(keyedPosition(4, 1, 16, ControlKey::right), 5);
    EXPECT_EQ(keyedPosition(4, 1, 16, ControlKey::left), 3);
    EXPECT_EQ(keyedPosition(1, 1, 16, ControlKey::left), 1);
    EXPECT_EQ(keyedPosition(4, 1, 16, ControlKey::pageDown), 5);
    EXPECT_EQ(keyedPosition(4, 1, 16, ControlKey::home), 1);
    EXPECT_EQ(keyedPosition(4, 1, 16, ControlKey::end), 16);
}

TEST(InstrumentKeys, AFineDragMovesOneUnitPerFewPixels) {
    struct Case {
        int anchor, pixels, expected;
    };
    const Case cases[] = {
        {100, 0, 100}, {100, fineDragPixels - 1, 100}, {100, fineDragPixels, 101}, {100, 3 * fineDragPixels, 103},
        {100, -(fineDragPixels - 1), 100}, {100, -fineDragPixels, 99},  // the same both ways
        {1, -5 * fineDragPixels, 0}, {2000, 8 * fineDragPixels, 2000},  // held to the ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor) + " moved " + std::to_string(c.pixels));
        EXPECT_EQ(fineDragPosition(c.anchor, c.pixels, 0, 2000), c.expected);
    }
}

TEST(InstrumentKeys, AHeldKeyIsOneStepForTheWholeHold) {
    InstrumentRig rig;
    rig.ie.beginGesture();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.ie.keyControl(C::nbendTimes, ControlKey::down), 0u);
    EXPECT_EQ(rig.live().nbendTimes, 5);
    EXPECT_NE(rig.ie.endGesture(), 0u);
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
    EXPECT_EQ(rig.ed.undoName(), "Noise Bend Times");
    ASSERT_TRUE(rig.ed.undo());
    EXPECT_EQ(rig.live().nbendTimes, 0);
}

TEST(InstrumentKeys, KeysAndTypedValuesWriteNothingWhereTheControlCannot) {
    InstrumentRig rig;
    InstrumentRecord r{};
    r.buzzerOn = 1;  // holds the volume envelope
    r.envAttack = 4;
    rig.setLive(r);
    EXPECT_EQ(rig.ie.keyControl(C::envAttack, ControlKey::down), 0u);
    EXPECT_EQ(rig.ie.enterValue(C::envAttack, "9"), 0u);
    EXPECT_EQ(rig.ie.enterValue(C::waveFineTune, "9"), 0u);  // a standard instrument has none
    EXPECT_EQ(rig.ie.keyControl(C::toneOn, ControlKey::down), 0u);  // a switch takes no keys
    EXPECT_EQ(rig.ie.setValue(C::toneOn, 1), 0u);
    EXPECT_TRUE(rig.live() == r);
    EXPECT_EQ(rig.ed.history().undoCount(), 0u);
}

TEST(InstrumentKeys, TypedValuesInTheUnitTheTextShowsHeldToTheRange) {
    struct Case {
        C control;
        bool keyLock;
        const char* typed;
        int expected;  // the stored value; -999: not a value, nothing stored
    };
    const Case cases[] = {
        {C::envAttack, false, "7", 7},
        {C::envAttack, false, " 7 ", 7},
        {C::envAttack, false, "41", 40},
        {C::envAttack, false, "-3", 0},
        {C::envAttack, false, "7x", -999},
        {C::envAttack, false, "", -999},
        {C::nbendTimes, false, "1", 1},
        {C::nbendTimes, false, "99999", 2000},
        {C::nbendTimes, false, "1234567", -999},
        // The fine tunes show the value negated.
        {C::fineTune, false, "-1", 1},
        {C::fineTune, false, "1", -1},
        {C::fineTune, false, "+128", -128},
        {C::fineTune, false, "-128", 127},
        // Signed where the text is signed.
        {C::transpose, false, "-12", -12},
        {C::transpose, false, "+5", 5},
        {C::transpose, false, "40", 36},
        {C::nbendAdd2Freq, false, "-128", -128},
        {C::nbendAdd2Freq, false, "-200", -128},
        {C::ampS2SpeedAdd, false, ":-5", -5},
        {C::ampS2SpeedAdd, false, " : 5", 5},
        // Note names in the key lock's note form (notes 1..97).
        {C::transpose, true, "C-0", 1},
        {C::transpose, true, "c#4", 50},
        {C::transpose, true, "A4", 58},
        {C::transpose, true, "C-8", 97},
        {C::transpose, true, "D-8", 97},
        {C::transpose, true, "E#4", -999},
        {C::transpose, true, "H-4", -999},
        {C::transpose, true, "12", 12},
        {C::transpose, true, "0", 1},
        // "OFF" where the text says so.
        {C::pulseWidth, false, "off", 0},
        {C::pulseWidth, false, "60", 56},
        {C::waveNumber, false, "Synth Wave Nr : 9", 9},
    };
    for (const Case& c : cases) {
        const ControlBinding& b = bindingOf(c.control);
        SCOPED_TRACE(std::string(b.role) + " typed \"" + c.typed + "\"");
        InstrumentRig rig;
        InstrumentRecord r = recordFor(b);
        r.keyLock = c.keyLock ? 1 : 0;
        storeFieldValue(r, b, c.keyLock ? 30 : 3);
        rig.setLive(r);
        const InstrumentEditorChanges changes = rig.ie.enterValue(c.control, c.typed);
        if (c.expected == -999) {
            EXPECT_EQ(changes, 0u);
            EXPECT_TRUE(rig.live() == r);
            EXPECT_EQ(rig.ed.history().undoCount(), 0u);
            continue;
        }
        EXPECT_EQ(fieldValue(rig.live(), b), c.expected);
        // The entry shows what it stored in the text's own unit.
        if (c.control == C::fineTune) {
            EXPECT_EQ(std::stoi(valueText(rig.live(), b).str()), -c.expected);
        }
        EXPECT_EQ(rig.ed.history().undoCount(), 1u);
        EXPECT_EQ(rig.ed.undoName(), b.stepName);
        ASSERT_TRUE(rig.ed.undo());
        EXPECT_TRUE(rig.live() == r);
    }
}

TEST(InstrumentKeys, EveryValueTextReadsBackAsItsValue) {
    // What the value text shows, typed back, stores the same value: the entry
    // speaks the text's unit for every control and every value.
    for (const ControlBinding* bp : keyedBindings()) {
        const ControlBinding& b = *bp;
        if (b.text == TextForm::waveChoice) continue;  // a buzzer shape's name on a standard instrument
        for (const bool keyLock : {false, true}) {
            SCOPED_TRACE(std::string(b.role) + (keyLock ? " key lock" : ""));
            InstrumentRecord r = recordFor(b);
            r.keyLock = keyLock ? 1 : 0;
            const ValueRange range = valueRange(r, b);
            for (int v = range.minValue; v <= range.maxValue; ++v) {
                storeFieldValue(r, b, v);
                const std::optional<int> read = parsedValue(r, b, valueText(r, b).view());
                ASSERT_TRUE(read.has_value()) << valueText(r, b).str();
                ASSERT_EQ(heldToRange(r, b, *read), fieldValue(r, b)) << valueText(r, b).str();
            }
        }
    }
}

}  // namespace
}  // namespace ym
