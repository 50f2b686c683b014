// The table panels through the window with real mouse events: the grid, the
// generators and the faders change the live record and wave as the editor
// model does, a stroke and a jog are one undo step each, and the bend
// panels' radios and cyclers write what their buttons say.
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/tracker/bound_controls.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker_test_rig.h"
#include "gui/widget_test_kit.h"
#include "support/studio_edits.h"
#include "support/studio_rig.h"
#include "tracker/bank_file.h"

namespace ym::gui {
namespace {

using C = InstrumentControl;

class TrackerInstrumentTables : public TrackerPanelRig {
protected:
    std::array<WaveSteps, 32> waves() {
        std::array<WaveSteps, 32> w{};
        for (int s = 0; s < 32; ++s) w[size_t(s)] = studio.instrumentEditor().synthWave(s);
        return w;
    }
    // A stroke on the grid: press at the first point, move through the rest, release at the last.
    void stroke(std::initializer_list<QPoint> points) {
        PointerPanel* grid = tables()->grid();
        const QPoint* p = points.begin();
        QTest::mousePress(grid, Qt::LeftButton, {}, *p);
        for (++p; p != points.end(); ++p) QTest::mouseMove(grid, *p);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, *(points.end() - 1));
    }
    // The same stroke through the model.
    static void modelStroke(InstrumentEditor& e, std::initializer_list<QPoint> points) {
        const QPoint* p = points.begin();
        e.gridPress(p->x(), p->y());
        for (++p; p != points.end(); ++p) e.gridMove(p->x(), p->y());
        ASSERT_TRUE(e.gridRelease());
    }
    static QPoint fader(int column, int y) { return QPoint(faderPitch * column + 16, y); }
};

// The samples of an audition of instrument 3 on channel A, ten frames long.
std::vector<int16_t> auditionSamples(Studio& s) {
    s.enterTracker();
    s.auditionNote(0, 40, 3);
    std::vector<int16_t> all, frame(maxSamplesPerFrame);
    for (int i = 0; i < 10; ++i) {
        s.renderNextFrame(frame.data());
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

void makeSynth(InstrumentRecord& r) {
    r.instType = instTypeSynth;
    r.waveNumber = 5;
    r.buzzerOn = 0;
    r.noiseOn = 0;
    r.pulseWidth = 0;
    r.toneOn = 1;
    r.instVolume = 15;
    r.envStart = 255;
    r.envSustain = 255;
    r.envFlags = 1;  // held at full level
    r.ampTable.fill(0);
}

TEST_F(TrackerInstrumentTables, AnAuditionAfterAWaveEditSoundsTheNewWave) {
    testEdits::editInstrument(studio, 3, makeSynth);
    openOn(3);
    testkit::click(tables()->ampModeButton(AmpPanelMode::wave));
    testkit::click(tables()->generatorButton(WaveGenerator::triangle));
    stroke({{3, 60}, {14, 60}});
    const std::vector<int16_t> heard = auditionSamples(studio);

    StudioRig model;
    Studio& edited = *model.studio;
    testEdits::editInstrument(edited, 3, makeSynth);
    (void)edited.editor().selectInstrument(3);
    edited.instrumentEditor().setAmpPanelMode(AmpPanelMode::wave);
    ASSERT_TRUE(edited.instrumentEditor().generate(WaveGenerator::triangle));
    modelStroke(edited.instrumentEditor(), {{3, 60}, {14, 60}});
    EXPECT_EQ(heard, auditionSamples(edited));

    StudioRig unedited;
    Studio& plain = *unedited.studio;
    testEdits::editInstrument(plain, 3, makeSynth);
    EXPECT_NE(heard, auditionSamples(plain));  // the edit is what is heard
}

TEST_F(TrackerInstrumentTables, AGridStrokeDrawsAsTheModelAndIsOneUndoStep) {
    testEdits::editInstrument(studio, 5, [](InstrumentRecord& r) {
        r.buzzerOn = 0;
        r.ampTable.fill(3);
        r.ampTable[10] = tableEndMarker;
    });
    openOn(5);
    const InstrumentRecord before = live();
    const size_t steps = editor().history().undoCount();
    // Rows at the edges, a drag past the table's end and off the grid's left edge.
    const std::initializer_list<QPoint> points{{2, 4}, {13, 67}, {25, 62}, {36, 30}, {-20, 30}, {150, 20}, {50, 3}};
    stroke(points);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    EXPECT_EQ(tracker.menu().undo->text(), QStringLiteral("Undo Amplitude Table"));
    const InstrumentRecord drawn = live();
    EXPECT_EQ(drawn.ampTable[0], 0);
    EXPECT_EQ(drawn.ampTable[1], 15);
    EXPECT_EQ(drawn.ampTable[2], 15);
    EXPECT_EQ(drawn.ampTable[10], tableEndMarker);  // past the end: nothing
    InstrumentRecord rest = drawn;  // nothing outside the table, the neighbouring fields included
    rest.ampTable = before.ampTable;
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);

    StudioRig model;
    Studio& other = *model.studio;
    testEdits::editInstrument(other, 5, [](InstrumentRecord& r) {
        r.buzzerOn = 0;
        r.ampTable.fill(3);
        r.ampTable[10] = tableEndMarker;
    });
    (void)other.editor().selectInstrument(5);
    modelStroke(other.instrumentEditor(), points);
    EXPECT_EQ(std::memcmp(&drawn, &other.bank().record(5), sizeof drawn), 0);

    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(holds(5, before));
}

TEST_F(TrackerInstrumentTables, AWaveNumberPastTheSlotsTakesNoWaveEdit) {
    testEdits::editInstrument(studio, 9, [](InstrumentRecord& r) {
        r.instType = instTypeSynth;
        r.buzzerOn = 0;
        r.waveNumber = 40;
    });
    openOn(9);
    testkit::click(tables()->ampModeButton(AmpPanelMode::wave));
    tick();
    const InstrumentRecord before = live();
    const std::array<WaveSteps, 32> wavesBefore = waves();
    const size_t steps = editor().history().undoCount();
    stroke({{5, 10}, {40, 40}, {100, 60}});
    testkit::click(tables()->generatorButton(WaveGenerator::sine));
    testkit::click(tables()->scrollButton(+1));
    EXPECT_EQ(waves(), wavesBefore);
    EXPECT_TRUE(holds(9, before));
    EXPECT_EQ(editor().history().undoCount(), steps);
}

TEST_F(TrackerInstrumentTables, GeneratorsOnAStandardInstrumentKeepTheSlots) {
    testEdits::editInstrument(studio, 4, [](InstrumentRecord& r) {
        r.instType = instTypeStandard;
        r.waveNumber = 2;
    });
    openOn(4);
    testkit::click(tables()->ampModeButton(AmpPanelMode::wave));
    const std::array<WaveSteps, 32> wavesBefore = waves();
    for (WaveGenerator g : {WaveGenerator::sine, WaveGenerator::square, WaveGenerator::ramp, WaveGenerator::triangle})
        testkit::click(tables()->generatorButton(g));
    stroke({{5, 10}, {40, 40}});
    EXPECT_EQ(waves(), wavesBefore);
}

TEST_F(TrackerInstrumentTables, ModeButtonsSwitchTitlesAndControls) {
    openOn(3);
    testkit::click(tables()->modModeButton(ModTableMode::arpeggio));
    tick();
    EXPECT_EQ(studio.instrumentEditor().modTableMode(), ModTableMode::arpeggio);
    EXPECT_EQ(tables()->modLengthSlider()->maximum(), 8);
    EXPECT_TRUE(tables()->controlShown(C::arpDelay));
    EXPECT_FALSE(tables()->controlShown(C::vibDelay));
    EXPECT_FALSE(tables()->controlShown(C::vibS2DepthAdd));  // no "Drate" for the arpeggio
    testkit::click(tables()->ampModeButton(AmpPanelMode::wave));
    EXPECT_FALSE(tables()->ampLengthSlider()->isEnabled());
    EXPECT_TRUE(tables()->generatorButton(WaveGenerator::ramp)->isVisible());
    testkit::click(tables()->ampModeButton(AmpPanelMode::amplitude));
    EXPECT_FALSE(tables()->generatorButton(WaveGenerator::ramp)->isVisible());
    EXPECT_TRUE(tables()->stepper(C::ampS2Delay)->plusButton()->isVisible());
}

TEST_F(TrackerInstrumentTables, AClickOnTheModeAlreadyDownKeepsItDown) {
    openOn(3);
    struct Pair {
        const char* name;
        StepButton* down;
        StepButton* other;
        std::function<bool()> modeIsDown;
    };
    InstrumentEditor& e = studio.instrumentEditor();
    const Pair pairs[] = {
        {"A", tables()->ampModeButton(AmpPanelMode::amplitude), tables()->ampModeButton(AmpPanelMode::wave),
         [&e] { return e.ampPanelMode() == AmpPanelMode::amplitude; }},
        {"W", tables()->ampModeButton(AmpPanelMode::wave), tables()->ampModeButton(AmpPanelMode::amplitude),
         [&e] { return e.ampPanelMode() == AmpPanelMode::wave; }},
        {"V", tables()->modModeButton(ModTableMode::vibrato), tables()->modModeButton(ModTableMode::arpeggio),
         [&e] { return e.modTableMode() == ModTableMode::vibrato; }},
        {"A of the faders", tables()->modModeButton(ModTableMode::arpeggio),
         tables()->modModeButton(ModTableMode::vibrato), [&e] { return e.modTableMode() == ModTableMode::arpeggio; }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        testkit::click(p.down);
        for (int again = 0; again < 2; ++again) {
            testkit::click(p.down);
            tick();
            EXPECT_TRUE(p.down->isChecked());
            EXPECT_FALSE(p.other->isChecked());
            EXPECT_TRUE(p.modeIsDown());
        }
    }
}

TEST_F(TrackerInstrumentTables, AJogRunsWhileTheMouseIsHeldAndStopsOnRelease) {
    testEdits::editInstrument(studio, 6, [](InstrumentRecord& r) {
        r.vibTable.fill(0);
        r.vibTable[8] = int8_t(tableEndMarker);
    });
    openOn(6);
    testkit::click(tables()->modModeButton(ModTableMode::vibrato));
    const InstrumentRecord before = live();
    const size_t steps = editor().history().undoCount();
    PointerPanel* faders = tables()->faders();
    QTest::mousePress(faders, Qt::LeftButton, {}, fader(2, 38));  // on the knob at rest
    ASSERT_TRUE(studio.instrumentEditor().jogging());
    QTest::mouseMove(faders, fader(2, 8));  // far above the dead zone: fast steps up
    for (int i = 0; i < 40; ++i) tick();
    const int jogged = live().vibTable[2];
    EXPECT_GT(jogged, 20);
    EXPECT_EQ(editor().history().undoCount(), steps);  // the jog is still open
    QTest::mouseRelease(faders, Qt::LeftButton, {}, fader(2, 8));
    EXPECT_FALSE(studio.instrumentEditor().jogging());
    const int released = live().vibTable[2];
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(live().vibTable[2], released);
    EXPECT_EQ(studio.instrumentEditor().knobs()[2], knobRest);  // sprung back
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    EXPECT_EQ(tracker.menu().undo->text(), QStringLiteral("Undo Vibrato Table"));
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(holds(6, before));
}

TEST_F(TrackerInstrumentTables, FaderClicksNudgeByTheirZone) {
    testEdits::editInstrument(studio, 6, [](InstrumentRecord& r) {
        r.vibTable.fill(0);
        r.vibTable[8] = int8_t(tableEndMarker);
    });
    openOn(6);
    struct Case {
        int column, y, expected;
    };
    const Case cases[] = {{0, 31, 1}, {1, 32, 0}, {1, 44, 0}, {3, 45, -1}, {9, 20, int8_t(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " y " + std::to_string(c.y));
        QTest::mouseClick(tables()->faders(), Qt::LeftButton, {}, fader(c.column, c.y));
        EXPECT_EQ(live().vibTable[size_t(c.column)], c.expected);
    }
    // A drag from the left of the first fader writes nothing.
    const InstrumentRecord before = live();
    QTest::mouseClick(tables()->faders(), Qt::LeftButton, {}, QPoint(-30, 20));
    EXPECT_TRUE(holds(6, before));
}

TEST_F(TrackerInstrumentTables, BendRadiosAndCyclersWriteTheirValues) {
    testEdits::editInstrument(studio, 8, [](InstrumentRecord& r) {
        r.tbendMode = 7;  // from a file: no button names it
        r.tbendTarget = 3;
        r.tbendAdd2FreqMode = 1;
        r.nbendAdd2Freq = 0xFB;
        r.modTargets = 0x52;
    });
    openOn(8);
    const auto trimmed = [&](C c) {
        std::string t = tables()->control(c)->look().text.str();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    EXPECT_EQ(trimmed(C::tbendMode), "?");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tables()->choice(C::tbendMode)->button(i)->isChecked());
    EXPECT_EQ(trimmed(C::nbendAdd2Freq).back(), '5');
    EXPECT_NE(trimmed(C::nbendAdd2Freq).find("-5"), std::string::npos);

    testkit::click(tables()->choice(C::tbendMode)->button(2));
    EXPECT_EQ(live().tbendMode, 2);
    testkit::click(tables()->choice(C::nbendWay)->button(1));
    EXPECT_EQ(live().nbendWay, 1);
    // The add-to-frequency mode: a click on the pressed one keeps the value.
    testkit::click(tables()->choice(C::tbendAdd2FreqMode)->button(1));
    EXPECT_EQ(live().tbendAdd2FreqMode, 1);
    EXPECT_TRUE(tables()->choice(C::tbendAdd2FreqMode)->button(1)->isChecked());
    testkit::click(tables()->choice(C::tbendAdd2FreqMode)->button(2));
    EXPECT_EQ(live().tbendAdd2FreqMode, 2);
    EXPECT_FALSE(tables()->choice(C::tbendAdd2FreqMode)->button(1)->isChecked());

    testkit::click(tables()->cycler(C::tbendTarget)->button());
    EXPECT_EQ(live().tbendTarget, 0);  // 3 -> 0
    testkit::click(tables()->cycler(C::tbendTarget)->button());
    EXPECT_EQ(live().tbendTarget, 1);
    // The packed targets keep the other mode's nibble.
    testkit::click(tables()->cycler(C::vibTarget)->button());
    EXPECT_EQ(live().modTargets, 0x50);
}

TEST_F(TrackerInstrumentTables, TheTargetButtonsShowEachOfTheirTextsWhole) {
    openOn(8);
    for (C c : {C::vibTarget, C::arpTarget, C::tbendTarget}) {
        BoundCycler* cycler = tables()->cycler(c);
        ASSERT_NE(cycler, nullptr);
        const QFontMetrics metrics(cycler->button()->font());
        std::set<std::string> seen;
        // Three clicks: 0 -> 1 -> 2 -> 0, each text as the button draws it.
        for (int click = 0; click < 3; ++click) {
            testkit::click(cycler->button());
            tick();
            const QString text = QString::fromStdString(cycler->look().text.str()).trimmed();
            seen.insert(text.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(text), cycler->button()->contentsRect().width() - 2)
                << text.toStdString();
        }
        EXPECT_EQ(seen, (std::set<std::string>{"S1 / S2 : ON", "S1 /  -- : ON", "--  / S2 : ON"}));
    }
}

TEST_F(TrackerInstrumentTables, ABankDrawnThroughThePanelsSavesAsTheModelsEdits) {
    openOn(7);
    // A synth instrument: its wave from the generators, a mirrored stroke and a scroll.
    testEdits::editInstrument(studio, 7, [](InstrumentRecord& r) { r.buzzerOn = 0; });
    tick();
    testkit::click(tracker.instrumentPanels()->typeChoice()->button(1));
    testkit::click(tables()->ampModeButton(AmpPanelMode::wave));
    testkit::click(tables()->generatorButton(WaveGenerator::sine));
    testkit::click(tables()->mergeButton());
    testkit::click(tables()->generatorButton(WaveGenerator::square));
    EXPECT_FALSE(tables()->mergeButton()->isChecked());  // up after the generator
    testkit::click(tables()->mirrorButton(WaveMirror::xy));
    const std::initializer_list<QPoint> points{{3, 10}, {20, 30}, {30, 50}};
    stroke(points);
    testkit::click(tables()->scrollButton(-1));
    // The vibrato: two nudges and a jog to the limit.
    testkit::click(tables()->modModeButton(ModTableMode::vibrato));
    QTest::mouseClick(tables()->faders(), Qt::LeftButton, {}, fader(0, 20));
    QTest::mouseClick(tables()->faders(), Qt::LeftButton, {}, fader(1, 60));
    QTest::mousePress(tables()->faders(), Qt::LeftButton, {}, fader(2, 36));
    QTest::mouseMove(tables()->faders(), fader(2, 6));
    for (int i = 0; i < 300 && live().vibTable[2] < 127; ++i) tick();
    QTest::mouseRelease(tables()->faders(), Qt::LeftButton, {}, fader(2, 6));
    ASSERT_EQ(live().vibTable[2], 127);

    const std::vector<uint8_t> saved = saveBankThroughTheMenu("tables.bnk");
    ASSERT_FALSE(saved.empty());

    StudioRig model;
    Studio& other = *model.studio;
    testEdits::editInstrument(other, 7, [](InstrumentRecord& r) { r.buzzerOn = 0; });
    (void)other.editor().selectInstrument(7);
    InstrumentEditor& e = other.instrumentEditor();
    ASSERT_TRUE(e.chooseType(1));
    e.setAmpPanelMode(AmpPanelMode::wave);
    ASSERT_TRUE(e.generate(WaveGenerator::sine));
    e.toggleMerge();
    ASSERT_TRUE(e.generate(WaveGenerator::square));
    e.toggleMirror(WaveMirror::xy);
    modelStroke(e, points);
    ASSERT_TRUE(e.scrollWave(-1));
    (void)e.setModTableMode(ModTableMode::vibrato);
    ASSERT_TRUE(e.faderPress(fader(0, 20).x(), 20));
    ASSERT_TRUE(e.faderPress(fader(1, 60).x(), 60));
    EXPECT_FALSE(e.faderPress(fader(2, 36).x(), 36));
    e.faderMove(fader(2, 6).x(), 6);
    for (int i = 0; i < 300 && other.bank().record(7).vibTable[2] < 127; ++i) (void)e.faderTick();
    ASSERT_TRUE(e.faderRelease());
    EXPECT_EQ(saved, buildBankImage(other.bank()));
    EXPECT_EQ(studio.instrumentEditor().synthWave(live().waveNumber), e.synthWave(other.bank().record(7).waveNumber));
}

TEST_F(TrackerInstrumentTables, LengthSlidersSetTheEndMarks) {
    testEdits::editInstrument(studio, 5, [](InstrumentRecord& r) {
        r.buzzerOn = 0;
        r.ampTable.fill(4);
        r.vibTable.fill(2);
        r.vibTable[4] = int8_t(tableEndMarker);
    });
    openOn(5);
    testkit::click(tables()->ampModeButton(AmpPanelMode::amplitude));
    testkit::click(tables()->modModeButton(ModTableMode::vibrato));
    QSlider* amp = tables()->ampLengthSlider();
    EXPECT_EQ(amp->value(), 16);
    const size_t steps = editor().history().undoCount();
    // A drag of the handle from 16 down to 1: one step; the steps past the end become 0.
    drag(amp, {12, 6, 1}, 1);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    const InstrumentRecord shortened = live();
    EXPECT_EQ(shortened.ampTable[0], 4);
    EXPECT_EQ(shortened.ampTable[1], tableEndMarker);
    for (size_t i = 2; i < 16; ++i) EXPECT_EQ(shortened.ampTable[i], 0) << i;

    // Lengthening the vibrato table from 4 to 8 turns the old mark into 0 and keeps the steps after it.
    QSlider* mod = tables()->modLengthSlider();
    EXPECT_EQ(mod->value(), 4);
    drag(mod, {8}, 8);
    const InstrumentRecord longer = live();
    EXPECT_EQ(longer.vibTable[4], 0);
    EXPECT_EQ(longer.vibTable[5], 2);
    EXPECT_EQ(longer.vibTable[8], int8_t(tableEndMarker));
    EXPECT_EQ(editor().history().undoCount(), steps + 2);
}

TEST_F(TrackerInstrumentTables, AJogEndsWhenAnotherInstrumentIsSelected) {
    for (int n : {6, 7})
        testEdits::editInstrument(studio, n, [](InstrumentRecord& r) { r.vibTable.fill(0); });
    openOn(6);
    testkit::click(tables()->modModeButton(ModTableMode::vibrato));
    QTest::mousePress(tables()->faders(), Qt::LeftButton, {}, fader(1, 38));
    QTest::mouseMove(tables()->faders(), fader(1, 8));
    for (int i = 0; i < 12; ++i) tick();
    ASSERT_GT(live(6).vibTable[1], 0);
    const InstrumentRecord seven = live(7);
    tracker.instrumentScrollBar()->setValue(7);
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_FALSE(studio.instrumentEditor().jogging());
    EXPECT_TRUE(holds(7, seven));
    QTest::mouseRelease(tables()->faders(), Qt::LeftButton, {}, fader(1, 8));
    EXPECT_TRUE(holds(7, seven));
}

// Ctrl+Z, Ctrl+Y or Delete Instrument pressed while the mouse holds a slider
// drag, a grid stroke or a jog: the gesture ends first as its own step, the
// key acts, the rest of the gesture writes nothing, and every step made
// before it still undoes with Ctrl+Z.
TEST_F(TrackerInstrumentTables, KeysDuringAGestureEndItAndKeepEveryEarlierStep) {
    struct Gesture {
        const char* name;
        const char* step;
        std::function<void()> start, goOn, release;
    };
    // A slider's handle held from `from` and moved to `to`, then further to `more`.
    const auto sliderGesture = [this](const char* name, const char* step, std::function<QSlider*()> slider,
                                      int to, int more) {
        return Gesture{name, step,
                       [this, slider, to] {
                           QSlider* s = slider();
                           QTest::mousePress(s, Qt::LeftButton, {}, handleAt(s, s->value()));
                           ASSERT_TRUE(s->isSliderDown());
                           QTest::mouseMove(s, handleAt(s, to));
                       },
                       [this, slider, more] { QTest::mouseMove(slider(), handleAt(slider(), more)); },
                       [this, slider, more] {
                           QTest::mouseRelease(slider(), Qt::LeftButton, {}, handleAt(slider(), more));
                       }};
    };
    const std::vector<Gesture> gestures{
        sliderGesture("volume drag", "Instrument Volume",
                      [this] { return panels()->slider(C::instVolume)->slider(); }, 6, 0),
        sliderGesture("amplitude length drag", "Amplitude Length", [this] { return tables()->ampLengthSlider(); }, 9,
                      3),
        sliderGesture("vibrato length drag", "Vibrato Table", [this] { return tables()->modLengthSlider(); }, 9, 3),
        {"grid stroke", "Amplitude Table",
         [this] {
             QTest::mousePress(tables()->grid(), Qt::LeftButton, {}, QPoint(2, 60));
             QTest::mouseMove(tables()->grid(), QPoint(13, 60));
         },
         [this] { QTest::mouseMove(tables()->grid(), QPoint(36, 10)); },
         [this] { QTest::mouseRelease(tables()->grid(), Qt::LeftButton, {}, QPoint(36, 10)); }},
        {"jog", "Vibrato Table",
         [this] {
             QTest::mousePress(tables()->faders(), Qt::LeftButton, {}, fader(1, 38));
             QTest::mouseMove(tables()->faders(), fader(1, 8));
             for (int i = 0; i < 12; ++i) tick();
         },
         [this] {
             for (int i = 0; i < 20; ++i) tick();
         },
         [this] { QTest::mouseRelease(tables()->faders(), Qt::LeftButton, {}, fader(1, 8)); }},
    };
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* step;  // the step the key leaves on top; nullptr: the gesture's step undone
    };
    const Key keys[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, nullptr},
        // The gesture's step is a new edit: the click undone before it is no longer redone.
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, ""},
        {"Delete Instrument", Qt::Key_F5, Qt::AltModifier, "Delete Instrument"},
    };
    openTracker();
    int instrument = 20;
    for (const Gesture& g : gestures) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(g.name) + ", " + k.name);
            ++instrument;
            testEdits::editInstrument(studio, instrument, [](InstrumentRecord& r) {
                r = InstrumentRecord{};
                r.instVolume = 3;
                r.vibTable[12] = int8_t(tableEndMarker);
            });
            tracker.instrumentScrollBar()->setValue(instrument);
            tick();
            const InstrumentRecord start = live();
            // The score has the keys again (the last case's slider took them).
            view()->setFocus();
            // The steps before: a note and two clicks on the instrument, the
            // second undone (so that Ctrl+Y would have something to redo).
            type(Qt::Key_Backspace);
            type(Qt::Key_Q);
            type(Qt::Key_Backspace);
            for (int i = 0; i < 2; ++i) testkit::click(panels()->stepper(C::toneSwitchDelay)->plusButton());
            type(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(editor().history().undoCount(), 2u);
            ASSERT_TRUE(tracker.menu().redo->isEnabled());
            const InstrumentRecord beforeGesture = live();

            g.start();
            ASSERT_FALSE(holds(instrument, beforeGesture)) << "the gesture writes as it goes";
            prompt.answers = {true};
            // To the widget that has the keys: a slider takes them when its handle is pressed.
            QTest::keyClick(QApplication::focusWidget(), k.key, k.mods);
            const InstrumentRecord afterKey = live();
            g.goOn();
            g.release();
            tick();
            EXPECT_TRUE(holds(instrument, afterKey)) << "the rest of the gesture writes nothing";
            std::vector<std::string> expected{"Note", "Tone Delay", g.step};
            if (!k.step) {
                expected.pop_back();
                EXPECT_TRUE(holds(instrument, beforeGesture)) << "the undone gesture stays undone";
                EXPECT_EQ(tracker.menu().redo->text(), QStringLiteral("Redo ") + QString::fromLatin1(g.step));
            } else if (*k.step) {
                expected.push_back(k.step);
            } else {
                EXPECT_FALSE(tracker.menu().redo->isEnabled());
            }
            // Every step undoes with Ctrl+Z, back to where the case began.
            std::vector<std::string> undone;
            while (tracker.menu().undo->isEnabled()) {
                undone.insert(undone.begin(), editor().undoName());
                type(Qt::Key_Z, Qt::ControlModifier);
            }
            EXPECT_EQ(undone, expected);
            EXPECT_TRUE(holds(instrument, start));
            EXPECT_EQ(cell(0, 0).note, 0);
        }
    }
}

