// The instrument panels through the window: real clicks on "-"/"+" (Ctrl
// for steps of 10), switches and type buttons change the live record as
// the editor's model says, and a slider drag is one undo step.
#include "gui/tracker/bound_controls.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker/instrument_list_view.h"
#include "gui/tracker_test_rig.h"
#include "gui/widget_test_kit.h"
#include "support/studio_edits.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"
#include "tracker/bank_file.h"

namespace ym::gui {
namespace {

using C = InstrumentControl;

class TrackerInstrumentPanels : public TrackerPanelRig {};

TEST_F(TrackerInstrumentPanels, PlusAndMinusStepAsTheModelSays) {
    struct Case {
        C control;
        int start;
        int direction;
        bool ctrl;
        int expected;  // -1: the button changes nothing
    };
    const Case cases[] = {
        {C::toneSwitchDelay, 5, +1, false, 6},
        {C::toneSwitchDelay, 5, +1, true, 15},
        {C::toneSwitchDelay, 5, -1, true, 0},
        {C::toneSwitchDelay, 250, +1, true, 255},
        {C::toneSwitchDelay, 255, +1, false, -1},
        {C::buzzerLength, 0, -1, false, -1},
        {C::autoPortRate, 100, -1, true, 90},
    };
    openTracker();
    tracker.instrumentScrollBar()->setValue(12);
    for (const Case& c : cases) {
        const ControlBinding& b = bindingOf(c.control);
        SCOPED_TRACE(std::string(b.role) + " from " + std::to_string(c.start) + (c.ctrl ? " with Ctrl" : ""));
        testEdits::editInstrument(studio, 12, [&](InstrumentRecord& r) { storeFieldValue(r, b, c.start); });
        tick();
        const InstrumentRecord before = live();
        const size_t steps = editor().history().undoCount();
        const std::optional<int> model = steppedValue(before, b, c.direction, c.ctrl);
        BoundStepper* s = panels()->stepper(c.control);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(c.direction > 0 ? s->plusButton() : s->minusButton(), Qt::LeftButton,
                          c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        if (c.expected < 0) {
            EXPECT_FALSE(model.has_value());
            EXPECT_TRUE(holds(12, before));
            EXPECT_EQ(editor().history().undoCount(), steps);  // nothing changed, nothing recorded
            continue;
        }
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(*model, c.expected);
        EXPECT_EQ(fieldValue(live(), b), c.expected);
        EXPECT_EQ(editor().history().undoCount(), steps + 1);
    }
}

TEST_F(TrackerInstrumentPanels, TheAfterDelaySwitchesHaveTheirCaptions) {
    openOn(1);
    for (C c : {C::toneAfter, C::noiseAfter}) {
        QAbstractButton* button = panels()->toggle(c)->button();
        QWidget* panel = button->parentWidget();
        const QImage image = panel->grab().toImage();
        // The caption's place: from its column's left to the switch, on the switch's row.
        const QRect place(switchColumnCaptionX[1], button->y(), button->x() - switchColumnCaptionX[1], button->height());
        int ink = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (QColor(image.pixel(x, y)).green() > 200) ++ink;
        EXPECT_GT(ink, 20) << "a caption before the switch of " << bindingOf(c).role;
    }
}

TEST_F(TrackerInstrumentPanels, ASliderDragIsOneUndoStep) {
    testEdits::editInstrument(studio, 5, [](InstrumentRecord& r) { r.instVolume = 3; });
    openOn(5);
    QSlider* volume = panels()->slider(C::instVolume)->slider();
    EXPECT_EQ(volume->value(), 12);  // the top is the loudest
    const InstrumentRecord before = live();
    const size_t steps = editor().history().undoCount();

    drag(volume, {9, 4, 0}, 0);
    EXPECT_EQ(live().instVolume, 15);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    EXPECT_EQ(tracker.menu().undo->text(), QStringLiteral("Undo Instrument Volume"));

    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(holds(5, before));
    tick();
    EXPECT_EQ(volume->value(), 12);
    type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(live().instVolume, 15);
}

TEST_F(TrackerInstrumentPanels, DragsToTheTopStoreWhatEachMappingGives) {
    struct Case {
        C control;
        int stored;        // the field's value with the handle at the top
        const char* text;  // its value text there, spaces trimmed
    };
    const Case cases[] = {
        {C::instVolume, 15, "15"},
        {C::fineTune, -128, "128"},
        {C::noiseFreq, 31, "31"},
        {C::envSustain, 255, "255"},
        {C::envAttack, 0, "0"},
        {C::transpose, 36, "36"},
    };
    openTracker();
    tracker.instrumentScrollBar()->setValue(30);
    for (const Case& c : cases) {
        const ControlBinding& b = bindingOf(c.control);
        SCOPED_TRACE(b.role);
        testEdits::editInstrument(studio, 30, [&](InstrumentRecord& r) { storeFieldValue(r, b, (b.minValue + b.maxValue) / 2); });
        tick();
        QSlider* s = panels()->slider(c.control)->slider();
        drag(s, {s->maximum() / 4, 0}, 0);
        EXPECT_EQ(fieldValue(live(), b), c.stored);
        tick();
        EXPECT_EQ(QString::fromStdString(panels()->control(c.control)->look().text.str()).trimmed(),
                  QString::fromLatin1(c.text));
    }
}

TEST_F(TrackerInstrumentPanels, AClickOnTheGrooveMovesOnePageAsOneStep) {
    testEdits::editInstrument(studio, 1, [](InstrumentRecord& r) { r.envSustain = 128; });
    openTracker();
    tick();
    QSlider* sustain = panels()->slider(C::envSustain)->slider();
    const int before = sustain->value();
    const size_t steps = editor().history().undoCount();
    // Below the handle: towards the bottom, a smaller sustain.
    QTest::mouseClick(sustain, Qt::LeftButton, {}, QPoint(sustain->width() / 2, sustain->height() - 2));
    EXPECT_EQ(sustain->value(), before + sustain->pageStep());
    EXPECT_EQ(live().envSustain, 255 - sustain->value());
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
}

TEST_F(TrackerInstrumentPanels, TheWheelOverASliderEditsNothing) {
    openTracker();
    tick();
    QSlider* fine = panels()->slider(C::fineTune)->slider();
    const InstrumentRecord before = live();
    QWheelEvent wheel(QPointF(5, 5), fine->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fine, &wheel);
    EXPECT_TRUE(holds(editor().state().currentInstrument, before));
}

TEST_F(TrackerInstrumentPanels, BuzzerAndTypeButtonsFollowTheRules) {
    openOn(2);
    BoundToggle* buzzer = panels()->toggle(C::buzzerOn);
    testkit::click(buzzer->button());
    EXPECT_EQ(live().buzzerOn, 1);
    EXPECT_TRUE(buzzer->button()->isChecked());
    EXPECT_EQ(tracker.instrumentList()->picture().lines[5].tag, " :Buz ");  // the list shows it at once
    // The buzzer holds the volume slider and the envelope.
    EXPECT_FALSE(panels()->slider(C::instVolume)->slider()->isEnabled());
    EXPECT_FALSE(panels()->slider(C::envAttack)->slider()->isEnabled());
    EXPECT_FALSE(panels()->toggle(C::sustainHold)->button()->isEnabled());

    // "Synth Sound" switches the buzzer off; a second click changes nothing.
    testkit::click(panels()->typeChoice()->button(1));
    EXPECT_EQ(live().instType, 1);
    EXPECT_EQ(live().buzzerOn, 0);
    EXPECT_EQ(tracker.instrumentList()->picture().lines[5].tag, " :Syn ");
    EXPECT_TRUE(panels()->typeChoice()->button(1)->isChecked());
    EXPECT_FALSE(panels()->typeChoice()->button(0)->isChecked());
    const size_t steps = editor().history().undoCount();
    testkit::click(panels()->typeChoice()->button(1));
    EXPECT_EQ(editor().history().undoCount(), steps);
    EXPECT_TRUE(panels()->typeChoice()->button(1)->isChecked());
    EXPECT_TRUE(panels()->slider(C::instVolume)->slider()->isEnabled());

    // "Ex" eight presses come back to "Ex1".
    BoundCycler* ex = panels()->cycler(C::envSlowdown);
    for (int i = 0; i < 8; ++i) testkit::click(ex->button());
    EXPECT_EQ(live().envFlags & 0x70, 0);
    EXPECT_EQ(ex->look().text.view().substr(0, 3), "Ex1");
}

TEST_F(TrackerInstrumentPanels, UndoPutsTheRecordBackAndSelectsItsInstrument) {
    openOn(5);
    const InstrumentRecord before = live(5);
    QTest::mouseClick(panels()->stepper(C::toneSwitchDelay)->plusButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(live(5).toneSwitchDelay, 10);
    const InstrumentRecord after = live(5);

    tracker.instrumentScrollBar()->setValue(9);
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(holds(5, before));
    EXPECT_EQ(editor().state().currentInstrument, 5);
    EXPECT_EQ(tracker.instrumentScrollBar()->value(), 5);
    EXPECT_EQ(tracker.instrumentList()->picture().lines[5].number, "05");
    EXPECT_EQ(panels()->control(C::toneSwitchDelay)->look().text.view().substr(0, 1), "0");

    type(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(holds(5, after));
}

TEST_F(TrackerInstrumentPanels, KeyLockGivesTheTranspositionItsNoteForm) {
    openTracker();
    tick();
    QSlider* transpose = panels()->slider(C::transpose)->slider();
    EXPECT_EQ(transpose->maximum(), 72);
    EXPECT_EQ(transpose->value(), 36);
    testkit::click(panels()->toggle(C::keyLock)->button());
    EXPECT_NE(live().keyLock, 0);
    EXPECT_EQ(transpose->maximum(), 96);
    EXPECT_EQ(fieldValue(live(), bindingOf(C::transpose)), 97 - transpose->value());
    testkit::click(panels()->toggle(C::keyLock)->button());
    EXPECT_EQ(live().keyLock, 0);
    EXPECT_EQ(transpose->maximum(), 72);
}

TEST_F(TrackerInstrumentPanels, KeyLockThenAWaveTypeGivesAPlayableWaveNote) {
    testEdits::editInstrument(studio, 2, [](InstrumentRecord& r) {
        r.instType = instTypeStandard;
        r.buzzerOn = 0;
        r.keyLock = 0;
        r.waveTranspose = 0;
    });
    openOn(2);
    testkit::click(panels()->toggle(C::keyLock)->button());
    ASSERT_NE(live().keyLock, 0);
    BoundSlider* wave = panels()->slider(C::waveTranspose);
    for (int type : {instTypeSynth, instTypeSample}) {
        SCOPED_TRACE(type);
        testkit::click(panels()->typeChoice()->button(type));
        tick();
        ASSERT_EQ(live().instType, type);
        EXPECT_EQ(wave->slider()->maximum(), 96);
        EXPECT_EQ(wave->slider()->value(), 96);
        EXPECT_EQ(wave->look().text.str(), noteName(1));
        // The wave sounds at note 1's pitch, not at note 0's tone period 0.
        studio.auditionNote(0, 40, 2);
        std::vector<int16_t> frame(maxSamplesPerFrame);
        studio.renderNextFrame(frame.data());
        EXPECT_EQ(StudioProbe::player(studio).channel[0].waveNote, 1);
    }
}

TEST_F(TrackerInstrumentPanels, FollowEndsADragAsItsOwnStepAndTheRestWritesNothing) {
    openOn(3);
    const InstrumentRecord twelve = live(12);
    const size_t steps = editor().history().undoCount();
    QSlider* release = panels()->slider(C::envRelease)->slider();
    QTest::mousePress(release, Qt::LeftButton, {}, handleAt(release, release->value()));
    ASSERT_TRUE(release->isSliderDown());
    QTest::mouseMove(release, handleAt(release, 20));
    const int dragged = live(3).envRelease;
    EXPECT_NE(dragged, 0);

    TrackerFollowLink& follow = StudioProbe::player(studio).follow;
    follow.instrumentFollow.store(true);
    follow.writeInstrument(12);
    tick();
    EXPECT_EQ(editor().state().currentInstrument, 12);
    EXPECT_EQ(tracker.instrumentScrollBar()->value(), 12);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);

    // The rest of the drag belongs to no instrument.
    QTest::mouseMove(release, handleAt(release, 35));
    QTest::mouseRelease(release, Qt::LeftButton, {}, handleAt(release, 35));
    EXPECT_TRUE(holds(12, twelve));
    EXPECT_EQ(live(3).envRelease, dragged);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
}

TEST_F(TrackerInstrumentPanels, ABankEditedThroughThePanelsSavesAsTheModelsEdits) {
    openOn(7);
    QTest::mouseClick(panels()->stepper(C::toneSwitchDelay)->plusButton(), Qt::LeftButton, Qt::ControlModifier);
    testkit::click(panels()->toggle(C::buzzerOn)->button());
    testkit::click(panels()->toggle(C::buzzerOn)->button());
    QSlider* volume = panels()->slider(C::instVolume)->slider();
    drag(volume, {10, 3, 0}, 0);
    testkit::click(panels()->typeChoice()->button(1));
    QTest::mouseClick(panels()->stepper(C::waveNumber)->plusButton(), Qt::LeftButton);
    testkit::click(panels()->cycler(C::envSlowdown)->button());
    testkit::click(panels()->cycler(C::envSlowdown)->button());
    const std::vector<uint8_t> saved = saveBankThroughTheMenu("panels.bnk");
    ASSERT_FALSE(saved.empty());

    StudioRig model;
    Studio& other = *model.studio;
    (void)other.editor().selectInstrument(7);
    InstrumentEditor& e = other.instrumentEditor();
    ASSERT_TRUE(e.step(C::toneSwitchDelay, +1, true));
    ASSERT_TRUE(e.toggle(C::buzzerOn));
    ASSERT_TRUE(e.toggle(C::buzzerOn));
    e.beginGesture();
    (void)e.setSlider(C::instVolume, 0);
    ASSERT_TRUE(e.endGesture());
    ASSERT_TRUE(e.chooseType(1));
    ASSERT_TRUE(e.step(C::waveNumber, +1, false));
    ASSERT_TRUE(e.cycle(C::envSlowdown));
    ASSERT_TRUE(e.cycle(C::envSlowdown));
    EXPECT_EQ(saved, buildBankImage(other.bank()));
    EXPECT_EQ(live(7).envFlags & 0x70, 0x20);
}

}  // namespace
}  // namespace ym::gui
