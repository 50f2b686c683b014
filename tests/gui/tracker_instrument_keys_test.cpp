// The instrument controls take the keyboard when clicked, through the window
// with real clicks and key presses: values a drag cannot reach (a bend of
// one cycle, a fine tune of -1, an odd attack), a held key as one undo step,
// and the score's keys back after Esc or a click on the score.
#include "gui/tracker/bound_controls.h"
#include "gui/tracker/instrument_panels.h"
#include "gui/tracker/table_panels.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker_test_rig.h"
#include "gui/widget_test_kit.h"
#include "support/studio_edits.h"

namespace ym::gui {
namespace {

using C = InstrumentControl;

class TrackerInstrumentKeys : public TrackerPanelRig {
protected:
    // A click on the slider's handle, which moves nothing and gives it the keys.
    void clickHandle(QSlider* s) {
        const InstrumentRecord before = live();
        QTest::mouseClick(s, Qt::LeftButton, {}, handleAt(s, s->value()));
        ASSERT_EQ(QApplication::focusWidget(), s);
        ASSERT_TRUE(holds(editor().state().currentInstrument, before));
    }
    // A key as the keyboard sends it: to the widget that has the focus.
    void key(Qt::Key k, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), k);
    }
    QString undoText() { return tracker.menu().undo->text(); }
};

TEST_F(TrackerInstrumentKeys, ValuesADragCannotReach) {
    struct Case {
        const char* what;
        C control;
        Qt::Key key;
        int presses;
        int expected;
        const char* text;  // the value text the panel shows
    };
    const Case cases[] = {
        {"one noise bend cycle", C::nbendTimes, Qt::Key_Down, 1, 1, "1"},
        {"a fine tune of -1", C::fineTune, Qt::Key_Down, 1, 1, "-1"},
        {"an odd attack", C::envAttack, Qt::Key_Down, 3, 3, "3"},
        {"a quieter volume", C::instVolume, Qt::Key_Down, 1, 14, "14"},
    };
    openOn(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ControlBinding& b = bindingOf(c.control);
        BoundSlider* bound = panels()->slider(c.control);
        if (!bound) bound = tables()->slider(c.control);
        ASSERT_NE(bound, nullptr);
        QSlider* s = bound->slider();
        const int start = c.control == C::instVolume ? 15 : 0;
        testEdits::editInstrument(studio, 7, [&](InstrumentRecord& r) { storeFieldValue(r, b, start); });
        tick();
        clickHandle(s);
        const size_t steps = editor().history().undoCount();
        key(c.key, c.presses);
        EXPECT_EQ(fieldValue(live(), b), c.expected);
        EXPECT_EQ(editor().history().undoCount(), steps + size_t(c.presses));  // a step a press
        EXPECT_EQ(undoText(), QStringLiteral("Undo ") + QString::fromLatin1(b.stepName));
        tick();
        EXPECT_EQ(QString::fromStdString(valueText(live(), b).str()).trimmed(), QString::fromLatin1(c.text));
        EXPECT_EQ(s->value(), sliderPosition(live(), b));
        // Undo takes back one press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor().history().undoCount(), steps + size_t(c.presses) - 1);
        key(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), view());
    }
}