// Scrolling over the panels never edits: a notch up and down over every
// slider of the instrument and table panels (the length sliders among them)
// in both modes of each table panel.
TEST_F(TrackerInstrumentTables, TheWheelOverEverySliderOfThePanelsEditsNothing) {
    testEdits::editInstrument(studio, 5, [](InstrumentRecord& r) {
        r.buzzerOn = 0;
        r.ampTable.fill(4);
        r.vibTable.fill(2);
        r.arpTable.fill(1);
    });
    openOn(5);
    std::vector<QSlider*> sliders;
    for (const std::vector<QWidget*>& group : {panels()->panels(), tables()->panels()})
        for (QWidget* panel : group)
            for (QSlider* s : panel->findChildren<QSlider*>()) sliders.push_back(s);
    ASSERT_GE(sliders.size(), 30u);
    ASSERT_NE(std::find(sliders.begin(), sliders.end(), tables()->ampLengthSlider()), sliders.end());
    ASSERT_NE(std::find(sliders.begin(), sliders.end(), tables()->modLengthSlider()), sliders.end());
    const InstrumentRecord before = live();
    const std::array<WaveSteps, 32> wavesBefore = waves();
    const size_t steps = editor().history().undoCount();
    for (AmpPanelMode amp : {AmpPanelMode::amplitude, AmpPanelMode::wave}) {
        for (ModTableMode mod : {ModTableMode::vibrato, ModTableMode::arpeggio}) {
            testkit::click(tables()->ampModeButton(amp));
            testkit::click(tables()->modModeButton(mod));
            tick();
            for (QSlider* s : sliders) {
                for (int notch : {120, -120, 240, -480}) {
                    const QPointF at(s->width() / 2.0, s->height() / 2.0);
                    QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(s, &wheel);
                }
            }
            tick();
            SCOPED_TRACE(std::string(amp == AmpPanelMode::wave ? "wave" : "amplitude") + " and " +
                         (mod == ModTableMode::arpeggio ? "arpeggio" : "vibrato"));
            EXPECT_TRUE(holds(5, before));
            EXPECT_EQ(waves(), wavesBefore);
            EXPECT_EQ(editor().history().undoCount(), steps);
        }
    }
}

TEST_F(TrackerInstrumentTables, TheHoverValueFollowsTheMouseOverTheGrid) {
    testEdits::editInstrument(studio, 5, [](InstrumentRecord& r) { r.buzzerOn = 0; });
    openOn(5);
    PointerPanel* grid = tables()->grid();
    const auto yellowPixels = [&] {
        const QImage picture = grid->grab().toImage();
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                n += c.red() > 128 && c.green() > 128 && c.blue() < 64;
            }
        return n;
    };
    EXPECT_EQ(yellowPixels(), 0);
    QTest::mouseMove(grid, QPoint(90, 30));
    QApplication::processEvents();
    EXPECT_GT(yellowPixels(), 0);
    const InstrumentRecord before = live();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid, &leave);
    QApplication::processEvents();
    EXPECT_EQ(yellowPixels(), 0);
    EXPECT_TRUE(holds(5, before));  // hovering writes nothing
}

}  // namespace
}  // namespace ym::gui
