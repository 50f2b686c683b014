// The instrument editor's actions: type, buzzer and key lock rules, what the
// buzzer holds, gestures, and the undo steps each kind of edit keeps in the
// score editor's history.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/instrument_rig.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

using C = InstrumentControl;

// Each row is one press of a type button. A press that changes the type zeroes the wave number,
// and choosing a wave type also switches the buzzer off, while choosing standard leaves the buzzer
// as it was. Row one: type 0, buzzer 1, wave 3, button 1 gives type 1, buzzer 0, wave 0. A press
// on the current type, or on button 3, returns no change and leaves all three bytes alone.
TEST(InstrumentEditor, TypeButtons) {
    struct Case {
        const char* name;
        uint8_t type, buzzer, wave;
        int pressed;
        bool changes;
        uint8_t typeAfter, buzzerAfter, waveAfter;
    };
    const Case cases[] = {
        {"synth from a buzzer instrument", 0, 1, 3, 1, true, 1, 0, 0},
        {"sample from a standard one", 0, 0, 2, 2, true, 2, 0, 0},
        {"standard from a synth keeps the buzzer off", 1, 0, 7, 0, true, 0, 0, 0},
        {"the button already down", 1, 0, 7, 1, false, 1, 0, 7},
        {"standard already down keeps the buzzer", 0, 1, 2, 0, false, 0, 1, 2},
        {"a type from a file", 7, 1, 9, 0, true, 0, 1, 0},
        {"no such button", 0, 0, 1, 3, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        InstrumentRecord r{};
        r.instType = c.type;
        r.buzzerOn = c.buzzer;
        r.waveNumber = c.wave;
        rig.setLive(r);
        // chooseType returns a mask of change bits, so the cast asks only whether something
        // changed. The next test pins down which bits are set.
        EXPECT_EQ(bool(rig.ie.chooseType(c.pressed)), c.changes);
        EXPECT_EQ(rig.live().instType, c.typeAfter);
        EXPECT_EQ(rig.live().buzzerOn, c.buzzerAfter);
        EXPECT_EQ(rig.live().waveNumber, c.waveAfter);
    }
}

// The edits run on one record and build on each other, so their order matters: the buzzer is
// toggled while the instrument is still standard, and the pulse width and PWM steps come after the
// change to synth, where those controls apply. An edit reports the list line bit only when the
// text in the instrument list would read differently.
TEST(InstrumentEditor, EditsThatChangeTheListLine) {
    InstrumentRig rig;
    constexpr InstrumentEditorChanges panels = instrumentChangeRecord;
    constexpr InstrumentEditorChanges listLine = instrumentChangeRecord | instrumentChangeListLine;
    EXPECT_EQ(rig.ie.toggle(C::buzzerOn), listLine);  // :Std to :Buz
    EXPECT_EQ(rig.ie.toggle(C::toneOn), panels);
    EXPECT_EQ(rig.ie.chooseType(instTypeSynth), listLine);
    EXPECT_EQ(rig.ie.step(C::pulseWidth, +1, false), listLine);  // :PW
    EXPECT_EQ(rig.ie.step(C::pwmSpeed, +1, false), listLine);    // :PWM
    // The first PWM step already put :PWM in the list line. A further step changes the speed but
    // not that text, so only the record bit comes back.
    EXPECT_EQ(rig.ie.step(C::pwmSpeed, +1, false), panels);
    // A name comes through the name box, whose changes show the list too.
    EXPECT_NE(rig.ed.storeInstrumentName("Pad") & changeInstrument, 0u);
}

// On a wave instrument the buzzer cannot be switched on, but a record that arrives with both must
// still be repairable. The button is therefore enabled exactly while the buzzer is on, and toggle
// and controlLook have to agree about that.
TEST(InstrumentEditor, TheBuzzerButtonOnAWaveInstrumentOnlySwitchesOff) {
    InstrumentRig rig;
    rig.live().instType = instTypeSynth;
    EXPECT_FALSE(rig.ie.toggle(C::buzzerOn));
    EXPECT_FALSE(controlLook(rig.live(), C::buzzerOn).enabled);

    // Loaded with the buzzer on: the button is enabled, shows ON and switches it off.
    rig.live().buzzerOn = 1;
    const ControlLook shown = controlLook(rig.live(), C::buzzerOn);
    EXPECT_TRUE(shown.enabled);
    EXPECT_TRUE(shown.down);
    EXPECT_EQ(shown.text.str(), ": ON  ");
    ASSERT_TRUE(rig.ie.toggle(C::buzzerOn));
    EXPECT_EQ(rig.live().buzzerOn, 0);
    // With the buzzer now off, the same press is refused again: the permission came from the
    // stored bit, not from the control.
    EXPECT_FALSE(rig.ie.toggle(C::buzzerOn));

    rig.live().instType = instTypeStandard;
    ASSERT_TRUE(rig.ie.toggle(C::buzzerOn));
    EXPECT_EQ(rig.live().buzzerOn, 1);
}

// While the buzzer is on, the envelope, volume and amplitude controls refuse edits and are drawn
// at rest, yet the record keeps its own values. Switching the buzzer off brings them back, so
// holding must not be done by clearing bytes.
TEST(InstrumentEditor, TheBuzzerHoldsTheEnvelopeVolumeAndAmplitudeFields) {
    InstrumentRig rig;
    InstrumentRecord r{};
    // The held fields get values other than zero, so a display that reads the record instead of
    // the resting state fails the checks below.
    r.buzzerOn = 1;
    r.instVolume = 9;
    r.envStart = 200;
    r.envAttack = 3;
    r.envFlags = 0x21;
    r.ampDelay = 5;
    rig.setLive(r);
    EXPECT_FALSE(rig.ie.setSlider(C::instVolume, 0));
    // The loop tries a slider write on each control in the list. The role in the message tells
    // which one failed, as the assertion line is the same for all of them.
    for (C c : {C::envStart, C::envAttack, C::envDecay, C::envSustain, C::envRelease, C::ampDelay, C::ampTimes,
                C::ampSpeed})
        EXPECT_FALSE(rig.ie.setSlider(c, 7)) << bindingOf(c).role;
    EXPECT_FALSE(rig.ie.toggle(C::sustainHold));
    EXPECT_FALSE(rig.ie.cycle(C::envSlowdown));
    EXPECT_FALSE(rig.ie.step(C::ampS2Delay, +1, false));
    // Comparing the whole record also catches a refused action that wrote to some other field on
    // its way out.
    EXPECT_EQ(rig.live(), r);

    // Shown: the volume at the bottom showing 0, the envelope at 0 and disabled, S.H up.
    const ControlLook volume = controlLook(r, C::instVolume);
    // The volume slider runs downwards: position = 15 - volume. Resting at volume 0 gives 15,
    // where the stored 9 would give 6.
    EXPECT_EQ(volume.position, 15);
    EXPECT_EQ(volume.text.str(), "0 ");
    EXPECT_FALSE(volume.enabled);
    // Start and sustain are inverted too, as 255 - value, so their rest is 255. Attack is not
    // inverted and rests at 0.
    EXPECT_EQ(controlLook(r, C::envStart).position, 255);
    EXPECT_EQ(controlLook(r, C::envSustain).position, 255);
    EXPECT_EQ(controlLook(r, C::envAttack).position, 0);
    EXPECT_EQ(controlLook(r, C::envAttack).text.str(), "0 ");
    EXPECT_FALSE(controlLook(r, C::envStart).enabled);
    EXPECT_FALSE(controlLook(r, C::sustainHold).down);
    EXPECT_FALSE(controlLook(r, C::sustainHold).enabled);
    EXPECT_EQ(controlLook(r, C::ampDelay).position, 0);
    EXPECT_EQ(controlLook(r, C::ampS2SpeedAdd).text.str(), " : 0  ");

    // Off again: everything shows the record.
    ASSERT_TRUE(rig.ie.toggle(C::buzzerOn));
    // The stored values show again: 15 - 9 = 6 for the volume and 255 - 200 = 55 for the envelope
    // start. Position 8 then writes 15 - 8 = 7.
    EXPECT_EQ(controlLook(rig.live(), C::instVolume).position, 6);
    EXPECT_EQ(controlLook(rig.live(), C::envStart).position, 55);
    EXPECT_TRUE(controlLook(rig.live(), C::sustainHold).down);
    ASSERT_TRUE(rig.ie.setSlider(C::instVolume, 8));
    EXPECT_EQ(rig.live().instVolume, 7);
}

// An action is refused, with no write, when the instrument type has no use for the control or when
// the control does not take that kind of action. The test walks one record from standard to sample
// and back to show the same controls refusing and accepting.
TEST(InstrumentEditor, ControlsThatDoNotApplyWriteNothing) {
    InstrumentRig rig;
    InstrumentRecord r{};
    r.waveFineTune = 5;
    rig.setLive(r);
    // The wave fine tune of a standard instrument: centred, dim, disabled.
    EXPECT_FALSE(rig.ie.setSlider(C::waveFineTune, 0));
    // This slider's position is the value plus 128. The stored 5 would sit at 133, so 128 shows
    // that the rest position is drawn and not the record.
    EXPECT_EQ(controlLook(r, C::waveFineTune).position, 128);
    EXPECT_TRUE(controlLook(r, C::waveFineTune).dim);
    // The type is set directly in the record, which skips chooseType and its resets and adds no
    // step to the history.
    rig.live().instType = instTypeSample;
    EXPECT_FALSE(rig.ie.step(C::buzzerLength, +1, false));
    EXPECT_FALSE(rig.ie.step(C::pulseWidth, +1, false));
    EXPECT_FALSE(rig.ie.step(C::pwmSpeed, +1, false));
    ASSERT_TRUE(rig.ie.setSlider(C::waveFineTune, 0));
    // On a wave instrument the same call is accepted: 0 - 128 = -128, the lowest value the field
    // holds.
    EXPECT_EQ(rig.live().waveFineTune, -128);
    // Wrong kinds of action for a control.
    EXPECT_FALSE(rig.ie.step(C::instVolume, +1, false));
    EXPECT_FALSE(rig.ie.setSlider(C::toneSwitchDelay, 3));
    EXPECT_FALSE(rig.ie.toggle(C::toneSwitchDelay));
    EXPECT_FALSE(rig.ie.choose(C::nbendMode, 3));
    // Back on a standard instrument the buzzer length applies.
    ASSERT_TRUE(rig.ie.chooseType(instTypeStandard));
    ASSERT_TRUE(rig.ie.step(C::buzzerLength, +1, false));
    EXPECT_EQ(rig.live().buzzerLength, 1);
}

// Toggling the lock changes what the transposition bytes mean, so old values are replaced and not
// converted. Locking stores note 1 in the transposition, and in the wave transposition note 1 for
// wave types but 0 for standard. Unlocking stores 0 in both. A lock byte of 7 counts as on, so its
// toggle gives 0.
TEST(InstrumentEditor, KeyLockWritesItsTranspositions) {
    struct Case {
        const char* name;
        uint8_t type, keyLock, transpose, waveTranspose;
        uint8_t keyLockAfter, transposeAfter, waveTransposeAfter;
    };
    const Case cases[] = {
        {"on, standard", 0, 0, 5, 0xfb, 1, 1, 0},
        {"on, synth", 1, 0, 5, 0xfb, 1, 1, 1},
        {"on, sample", 2, 0, 0, 0, 1, 1, 1},
        {"off, standard", 0, 1, 40, 12, 0, 0, 0},
        {"off, synth", 1, 1, 40, 60, 0, 0, 0},
        {"off from a file's 7", 1, 7, 40, 60, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        InstrumentRecord r{};
        r.instType = c.type;
        r.keyLock = c.keyLock;
        r.transpose = c.transpose;
        r.waveTranspose = c.waveTranspose;
        rig.setLive(r);
        ASSERT_TRUE(rig.ie.toggle(C::keyLock));
        EXPECT_EQ(rig.live().keyLock, c.keyLockAfter);
        EXPECT_EQ(rig.live().transpose, c.transposeAfter);
        EXPECT_EQ(rig.live().waveTranspose, c.waveTransposeAfter);
        const ControlLook t = controlLook(rig.live(), C::transpose);
        // Locked, the byte is a note from 1 to 97 and the slider has 96 as its maximum, with note
        // 1 at 97 - 1 = 96. Unlocked, it is a relative shift and 0 lies in the middle of 72, at
        // 36.
        EXPECT_EQ(t.sliderMaximum, c.keyLockAfter ? 96 : 72);
        EXPECT_EQ(t.position, c.keyLockAfter ? 96 : 36);
        const ControlLook w = controlLook(rig.live(), C::waveTranspose);
        // The wave transposition takes the note form only when the lock is on and the type is a
        // wave type. A locked standard instrument keeps the relative form here, which is why its
        // stored value is 0 and not 1.
        const bool noteForm = c.keyLockAfter && c.type != 0;
        EXPECT_EQ(w.sliderMaximum, noteForm ? 96 : 72);
        EXPECT_EQ(w.position, noteForm ? 96 : 36);
    }
}

TEST(InstrumentEditor, ATypeChangeLeavesAPlayableWaveTransposition) {
    // Key lock on a standard instrument stores the relative 0; a wave type
    // reads the same byte as a fixed note, and note 0 plays at tone period 0.
    struct Case {
        const char* name;
        uint8_t type, keyLock, waveTranspose;
        int pressed;
        uint8_t waveTransposeAfter;
    };
    // Between locked wave types a note from 1 to 97 is kept, and 0 or 98 becomes 1. Going from
    // locked standard to a wave type gives 1, even from 0xfb, which is a shift of -5 and not a
    // note. Going to standard under the lock gives 0. Without the lock both forms are relative, so
    // the byte passes through unchanged.
    const Case cases[] = {
        {"locked standard to synth", 0, 1, 0, 1, 1},
        {"locked standard to sample", 0, 1, 0, 2, 1},
        {"locked standard with a shift to synth", 0, 1, 0xfb, 1, 1},
        {"locked synth to sample keeps its note", 1, 1, 40, 2, 40},
        {"locked sample to synth keeps the top note", 2, 1, 97, 1, 97},
        {"locked synth from a file without a note", 1, 1, 0, 2, 1},
        {"locked synth from a file past the top", 1, 1, 98, 2, 1},
        {"locked synth to standard: no shift", 1, 1, 40, 0, 0},
        {"unlocked standard keeps its shift", 0, 0, 0xfb, 1, 0xfb},
        {"unlocked synth keeps its shift", 1, 0, 12, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        InstrumentRecord r{};
        r.instType = c.type;
        r.keyLock = c.keyLock;
        r.waveTranspose = c.waveTranspose;
        rig.setLive(r);
        ASSERT_TRUE(rig.ie.chooseType(c.pressed));
        EXPECT_EQ(rig.live().waveTranspose, c.waveTransposeAfter);
        const ControlLook w = controlLook(rig.live(), C::waveTranspose);
        // Only a locked wave type shows the byte as a note. The slider is inverted: note 40 sits
        // at 97 - 40 = 57, and the top note 97 at 0. The text must differ from that of note 0, the
        // value the type change has to avoid.
        if (c.keyLock && c.pressed != instTypeStandard) {
            EXPECT_EQ(w.position, 97 - c.waveTransposeAfter);
            EXPECT_EQ(w.text.str(), noteName(c.waveTransposeAfter));
            EXPECT_NE(w.text.str(), noteName(0));
        }
        // One step: its undo puts the type and the transposition back together.
        ASSERT_TRUE(rig.ed.undo());
        // Undo restores the record exactly, including file values such as 0 or 98 that the type
        // change had replaced. It does not tidy them up.
        EXPECT_EQ(rig.live(), r);
    }
}

// An edit is judged by its result, not by the click. Three actions that each write the value
// already there must return no change bits and leave the history empty, or undo would seem to do
// nothing when used.
TEST(InstrumentEditor, AClickThatChangesNothingRecordsNothing) {
    InstrumentRig rig;
    rig.live().instVolume = 15;
    // Position 0 stands for 15 - 0 = 15, the volume set just above.
    EXPECT_EQ(rig.ie.setSlider(C::instVolume, 0), 0u);
    EXPECT_EQ(rig.ie.choose(C::tbendAdd2FreqMode, 0), 0u);  // the pressed one keeps its value
    (void)rig.ed.storeInstrumentName(rig.bank.instrumentNames[1]);
    EXPECT_FALSE(rig.ed.canUndo());
}

// Between beginGesture and endGesture slider writes reach the record straight away but return 0,
// and no step is kept. endGesture compares the record with its state at the start, returns the
// change bits and stores a single step, however many writes came between.
TEST(InstrumentEditor, ADragIsOneStep) {
    InstrumentRig rig;
    rig.select(4);
    const InstrumentRecord start = rig.live();
    rig.ie.beginGesture();
    for (int p : {10, 5, 3}) EXPECT_EQ(rig.ie.setSlider(C::envAttack, p), 0u);
    EXPECT_EQ(rig.live().envAttack, 3);  // heard at once
    EXPECT_FALSE(rig.ed.canUndo()) << "nothing kept before the drag ends";
    EXPECT_EQ(rig.ie.endGesture(), instrumentChangeRecord);
    EXPECT_FALSE(rig.ie.gestureOpen());
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
    EXPECT_EQ(rig.ed.undoName(), "Attack");  // the slider's name
    const InstrumentRecord after = rig.live();

    // Another instrument is selected first, so that the check after the undo proves the step
    // brings its own instrument back into view.
    rig.select(1);
    (void)rig.ed.undo();
    EXPECT_EQ(rig.ed.state().currentInstrument, 4);
    EXPECT_EQ(rig.live(), start);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.live(), after);

    // Back where it started: nothing to record.
    rig.ie.beginGesture();
    (void)rig.ie.setSlider(C::envAttack, 20);
    (void)rig.ie.setSlider(C::envAttack, 3);
    // The drag went to 20 and back to 3, its starting value, so no step is added. The second
    // endGesture finds no open gesture and also returns 0, so ending twice does no harm.
    EXPECT_EQ(rig.ie.endGesture(), 0u);
    EXPECT_EQ(rig.ie.endGesture(), 0u);
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
}

// A gesture is bound to the instrument selected when it began. After the selection moves, its
// writes are dropped: 30 reaches neither record, so instrument 1 keeps 12 and instrument 2 keeps
// 0. Writing to the new selection would change an instrument the step does not cover, and undo
// could not restore it.
TEST(InstrumentEditor, AGestureWritesOnlyIntoTheInstrumentItStartedOn) {
    InstrumentRig rig;
    rig.select(1);
    rig.ie.beginGesture();
    (void)rig.ie.setSlider(C::envDecay, 12);
    rig.select(2);  // instrument follow moved on
    (void)rig.ie.setSlider(C::envDecay, 30);
    EXPECT_EQ(rig.bank.record(2).envDecay, 0);
    EXPECT_EQ(rig.bank.record(1).envDecay, 12);
    ASSERT_NE(rig.ie.endGesture(), 0u);
    (void)rig.ed.undo();  // the step is instrument 1's
    EXPECT_EQ(rig.ed.state().currentInstrument, 1);
    EXPECT_EQ(rig.bank.record(1).envDecay, 0);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.bank.record(1).envDecay, 12);
    EXPECT_EQ(rig.bank.record(2).envDecay, 0);
}

// Each row performs one edit through a different entry point and must leave exactly one step with
// the expected menu name. Undo and redo are then compared on the whole record and the name, so a
// side effect that the step fails to store shows up as a difference.
TEST(InstrumentEditor, EveryKindOfEditUndoesAndRedoesToTheExactBytes) {
    struct Case {
        const char* name;
        std::function<void(InstrumentRig&)> action;
        const char* step;  // the Edit menu's name of it
    };
    const std::vector<Case> cases{
        {"slider", [](InstrumentRig& rig) { (void)rig.ie.setSlider(C::fineTune, 3); }, "Fine Tune"},
        {"step", [](InstrumentRig& rig) { (void)rig.ie.step(C::toneSwitchDelay, +1, true); }, "Tone Delay"},
        {"toggle", [](InstrumentRig& rig) { (void)rig.ie.toggle(C::toneOn); }, "Tone"},
        {"key lock", [](InstrumentRig& rig) { (void)rig.ie.toggle(C::keyLock); }, "Key Lock"},
        {"choice", [](InstrumentRig& rig) { (void)rig.ie.choose(C::tbendMode, 1); }, "Tone Bend Mode"},
        {"cycler", [](InstrumentRig& rig) { (void)rig.ie.cycle(C::tbendTarget); }, "Tone Bend Target"},
        {"type", [](InstrumentRig& rig) { (void)rig.ie.chooseType(1); }, "Instrument Type"},
        {"name box", [](InstrumentRig& rig) { (void)rig.ed.storeInstrumentName("Bass \xe9"); }, "Instrument Name"},
        {"drag",
         [](InstrumentRig& rig) {
             // Two writes inside one gesture: only the last, 300, belongs to the state that redo
             // returns to, and the undo count below must still be 1.
             rig.ie.beginGesture();
             (void)rig.ie.setSlider(C::tbendDepth, 4095);
             (void)rig.ie.setSlider(C::tbendDepth, 300);
             (void)rig.ie.endGesture();
         },
         "Tone Bend Depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        // The record is filled so that a byte lost by undo is noticed. Type, buzzer and lock are
        // then fixed so that each action has something to change: the type row, for example, also
        // switches the buzzer off, and undo has to bring back both.
        InstrumentRecord r = filledRecord(0x03);
        r.instType = 0;
        r.buzzerOn = 1;
        r.keyLock = 0;
        rig.select(9);
        rig.setLive(r);
        rig.bank.instrumentNames[9] = "Lead";
        c.action(rig);
        const InstrumentRecord after = rig.live();
        const std::string nameAfter = rig.bank.instrumentNames[9];
        ASSERT_EQ(rig.ed.history().undoCount(), 1u);
        EXPECT_EQ(rig.ed.undoName(), c.step);
        // Guards the row itself: without a real change, the undo and redo comparisons would pass
        // without proving anything.
        EXPECT_TRUE(after != r || nameAfter != "Lead");

        rig.select(1);
        // The exact mask is checked: undoing an instrument edit asks for a redraw and reports the
        // instrument change, with no other bits.
        EXPECT_EQ(rig.ed.undo(), changeRedraw | changeInstrument);
        EXPECT_EQ(rig.ed.state().currentInstrument, 9);  // undo selects the instrument
        EXPECT_EQ(rig.live(), r);
        EXPECT_EQ(rig.bank.instrumentNames[9], "Lead");
        rig.select(1);
        (void)rig.ed.redo();
        EXPECT_EQ(rig.ed.state().currentInstrument, 9);
        EXPECT_EQ(rig.live(), after);
        EXPECT_EQ(rig.bank.instrumentNames[9], nameAfter);
    }
}

// The Edit menu's history takes instrument edits between score edits: undo
// gives back the record, the wave slot and the name, and selects the instrument.
TEST(InstrumentEditor, EditsRecordedInTheScoreHistoryUndoInOrder) {
    // No step name is needed here. The rows cover the three things an instrument step can carry:
    // the record, the name and the shared wave slot.
    struct Case {
        const char* name;
        std::function<void(InstrumentRig&)> action;
    };
    const std::vector<Case> cases{
        {"slider", [](InstrumentRig& rig) { (void)rig.ie.setSlider(C::fineTune, 3); }},
        {"name box", [](InstrumentRig& rig) { (void)rig.ed.storeInstrumentName("Bass"); }},
        {"wave", [](InstrumentRig& rig) { (void)rig.ie.generate(WaveGenerator::sine); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentRig rig;
        rig.select(9);
        rig.live().instType = instTypeSynth;
        rig.live().waveNumber = 5;
        rig.bank.instrumentNames[9] = "Lead";
        // Slot 5 is the one the instrument's wave number points at, so the generator writes there.
        // The flat fill of 3 makes the sine differ from what it replaces.
        rig.bank.synthWaves[5].fill(3);
        const InstrumentRecord before = rig.live();
        const WaveSteps waveBefore = rig.bank.synthWaves[5];

        (void)rig.ed.changeBarSize(+1);  // a score step before the instrument's
        c.action(rig);
        // Two steps: the bar size and the instrument edit, in one shared history. A count of 1
        // would mean that one of them was not recorded or that they were merged.
        ASSERT_EQ(rig.ed.history().undoCount(), 2u);
        const InstrumentRecord after = rig.live();
        const WaveSteps waveAfter = rig.bank.synthWaves[5];
        const std::string nameAfter = rig.bank.instrumentNames[9];
        ASSERT_TRUE(rig.ed.canUndo());

        rig.select(1);
        (void)rig.ed.undo();
        EXPECT_EQ(rig.ed.state().currentInstrument, 9);
        EXPECT_EQ(rig.live(), before);
        EXPECT_EQ(rig.bank.synthWaves[5], waveBefore);
        EXPECT_EQ(rig.bank.instrumentNames[9], "Lead");
        (void)rig.ed.redo();
        EXPECT_EQ(rig.live(), after);
        EXPECT_EQ(rig.bank.synthWaves[5], waveAfter);
        EXPECT_EQ(rig.bank.instrumentNames[9], nameAfter);
        // Then the bar size step, in the order the steps were made.
        (void)rig.ed.undo();
        (void)rig.ed.undo();
        // The first of the two undos takes back the redone instrument edit, the second the bar
        // size. The record must not move again with that second one, and the history is then
        // empty.
        EXPECT_EQ(rig.live(), before);
        EXPECT_FALSE(rig.ed.canUndo());
    }
}

// The limit counts bytes, not characters: 40 bytes of 0xe4 are cut to 32, with no conversion or
// rejection of values above 127. The record is compared as well, because a name edit must leave it
// untouched both when stored and when undone.
TEST(InstrumentEditor, NamesAreStoredAsBytesUpTo32) {
    InstrumentRig rig;
    const InstrumentRecord record = rig.live();
    const std::string name = rig.bank.instrumentNames[1];
    (void)rig.ed.storeInstrumentName(std::string(40, '\xe4'));
    EXPECT_EQ(rig.bank.instrumentNames[1], std::string(32, '\xe4'));
    EXPECT_EQ(rig.live(), record);
    (void)rig.ed.undo();
    EXPECT_EQ(rig.bank.instrumentNames[1], name);
    EXPECT_EQ(rig.live(), record);
}

// When follow moves to another instrument during a drag, the drag is closed first and its step
// belongs to the instrument being left. If the selection moved first, the step could be filed
// under instrument 12, and undo would restore the wrong record.
TEST(InstrumentEditor, FollowEndsAGestureOnTheInstrumentItLeaves) {
    InstrumentRig rig;
    rig.select(3);
    const InstrumentRecord before = rig.live();
    rig.ie.beginGesture();
    (void)rig.ie.setSlider(C::envRelease, 9);
    // The test writes to the player's follow link by hand, so it can choose each instrument number
    // and its moment without playing a score.
    TrackerFollowLink& follow = StudioProbe::player(*rig.studio).follow;
    follow.instrumentFollow.store(true);
    follow.writeInstrument(3);  // the same instrument: the drag goes on
    (void)rig.ie.takeFollowedInstrument();
    EXPECT_TRUE(rig.ie.gestureOpen());
    EXPECT_FALSE(rig.ed.canUndo());
    follow.writeInstrument(12);
    EXPECT_EQ(rig.ie.takeFollowedInstrument(), changeInstrument);
    EXPECT_FALSE(rig.ie.gestureOpen());
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
    // A drag ended by follow gets this general name, whereas one ended by endGesture is named
    // after its slider.
    EXPECT_EQ(rig.ed.undoName(), "Instrument Edit");
    follow.writeInstrument(255);  // not an instrument: not adopted
    // The number is refused without a change bit, and the selection stays at the last one adopted,
    // 12.
    EXPECT_EQ(rig.ie.takeFollowedInstrument(), 0u);
    EXPECT_EQ(rig.ed.state().currentInstrument, 12);
    // The step is the drag on instrument 3.
    (void)rig.ed.undo();
    EXPECT_EQ(rig.ed.state().currentInstrument, 3);
    EXPECT_EQ(rig.bank.record(3), before);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.bank.record(3).envRelease, 9);
}

// Undo, redo and the commands that change the bank, given while a drag, a
// stroke or a jog is held: the gesture ends first with its step, the command
// acts, the rest of the gesture writes nothing, and every step made before
// it still undoes and redoes.
TEST(InstrumentEditor, CommandsDuringAGestureEndItFirst) {
    // A gesture is split into phases so that a command can be run in the middle. start opens it
    // and must already change the record, goOn is the input that still arrives after the command,
    // and release is the end of the gesture, which by then has nothing left to close and must
    // return 0.
    struct Gesture {
        const char* name;
        const char* step;
        std::function<void(InstrumentRig&)> start, goOn;
        std::function<InstrumentEditorChanges(InstrumentRig&)> release;
    };
    const std::vector<Gesture> gestures{
        {"slider drag", "Attack",
         [](InstrumentRig& rig) {
             rig.ie.beginGesture();
             (void)rig.ie.setSlider(C::envAttack, 10);
         },
         // As the window does: a held drag writes only while its gesture is open.
         [](InstrumentRig& rig) {
             if (rig.ie.gestureOpen()) (void)rig.ie.setSlider(C::envAttack, 3);
         },
         [](InstrumentRig& rig) { return rig.ie.endGesture(); }},
        {"length drag", "Amplitude Length",
         [](InstrumentRig& rig) {
             rig.ie.beginGesture();
             (void)rig.ie.setAmpLength(6);
         },
         [](InstrumentRig& rig) {
             if (rig.ie.gestureOpen()) (void)rig.ie.setAmpLength(2);
         },
         [](InstrumentRig& rig) { return rig.ie.endGesture(); }},
        {"grid stroke", "Amplitude Table",
         [](InstrumentRig& rig) { rig.ie.gridPress(0, 67); },
         [](InstrumentRig& rig) { rig.ie.gridMove(11, 4); },
         [](InstrumentRig& rig) { return rig.ie.gridRelease(); }},
        {"jog", "Vibrato Table",
         [](InstrumentRig& rig) {
             (void)rig.ie.faderPress(9, 40);
             rig.ie.faderMove(9, 6);
             // The jog writes on ticks, not on the move itself, so a few are needed before the
             // table differs from the start. The later ticks in goOn check that the jog no longer
             // runs once the command has ended it.
             for (int i = 0; i < 10; ++i) (void)rig.ie.faderTick();
         },
         [](InstrumentRig& rig) {
             for (int i = 0; i < 20; ++i) (void)rig.ie.faderTick();
         },
         [](InstrumentRig& rig) { return rig.ie.faderRelease(); }},
    };
    struct Command {
        const char* name;
        std::function<void(InstrumentRig&)> run;
        const char* step;  // the step it leaves on top; nullptr: the gesture's step undone
    };
    // The delete command holds this prompt by reference, so it is declared outside the loops and
    // lives as long as the command list.
    ScriptedPrompt yes;
    const std::vector<Command> commands{
        {"undo", [](InstrumentRig& rig) { (void)rig.ed.undo(); }, nullptr},
        // The gesture's step is a new edit: there is nothing left to redo.
        {"redo", [](InstrumentRig& rig) { (void)rig.ed.redo(); }, ""},
        {"Delete Instrument", [&yes](InstrumentRig& rig) { (void)rig.ed.deleteInstrument(yes); }, "Delete Instrument"},
        {"stored name", [](InstrumentRig& rig) { (void)rig.ed.storeInstrumentName("Pad"); }, "Instrument Name"},
        {"Copy Instruments", [](InstrumentRig& rig) { (void)rig.ed.copyInstruments(); }, "Copy Instrument"},
    };
    for (const Gesture& g : gestures) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(g.name) + ", " + c.name);
            InstrumentRig rig;
            InstrumentRecord start{};
            // The amplitude table gets the pattern 0 to 7 twice, so that an entry changed by a
            // gesture and not restored by undo is seen in the final comparison.
            for (int i = 0; i < 16; ++i) start.ampTable[size_t(i)] = uint8_t(i % 8);
            start.vibTable[8] = int8_t(-128);
            // The source for the copy differs from instrument 4 in both record and name, so a
            // completed copy is visible in both.
            rig.bank.record(2) = filledRecord(0x05);
            rig.bank.instrumentNames[2] = "Source";
            rig.select(4);
            rig.setLive(start);
            rig.bank.instrumentNames[4] = "Lead";
            const uint32_t barSize = StudioProbe::score(*rig.studio).barSize;
            // Steps before the gesture: a score edit and two of the instrument,
            // the last undone so that redo has something to do.
            (void)rig.ed.changeBarSize(+1);
            ASSERT_TRUE(rig.ie.setSlider(C::fineTune, 3));
            ASSERT_TRUE(rig.ie.toggle(C::toneOn));
            (void)rig.ed.undo();
            // Copying takes two presses: the first remembers the source and adds no step, the
            // second writes into the selected instrument. Only the second is the command under
            // test, so the first has to be done before the gesture opens.
            if (std::string(c.name) == "Copy Instruments") {
                // Its first press took the source, before the gesture.
                rig.select(2);
                (void)rig.ed.copyInstruments();
                rig.select(4);
            }
            // Taken after the setup edits, so it includes the fine tune of step two but not the
            // undone tone toggle. This is the state that undoing the gesture must return to.
            const InstrumentRecord beforeGesture = rig.live();

            g.start(rig);
            ASSERT_FALSE(rig.live() == beforeGesture) << "the gesture writes as it goes";
            c.run(rig);
            EXPECT_FALSE(rig.ie.gestureOpen());
            const InstrumentRecord afterCommand = rig.live();
            const std::string nameAfterCommand = rig.bank.instrumentNames[4];
            // The rest of the gesture writes nothing and keeps no step.
            g.goOn(rig);
            // The command has already closed the gesture and kept its step. A change reported here
            // would mean the same drag was recorded twice, or recorded on top of the command's
            // result.
            EXPECT_EQ(g.release(rig), 0u);
            EXPECT_EQ(rig.live(), afterCommand);
            EXPECT_EQ(rig.bank.instrumentNames[4], nameAfterCommand);

            // The tone toggle is missing because the gesture's new step discards what could be
            // redone. A slider drag cut short by a stored name gives Bar Size, Fine Tune, Attack,
            // Instrument Name. With undo as the command, Attack leaves the list and waits as the
            // next redo.
            std::vector<std::string> expected{"Bar Size", "Fine Tune", g.step};
            if (!c.step) {
                expected.pop_back();
                EXPECT_EQ(rig.live(), beforeGesture) << "the undone gesture stays undone";
                EXPECT_EQ(rig.ed.redoName(), g.step);
            } else if (*c.step) {
                expected.push_back(c.step);
            }
            if (c.step && !*c.step) {
                EXPECT_FALSE(rig.ed.canRedo());
            }
            // Every step made before the command undoes, in order, to the start.
            std::vector<std::string> undone;
            // Names are inserted at the front, so the list reads oldest first like the expected
            // one. The assertion on undo also stops the loop if a step fails to act, which could
            // otherwise repeat without end.
            while (rig.ed.canUndo()) {
                undone.insert(undone.begin(), rig.ed.undoName());
                ASSERT_NE(rig.ed.undo(), 0u);
            }
            EXPECT_EQ(undone, expected);
            EXPECT_EQ(rig.bank.record(4), start);
            EXPECT_EQ(rig.bank.instrumentNames[4], "Lead");
            EXPECT_EQ(StudioProbe::score(*rig.studio).barSize, barSize);
            // And redoes to where the command left it.
            for (size_t i = 0; i < expected.size(); ++i) ASSERT_NE(rig.ed.redo(), 0u);
            // As many redos are made as steps were undone. In the undo case that is two, so the
            // gesture's own step stays undone, which is just how the command had left the record.
            EXPECT_EQ(rig.bank.record(4), afterCommand);
            EXPECT_EQ(rig.bank.instrumentNames[4], nameAfterCommand);
        }
    }
}