TEST_F(TrackerInstrumentKeys, PagesEndsPairsAndTableLengths) {
    testEdits::editInstrument(studio, 3, [](InstrumentRecord& r) {
        r.toneSwitchDelay = 5;
        r.ampTable.fill(0);
        r.ampTable[6] = tableEndMarker;
    });
    openOn(3);
    clickHandle(tables()->slider(C::nbendTimes)->slider());
    key(Qt::Key_PageDown);
    EXPECT_EQ(live().nbendTimes, 200);
    key(Qt::Key_End);
    EXPECT_EQ(live().nbendTimes, 2000);
    key(Qt::Key_Home);
    EXPECT_EQ(live().nbendTimes, 0);

    // A "-"/"+" pair: a click gives it the keys (and steps, as a click does).
    BoundStepper* delay = panels()->stepper(C::toneSwitchDelay);
    QTest::mouseClick(delay->plusButton(), Qt::LeftButton);
    EXPECT_EQ(live().toneSwitchDelay, 6);
    EXPECT_EQ(QApplication::focusWidget(), delay->plusButton());
    key(Qt::Key_Up, 2);
    EXPECT_EQ(live().toneSwitchDelay, 8);
    key(Qt::Key_Left);
    EXPECT_EQ(live().toneSwitchDelay, 7);
    key(Qt::Key_PageUp);
    EXPECT_EQ(live().toneSwitchDelay, 32);
    key(Qt::Key_Space);  // not a press of the button that has the keys
    EXPECT_EQ(live().toneSwitchDelay, 32);

    // The amplitude table's length, a lying slider.
    QSlider* length = tables()->ampLengthSlider();
    tick();
    ASSERT_EQ(length->value(), 6);
    clickHandle(length);
    key(Qt::Key_Right);
    EXPECT_EQ(ampTableLength(live()), 7);
    key(Qt::Key_Left, 3);
    EXPECT_EQ(ampTableLength(live()), 4);
    EXPECT_EQ(undoText(), QStringLiteral("Undo Amplitude Length"));

    // The vibrato table's length.
    QSlider* modLength = tables()->modLengthSlider();
    tick();
    ASSERT_EQ(modLength->value(), 16);
    clickHandle(modLength);
    key(Qt::Key_Left, 2);
    EXPECT_EQ(modTableLength(live(), ModTableMode::vibrato), 14);
    key(Qt::Key_End);
    EXPECT_EQ(modTableLength(live(), ModTableMode::vibrato), 16);
    EXPECT_EQ(undoText(), QStringLiteral("Undo Vibrato Table"));
}

TEST_F(TrackerInstrumentKeys, AHeldKeyIsOneUndoStep) {
    openOn(4);
    QSlider* s = tables()->slider(C::nbendTimes)->slider();
    clickHandle(s);
    const size_t steps = editor().history().undoCount();
    QWidget* to = QApplication::focusWidget();
    QTest::keyPress(to, Qt::Key_Down);
    for (int i = 0; i < 9; ++i) {
        repeat(to, QEvent::KeyRelease, Qt::Key_Down, QString());
        repeat(to, QEvent::KeyPress, Qt::Key_Down, QString());
    }
    QTest::keyRelease(to, Qt::Key_Down);
    EXPECT_EQ(live().nbendTimes, 10);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);
    QTest::keyClick(to, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live().nbendTimes, 0);
}

TEST_F(TrackerInstrumentKeys, EscOrAClickOnTheScoreGivesTheKeysBack) {
    openOn(2);
    type(Qt::Key_Backspace);  // Score Edit on
    uint32_t row = editor().state().cursorRow;
    QSlider* attack = panels()->slider(C::envAttack)->slider();

    // While the slider has the keys, Down is the slider's and the score stays.
    clickHandle(attack);
    key(Qt::Key_Down);
    EXPECT_EQ(live().envAttack, 1);
    EXPECT_EQ(editor().state().cursorRow, int(row));
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), view());
    type(Qt::Key_Z);
    EXPECT_EQ(cell(row, 0).note, 37);
    ++row;
    type(Qt::Key_Down);  // the cursor keys are the score's again
    EXPECT_EQ(live().envAttack, 1);

    clickHandle(attack);
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(view()->width() / 2, view()->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), view());
    row = editor().state().cursorRow;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    EXPECT_EQ(cell(row, 0).note, 37);
    EXPECT_EQ(live().envAttack, 1);
}

