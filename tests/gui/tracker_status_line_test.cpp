// The status line through the window: the pointer on an instrument control
// names it with its value and meaning; the score's cursor on an effect says
// what it does and why the instrument leaves it silent.
#include <QLabel>

#include "gui/tracker/editor_panel.h"
#include "gui/tracker/status_line.h"
#include "gui/tracker_test_rig.h"
#include "support/studio_edits.h"

namespace ym::gui {
namespace {

using C = InstrumentControl;

class TrackerStatusLine : public TrackerPanelRig {
protected:
    std::string controlLine() { return tracker.statusLine()->controlLine()->text().toStdString(); }
    std::string scoreLine() { return tracker.statusLine()->scoreLine()->text().toStdString(); }
};

TEST_F(TrackerStatusLine, HoveringAControlShowsItsLine) {
    testEdits::editInstrument(studio, 12, [](InstrumentRecord& r) { r.nbendTimes = 1; });
    openOn(12);
    EXPECT_EQ(controlLine(), "");
    QSlider* vibTimes = tables()->slider(C::vibTimes)->slider();
    QTest::mouseMove(vibTimes, vibTimes->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(controlLine(), "Vibrato Times: 0 - passes through the vibrato table; 0 = no vibrato");
    QSlider* nbendTimes = tables()->slider(C::nbendTimes)->slider();
    QTest::mouseMove(nbendTimes, nbendTimes->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(controlLine(), "Noise Bend Times: 1 - noise bend cycles; 0 = no noise bend");
    // A click on "+" under the pointer shows the new value at once.
    BoundStepper* delay = panels()->stepper(C::toneSwitchDelay);
    QTest::mouseMove(delay->plusButton(), delay->plusButton()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(controlLine(),
              "Tone Delay: 0 - frames after the note's start until the tone takes its second state");
    QTest::mouseClick(delay->plusButton(), Qt::LeftButton);
    EXPECT_EQ(controlLine(),
              "Tone Delay: 1 - frames after the note's start until the tone takes its second state");
    // Off the controls, the line is empty again.
    QTest::mouseMove(view(), view()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(controlLine(), "");
    // The line lies below every panel, inside the fixed client area.
    const QRect line = tracker.statusLine()->geometry();
    EXPECT_LE(line.bottom(), TrackerWindow::clientHeight - 1);
    for (QWidget* w : tracker.statusLine()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != tracker.statusLine() && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(line)) << w->metaObject()->className();
        }
}

TEST_F(TrackerStatusLine, TheCursorOnAnEffectShowsWhatItDoes) {
    // A lead whose arpeggio Times is 0: "A0407" on it does nothing.
    testEdits::editInstrument(studio, 12, [](InstrumentRecord& r) {
        r.toneOn = 1;
        r.instVolume = 15;
    });
    testEdits::writeScoreCell(studio, 0, 0, ScoreCell{37, 12, effectArpeggio, 4, 7});
    testEdits::writeScoreCell(studio, 1, 0, ScoreCell{0, 0, effectVolume, 0, 3});
    openOn(12);
    tracker.scoreView()->setFocus();
    tick();
    EXPECT_EQ(scoreLine(), "A0407 arpeggio: the note, +4, +7 semitones in turn, as the instrument's arpeggio Times "
                           "and Speed say - does nothing: the instrument's arpeggio Times is 0");
    // On the note the effect is still the cell's; on the effect column as well.
    type(Qt::Key_Right, Qt::ControlModifier);
    tick();
    EXPECT_EQ(scoreLine().rfind("A0407 arpeggio", 0), 0u) << scoreLine();
    // Times set: the arpeggio sounds, and the line no longer says otherwise.
    testEdits::editInstrument(studio, 12, [](InstrumentRecord& r) { r.arpTimes = 20; });
    tick();
    EXPECT_EQ(scoreLine(), "A0407 arpeggio: the note, +4, +7 semitones in turn, as the instrument's arpeggio Times "
                           "and Speed say");
    // One row down: the next cell's effect, played by the instrument above it.
    type(Qt::Key_Down);
    tick();
    EXPECT_EQ(scoreLine(), "V0003 volume: attenuation 3 (0 full .. 15 silent)");
    // A cell without an effect: said on its effect column, nothing on its note.
    type(Qt::Key_Down);
    tick();
    EXPECT_EQ(scoreLine(), "-0000 no effect");
    type(Qt::Key_Left, Qt::ControlModifier);
    tick();
    EXPECT_EQ(scoreLine(), "");
}

}  // namespace
}  // namespace ym::gui