// Clear All during a drag: the drag's step goes with the history, and its
// release keeps no step that would put the old record into the cleared bank.
TEST(InstrumentEditor, ClearAllDuringADragLeavesNoStepOfTheOldBank) {
    InstrumentRig rig;
    rig.select(4);
    // A volume other than 0 makes the old record differ from a cleared one even apart from the
    // drag, so the last check notices if it is put back.
    rig.live().instVolume = 9;
    rig.ie.beginGesture();
    (void)rig.ie.setSlider(C::envAttack, 10);
    ScriptedPrompt yes;
    (void)rig.ed.clearAll(yes);
    EXPECT_FALSE(rig.ie.gestureOpen());
    EXPECT_EQ(rig.ie.endGesture(), 0u);
    EXPECT_FALSE(rig.ed.canUndo());
    EXPECT_EQ(rig.live(), InstrumentRecord{});
}

// Follow reacts to writes made by the player, not to a difference between its instrument and the
// selected one. A choice made by hand therefore holds until the next row is played, and a write of
// the same number counts again.
TEST(InstrumentEditor, FollowTakesEachWriteOfThePlayingScoreAndNothingElse) {
    InstrumentRig rig;
    rig.studio->enterTracker();
    testEdits::writeScoreCell(*rig.studio, 0, 0, ScoreCell{49, 5, 0, 0, 0});
    (void)rig.ed.toggleInstrumentFollow();
    rig.studio->scoreCommand(ScoreCommand::PlayFromStart);
    // The player reads the score only while frames are rendered, so without these the cell's
    // instrument 5 would not yet have been written to the link.
    rig.frames(2);
    EXPECT_EQ(rig.ie.takeFollowedInstrument(), changeInstrument);
    EXPECT_EQ(rig.ed.state().currentInstrument, 5);
    rig.select(9);
    EXPECT_EQ(rig.ie.takeFollowedInstrument(), 0u) << "no frame rendered: no write";
    EXPECT_EQ(rig.ed.state().currentInstrument, 9);
    rig.frames(20);  // more rows read, each writing instrument 5 again
    EXPECT_EQ(rig.ie.takeFollowedInstrument(), changeInstrument);
    EXPECT_EQ(rig.ed.state().currentInstrument, 5);
}

