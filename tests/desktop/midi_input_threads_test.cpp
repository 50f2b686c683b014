// The MIDI input through a real MIDI system: a JACK server on the dummy
// driver and a keyboard port on it. RtMidi's thread queues; this thread
// takes the notes, as the tracker window's tick does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/midi_input.h"
#include "support/jack_keyboard.h"

namespace ym {
namespace {

// What arrives within a few seconds, until `count` notes have.
std::vector<MidiNoteEvent> notesArriving(MidiInput& in, size_t count) {
    std::vector<MidiNoteEvent> got;
    for (int i = 0; i < 300 && got.size() < count; ++i) {
        for (const MidiNoteEvent& e : in.takeNotes()) got.push_back(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
}

TEST(MidiInputJack, AKeyboardPortIsListedOpenedAndItsNotesQueued) {
    ymtest::JackServer jack;
    if (!jack.running()) GTEST_SKIP() << jack.problem();
    ymtest::JackKeyboard keyboard("ymtest-keyboard");
    ASSERT_TRUE(keyboard.open()) << "the test keyboard did not start";
    const MidiPort port{"jack:" + keyboard.portName(), "JACK: " + keyboard.portName()};
    const std::vector<MidiPort> ports = MidiInput::listPorts();
    ASSERT_NE(std::find(ports.begin(), ports.end(), port), ports.end());

    MidiInput in;
    const Status st = in.open(port.id);
    ASSERT_TRUE(st.ok) << st.message;
    EXPECT_EQ(in.openId(), port.id);
    // JACK connects the ports at its next cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    keyboard.noteOn(60);
    keyboard.send({0xb0, 1, 64});  // a control change: no note
    keyboard.noteOn(64, 0);
    keyboard.noteOff(60);
    const std::vector<MidiNoteEvent> want{{true, 60}, {false, 64}, {false, 60}};
    EXPECT_EQ(notesArriving(in, want.size()), want);

    // More than the queue holds while nobody takes them: the first ones stay, in order.
    for (size_t i = 0; i < MidiInput::queueLimit + 40; ++i) keyboard.noteOn(int(i % 128));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<MidiNoteEvent> flood = in.takeNotes();
    ASSERT_EQ(flood.size(), MidiInput::queueLimit);
    for (size_t i = 0; i < flood.size(); ++i) EXPECT_EQ(flood[i].note, int(i % 128)) << i;

    // Closed: no more notes, and closing again is harmless.
    in.close();
    keyboard.noteOn(62);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(in.takeNotes().empty());
    EXPECT_EQ(in.openId(), "");
    in.close();
}

}  // namespace
}  // namespace ym