TEST_F(TrackerInstrumentKeys, ADoubleClickOnTheValueTextTypesTheExactValue) {
    struct Case {
        const char* what;
        C control;
        bool keyLock;
        const char* typed;
        bool enter;
        int expected;
    };
    const Case cases[] = {
        {"one noise bend cycle", C::nbendTimes, false, "1", true, 1},
        {"held to the range", C::nbendTimes, false, "5000", true, 2000},
        {"a fine tune of -1, as its text shows it", C::fineTune, false, "-1", true, 1},
        {"an odd attack", C::envAttack, false, "7", true, 7},
        {"a note in the key lock's form", C::transpose, true, "A-4", true, 58},
        {"a signed pair", C::nbendAdd2Freq, false, "-5", true, -5},
        {"Esc cancels", C::envAttack, false, "9", false, 0},
        {"not a value", C::envAttack, false, "x", true, 0},
    };
    openOn(9);
    type(Qt::Key_Backspace);  // Score Edit on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ControlBinding& b = bindingOf(c.control);
        testEdits::editInstrument(studio, 9, [&](InstrumentRecord& r) {
            r = InstrumentRecord{};
            r.keyLock = c.keyLock ? 1 : 0;
            if (c.keyLock) r.transpose = 1;
        });
        tick();
        BoundControl* bound = panels()->control(c.control);
        if (!bound) bound = tables()->control(c.control);
        ASSERT_NE(bound, nullptr);
        ASSERT_NE(bound->textPanel, nullptr);
        const size_t steps = editor().history().undoCount();
        QTest::mouseDClick(bound->textPanel, Qt::LeftButton, {}, bound->textRect().center());
        QLineEdit* entry = bound->valueEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), entry);
        EXPECT_EQ(entry->text(), QString::fromStdString(valueText(live(), b).str()).trimmed());
        // The score's keys stay away while it types.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(bound->valueEntry(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), view());
        const bool stored = c.expected != 0;
        EXPECT_EQ(fieldValue(live(), b), stored ? c.expected : (c.keyLock ? 1 : 0));
        EXPECT_EQ(editor().history().undoCount(), steps + (stored ? 1u : 0u));
        if (stored) {
            EXPECT_EQ(undoText(), QStringLiteral("Undo ") + QString::fromLatin1(b.stepName));
            type(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(fieldValue(live(), b), c.keyLock ? 1 : 0);
        }
        // No note came from the typed text, and the note keys enter notes again.
        const uint32_t row = editor().state().cursorRow;
        EXPECT_EQ(cell(row, 0).note, 0);
        type(Qt::Key_Z);
        EXPECT_EQ(cell(row, 0).note, 37);
    }
}

TEST_F(TrackerInstrumentKeys, ShiftMakesADragFine) {
    openOn(6);
    QSlider* s = tables()->slider(C::nbendTimes)->slider();  // 2000 positions in a few dozen pixels
    const size_t steps = editor().history().undoCount();
    const QPoint start = handleAt(s, 0);
    QTest::mousePress(s, Qt::LeftButton, {}, start);
    ASSERT_TRUE(s->isSliderDown());
    const auto moveWithShift = [s](QPoint to) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::ShiftModifier);
        QApplication::sendEvent(s, &e);
    };
    // Shift from the first move: a unit per few pixels, both ways (QTest's
    // moves carry no modifiers, so the moves are sent as X sends them).
    moveWithShift(start);
    moveWithShift(start + QPoint(0, 5 * fineDragPixels));
    EXPECT_EQ(live().nbendTimes, 5);
    moveWithShift(start + QPoint(0, 4 * fineDragPixels));
    EXPECT_EQ(live().nbendTimes, 4);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::ShiftModifier, start + QPoint(0, 4 * fineDragPixels));
    EXPECT_EQ(live().nbendTimes, 4);
    EXPECT_EQ(editor().history().undoCount(), steps + 1);  // the drag is one step
    EXPECT_EQ(undoText(), QStringLiteral("Undo Noise Bend Times"));
}

TEST_F(TrackerInstrumentKeys, TheButtonsBesideTheScoreStillTakeNoFocus) {
    openOn(2);
    // A switch has no keys: a click on it leaves the keyboard with the score.
    QAbstractButton* tone = panels()->toggle(C::toneOn)->button();
    testkit::click(tone);
    EXPECT_EQ(QApplication::focusWidget(), view());
}

}  // namespace
}  // namespace ym::gui