// The audition reads the live record, so an edit is heard on a note already sounding. Tone is
// switched on and the envelope is held at its top value, which leaves the instrument volume as the
// only thing that sets the level in register 8, channel A's volume.
TEST(InstrumentEditor, AnAuditionPlaysTheEditedVolume) {
    InstrumentRig rig;
    rig.studio->enterTracker();
    (void)rig.ie.toggle(C::toneOn);
    (void)rig.ie.setSlider(C::envStart, 0);    // 255
    (void)rig.ie.setSlider(C::envSustain, 0);  // held at 255
    (void)rig.ie.toggle(C::sustainHold);
    ASSERT_TRUE(rig.ie.setSlider(C::instVolume, 8));
    EXPECT_EQ(rig.live().instVolume, 7);
    (void)rig.ed.audition('Z');
    rig.frames(3);
    // The volume table's T(7, 15): round(7 x 15 / 15).
    EXPECT_EQ(rig.studio->snapshot().registers[8], 7);
    ASSERT_TRUE(rig.ie.setSlider(C::instVolume, 3));
    rig.frames(1);
    // Position 3 stores 15 - 3 = 12, and with the envelope still at full the register follows
    // within one frame.
    EXPECT_EQ(rig.studio->snapshot().registers[8], 12);  // heard without a new note
}

