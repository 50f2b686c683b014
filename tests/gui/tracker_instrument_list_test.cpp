// The tracker's instrument list, its scroll bar, the channel meters and the
// spectrum analyzer through the window: selecting shows an instrument and
// writes nothing; the analyzer and meters follow the tick's registers.
#include <QMenuBar>
#include <QScrollBar>
#include <cstring>

#include "gui/tracker/analyzer_view.h"
#include "gui/tracker/instrument_list_view.h"
#include "gui/tracker/bound_controls.h"
#include "gui/tracker/instrument_panels.h"
#include "gui/tracker_test_rig.h"
#include "support/studio_edits.h"

namespace ym::gui {
namespace {

class TrackerInstrumentList : public TrackerRig {
protected:
    InstrumentListView* list() { return tracker.instrumentList(); }
    // A click on line `line` of the names, as a user's.
    void clickLine(int line) {
        QTest::mouseClick(list()->namePanel(), Qt::LeftButton, {}, QPoint(30, 6 + 14 * line + 5));
    }
    // One tick with these registers. No events run after it: the main
    // window's own timer would tick again with the silent chip's.
    void tick(const std::array<uint8_t, 16>& registers = {}) {
        ChipSnapshot s = studio.snapshot();
        s.registers = registers;
        tracker.showTick(s, QString(), QString());
    }
    std::vector<uint8_t> bankBytes() {
        const InstrumentBank& b = studio.bank();
        std::vector<uint8_t> out(sizeof b.instrumentRecords + sizeof b.synthWaves);
        std::memcpy(out.data(), b.instrumentRecords.data(), sizeof b.instrumentRecords);
        std::memcpy(out.data() + sizeof b.instrumentRecords, b.synthWaves.data(), sizeof b.synthWaves);
        return out;
    }
    const InstrumentListLine& currentLine() {
        const InstrumentListPicture& p = list()->picture();
        for (int i = 0; i < p.lineCount; ++i)
            if (p.lines[size_t(i)].current) return p.lines[size_t(i)];
        ADD_FAILURE() << "no current line";
        return p.lines[0];
    }
};

TEST_F(TrackerInstrumentList, ClickOnALineSelectsItsInstrumentAndKeepsThatLine) {
    openTracker();
    tracker.instrumentScrollBar()->setValue(10);
    EXPECT_EQ(editor().state().currentInstrument, 10);
    EXPECT_EQ(list()->picture().lines[5].instrument, 10);
    EXPECT_TRUE(list()->picture().lines[5].current);

    clickLine(2);
    EXPECT_EQ(editor().state().currentInstrument, 7);
    EXPECT_EQ(tracker.instrumentScrollBar()->value(), 7);
    EXPECT_TRUE(list()->picture().lines[2].current);
    EXPECT_EQ(list()->picture().lines[2].number, "07");
    EXPECT_TRUE(view()->hasFocus());

    // The next selection stays on the clicked line.
    type(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor().state().currentInstrument, 8);
    EXPECT_EQ(tracker.instrumentScrollBar()->value(), 8);
    EXPECT_TRUE(list()->picture().lines[2].current);
    EXPECT_EQ(currentLine().number, "08");
}

TEST_F(TrackerInstrumentList, TheSmallFormShowsFiveLinesAroundTheCurrentOne) {
    openTracker();
    tracker.instrumentScrollBar()->setValue(20);
    clickLine(8);
    QTest::mouseClick(tracker.menuBar(), Qt::LeftButton, {},
                      tracker.menuBar()->actionGeometry(tracker.menu().minimize).center());
    ASSERT_TRUE(tracker.smallForm());
    EXPECT_EQ(list()->picture().lineCount, 5);
    EXPECT_TRUE(list()->picture().lines[2].current);
    EXPECT_EQ(list()->picture().lines[2].number, "17");
    EXPECT_EQ(list()->picture().lines[4].number, "19");
    QTest::mouseClick(tracker.menuBar(), Qt::LeftButton, {},
                      tracker.menuBar()->actionGeometry(tracker.menu().minimize).center());
    EXPECT_EQ(list()->picture().lineCount, 10);
    EXPECT_TRUE(list()->picture().lines[5].current);
}

TEST_F(TrackerInstrumentList, ClicksOffTheListOrPastTheBankSelectNothing) {
    openTracker();
    tracker.instrumentScrollBar()->setValue(1);
    ASSERT_EQ(list()->picture().lines[0].instrument, 0);  // blank above instrument 1
    clickLine(0);
    EXPECT_EQ(editor().state().currentInstrument, 1);
    EXPECT_TRUE(list()->picture().lines[5].current);
    QTest::mouseClick(list()->namePanel(), Qt::LeftButton, {}, QPoint(30, 2));
    EXPECT_EQ(editor().state().currentInstrument, 1);
}

TEST_F(TrackerInstrumentList, SelectingShowsTheInstrumentAndWritesNothing) {
    struct Case {
        const char* name;
        void (*fill)(InstrumentRecord&);
    };
    const Case cases[] = {
        {"all 0xFF", [](InstrumentRecord& r) { std::memset(&r, 0xFF, sizeof r); }},
        {"all 0x80", [](InstrumentRecord& r) { std::memset(&r, 0x80, sizeof r); }},
        {"all 0x7F", [](InstrumentRecord& r) { std::memset(&r, 0x7F, sizeof r); }},
        {"synth with the buzzer on", [](InstrumentRecord& r) { r.instType = 1, r.buzzerOn = 1, r.instVolume = 9; }},
        {"type 7, wave 40", [](InstrumentRecord& r) { r.instType = 7, r.waveNumber = 40, r.envFlags = 0xF1; }},
        {"every slider and stepper one past its maximum",
         [](InstrumentRecord& r) {
             for (const ControlBinding& b : instrumentBindings()) {
                 const bool counted = b.kind == ControlKind::slider || b.kind == ControlKind::stepper;
                 if (counted && b.bytes == 1 && !b.isSigned && b.mask == 0xFF && b.maxValue < 255)
                     storeFieldValue(r, b, b.maxValue + 1);
             }
         }},
    };
    openTracker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 1; n <= instrumentCount; ++n) testEdits::editInstrument(studio, n, c.fill);
        const std::vector<uint8_t> before = bankBytes();
        tracker.instrumentScrollBar()->setValue(40);
        tick();
        const int shownOn = studio.instrumentEditor().listLine();  // the line the last case clicked
        const int clicked = shownOn == 7 ? 9 : 7;
        clickLine(clicked);
        tick();
        type(Qt::Key_Down, Qt::ControlModifier);
        type(Qt::Key_Up, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_EQ(editor().state().currentInstrument, 40 + clicked - shownOn);
        EXPECT_EQ(tracker.instrumentScrollBar()->value(), 40 + clicked - shownOn);
        EXPECT_EQ(bankBytes(), before);
        EXPECT_EQ(editor().history().undoCount(), 0u);
    }
}

TEST_F(TrackerInstrumentList, TypeTagsAndTheScrollBarFollowTheBank) {
    testEdits::editInstrument(studio, 3, [](InstrumentRecord& r) { r.instType = 1, r.pulseWidth = 3; });
    testEdits::editInstrument(studio, 4, [](InstrumentRecord& r) { r.buzzerOn = 1; });
    openTracker();
    tracker.instrumentScrollBar()->setValue(3);
    tick();
    EXPECT_EQ(currentLine().tag, " :PW  ");
    EXPECT_EQ(list()->picture().lines[6].tag, " :Buz ");
    tracker.instrumentScrollBar()->setValue(254);
    EXPECT_EQ(currentLine().number, "FE");
    for (int line = 6; line < 10; ++line) EXPECT_EQ(list()->picture().lines[size_t(line)].instrument, 0);
}

TEST_F(TrackerInstrumentList, DefaultInstrumentMakesAClearedSlotSoundAndItsMarkGo) {
    openTracker();
    tracker.instrumentScrollBar()->setValue(40);
    ASSERT_EQ(studio.bank().record(40), InstrumentRecord{});
    ASSERT_FALSE(editor().state().editMode) << "Z auditions";
    std::vector<int16_t> frame(maxSamplesPerFrame);
    // Z pressed and held for three frames: the registers it leaves.
    const auto auditionZ = [&] {
        press(Qt::Key_Z);
        for (int i = 0; i < 3; ++i) studio.renderNextFrame(frame.data());
        const auto regs = studio.snapshot().registers;
        release(Qt::Key_Z);
        for (int i = 0; i < 40; ++i) studio.renderNextFrame(frame.data());
        return regs;
    };
    EXPECT_TRUE(currentLine().silent);
    EXPECT_EQ(auditionZ()[8], 0);

    type(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(studio.bank().record(40), defaultInstrumentRecord());
    EXPECT_FALSE(currentLine().silent);
    EXPECT_EQ(tracker.menu().undo->text(), QStringLiteral("Undo Default Instrument"));
    const auto regs = auditionZ();
    EXPECT_NE(regs[8], 0);
    EXPECT_EQ(regs[7] & 0x01, 0) << "channel A's tone enabled";
    // The panels show the new record: volume 15 at the slider's top.
    EXPECT_EQ(tracker.instrumentPanels()->slider(InstrumentControl::instVolume)->slider()->value(), 0);

    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(studio.bank().record(40), InstrumentRecord{});
    EXPECT_TRUE(currentLine().silent);
    EXPECT_EQ(auditionZ()[8], 0);

    // The Edit menu's item does the same.
    tracker.menu().defaultInstrument->trigger();
    EXPECT_EQ(studio.bank().record(40), defaultInstrumentRecord());
    EXPECT_FALSE(currentLine().silent);
    EXPECT_EQ(tracker.menu().defaultInstrument->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
}

TEST_F(TrackerInstrumentList, CopyModeDimsTheOtherNamesByTheMenusLevel) {
    openTracker();
    tracker.instrumentScrollBar()->setValue(20);
    tracker.menu().copyInstruments->trigger();
    const InstrumentListPicture& p = list()->picture();
    EXPECT_EQ(p.lines[5].background, (PanelRgb{0, 128, 0}));
    // Instrument 21 (even parity: green on black), its name dimmed at level 2.
    EXPECT_EQ(p.lines[6].text, (PanelRgb{0, 255, 0}));
    EXPECT_EQ(p.lines[6].nameText, (PanelRgb{0, 158, 0}));
    tracker.menu().instrumentDim[3]->trigger();
    EXPECT_EQ(p.lines[6].nameText, (PanelRgb{0, 127, 0}));
    EXPECT_EQ(p.lines[6].text, (PanelRgb{0, 255, 0}));
}

TEST_F(TrackerInstrumentList, AnalyzerAndMetersShowTheTicksRegisters) {
    openTracker();
    std::array<uint8_t, 16> regs{};
    // Channel A: period 284, volume 15, its tone on; B on the hardware envelope.
    regs[0] = 284 & 0xFF;
    regs[1] = 284 >> 8;
    regs[7] = 0x3E;
    regs[8] = 15;
    regs[9] = 16;
    tick(regs);
    const std::array<int32_t, 24>& bars = tracker.analyzer()->bars();
    EXPECT_EQ(bars[9], 54);
    EXPECT_EQ(bars[8], 43);
    EXPECT_GT(bars[12], 0);  // a harmonic
    EXPECT_EQ(bars[1], 0);
    EXPECT_EQ(tracker.meter(0)->level(), 15);
    EXPECT_EQ(tracker.meter(1)->level(), 15);
    EXPECT_EQ(tracker.meter(2)->level(), 0);
    // On the panel: band 9's bar rises 54 pixels from the bottom, band 1's is a line.
    const QImage shown = tracker.analyzer()->grab().toImage();
    const int bottom = spectrumPanelHeight - 8;
    EXPECT_EQ(shown.pixelColor(8 * 9 + 6, bottom - 50), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(8 * 9 + 6, bottom - 60), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(8 * 1 + 6, bottom - 1), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(8 * 1 + 6, bottom - 3), QColor(Qt::black));
    // Silence: the bars fall by 8 a tick.
    tick();
    EXPECT_EQ(bars[9], 54 - 8);
    tick();
    EXPECT_EQ(bars[9], 54 - 16);
    EXPECT_EQ(tracker.meter(0)->level(), 0);
}

}  // namespace
}  // namespace ym::gui
