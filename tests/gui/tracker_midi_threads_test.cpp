// The tracker window playing from a MIDI keyboard on a JACK server of the
// test's own: RtMidi's thread queues the notes, the window's tick enters
// them at the cursor or auditions them, as the note keys do.
#include <gtest/gtest.h>

#include <QMenu>
#include <chrono>
#include <thread>

#include "gui/tracker_test_rig.h"
#include "support/jack_keyboard.h"

namespace ym::gui {
namespace {

using TrackerMidi = TrackerRig;

TEST_F(TrackerMidi, AKeyboardPortChosenInTheMenuEntersAndAuditionsOnTheTick) {
    ymtest::JackServer jack;
    if (!jack.running()) GTEST_SKIP() << jack.problem();
    ymtest::JackKeyboard keyboard("ymtest-tracker");
    ASSERT_TRUE(keyboard.open()) << "the test keyboard did not start";
    openTracker();
    // The port appears in the menu as it opens, and is chosen there.
    QMenu* menu = tracker.menu().midiInput;
    emit menu->aboutToShow();
    QAction* port = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromStdString("JACK: " + keyboard.portName())) port = a;
    ASSERT_NE(port, nullptr);
    port->trigger();
    EXPECT_EQ(settings.midiInput, "jack:" + keyboard.portName());
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // JACK connects at its next cycle

    const auto ticksUntil = [this](auto done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            tracker.showTick(studio.snapshot(), QString(), QString());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    const ScoreRow& audition = studio.player().auditionRow;
    type(Qt::Key_Backspace);  // Score Edit on, the score focused
    keyboard.noteOn(60);
    EXPECT_TRUE(ticksUntil([&] { return cell(0, 0).note == 49; }));
    EXPECT_EQ(cell(0, 0).instrument, 1);
    EXPECT_EQ(editor().state().cursorRow, 1);
    keyboard.noteOff(60);
    EXPECT_TRUE(ticksUntil([&] { return audition.cell[0].note == noteRelease; }));
    EXPECT_EQ(cell(1, 0).note, 0);

    type(Qt::Key_Backspace);  // Score Edit off: heard, not written
    keyboard.noteOn(62);
    EXPECT_TRUE(ticksUntil([&] { return audition.cell[0].note == 51; }));
    keyboard.noteOff(62);
    EXPECT_TRUE(ticksUntil([&] { return audition.cell[0].note == noteRelease; }));
    EXPECT_EQ(cell(1, 0).note, 0);
    EXPECT_EQ(editor().state().cursorRow, 1);
}

}  // namespace
}  // namespace ym::gui