// A cleared record makes no sound, so writing the default must turn the slot into one that does,
// as a single undoable step that leaves the name alone. The check is made on the sound chip's
// registers as well as on the bytes.
TEST(InstrumentEditor, DefaultInstrumentSoundsOnAClearedSlotAndUndoesToZeroBytes) {
    InstrumentRig rig;
    rig.studio->enterTracker();
    rig.select(12);
    rig.bank.instrumentNames[12] = "Empty";
    ASSERT_EQ(rig.live(), InstrumentRecord{});
    // The registers are read while the key is held and before it is released. The long wait
    // afterwards matters because the lambda is called repeatedly: a tail of one note would
    // otherwise be measured as the level of the next.
    const auto auditionZ = [&] {
        (void)rig.ed.audition('Z');
        rig.frames(3);
        const auto regs = rig.studio->snapshot().registers;
        (void)rig.ed.releaseKey('Z');
        rig.frames(40);  // the release fades it out before the next note
        return regs;
    };
    EXPECT_EQ(auditionZ()[8], 0) << "a cleared slot is silent";

    EXPECT_EQ(rig.ie.writeDefaultInstrument(), instrumentChangeRecord | instrumentChangeListLine);
    EXPECT_EQ(rig.live(), defaultInstrumentRecord());
    EXPECT_TRUE(instrumentCanSound(rig.live()));
    EXPECT_EQ(rig.bank.instrumentNames[12], "Empty") << "the name is the user's";
    EXPECT_EQ(rig.ed.undoName(), "Default Instrument");
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);
    const auto regs = auditionZ();
    EXPECT_NE(regs[8], 0);
    EXPECT_EQ(regs[7] & 0x01, 0) << "R7 enables channel A's tone with a clear bit";

    EXPECT_EQ(rig.ie.writeDefaultInstrument(), 0u) << "already the default: no second step";
    EXPECT_EQ(rig.ed.history().undoCount(), 1u);

    (void)rig.ed.undo();
    EXPECT_EQ(rig.live(), InstrumentRecord{});
    // Silence returns with the zero bytes. The audition between undo and redo is not an edit, so
    // the redo that follows is still available.
    EXPECT_EQ(auditionZ()[8], 0);
    (void)rig.ed.redo();
    EXPECT_EQ(rig.live(), defaultInstrumentRecord());
}

// The default is written over the complete record and not merged with it: no byte of the 0x55 fill
// may survive. The step must in turn hold the complete old record, so that undo brings back the
// full pattern.
TEST(InstrumentEditor, DefaultInstrumentReplacesAWholeRecord) {
    InstrumentRig rig;
    rig.setLive(filledRecord(0x55));
    ASSERT_TRUE(rig.ie.writeDefaultInstrument());
    EXPECT_EQ(rig.live(), defaultInstrumentRecord());
    (void)rig.ed.undo();
    EXPECT_EQ(rig.live(), filledRecord(0x55));
}

}  // namespace
}  // namespace ym
