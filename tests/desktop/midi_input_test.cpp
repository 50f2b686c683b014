// The MIDI input's messages and its failures, without a MIDI system.
#include <gtest/gtest.h>

#include "desktop/midi_input.h"

namespace ym {
namespace {

TEST(MidiInput, NoteMessagesOnEveryChannelAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        std::optional<MidiNoteEvent> event;
    };
    // The upper half of the first byte picks the kind of message and the lower half the channel,
    // which the event drops: 0x9f is a note-on for channel 16. With 0x93, 64, 0 the velocity of 0
    // turns the note-on into {false, 64}. Data bytes stay below 0x80, so a set top bit rejects the
    // message.
    const Case cases[] = {
        {"note-on", {0x90, 60, 100}, MidiNoteEvent{true, 60}},
        {"note-on, channel 16, velocity 1", {0x9f, 0, 1}, MidiNoteEvent{true, 0}},
        {"note-on of velocity 0 is a note-off", {0x93, 64, 0}, MidiNoteEvent{false, 64}},
        {"note-off with a release velocity", {0x85, 127, 64}, MidiNoteEvent{false, 127}},
        {"control change", {0xb0, 64, 127}, std::nullopt},
        {"pitch bend", {0xe0, 0, 64}, std::nullopt},
        {"too short", {0x90, 60}, std::nullopt},
        {"empty", {}, std::nullopt},
        {"a data byte with its top bit", {0x90, 0x80, 100}, std::nullopt},
        {"a velocity with its top bit", {0x90, 60, 0x80}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(midiNoteEventOf(c.message), c.event) << c.name;
}

TEST(MidiInput, OpeningWhatIsNotThereFailsWithAMessageAndLeavesNoneOpen) {
    MidiInput in;
    // An empty id means no port: opening it succeeds and leaves nothing open.
    EXPECT_TRUE(in.open("").ok);
    EXPECT_EQ(in.openId(), "");
    struct Case {
        const char* id;
        const char* inMessage;
    };
    const Case cases[] = {
        {"alsa:No Such Keyboard 99:0", "No Such Keyboard 99:0"},
        {"jack:nobody:keys", "nobody:keys"},
        {"usb:keyboard", "no known MIDI system"},
    };
    // One object takes all the failing ids in turn, so a failure must not leave state behind for
    // the next. The text before the first colon selects the MIDI system; usb matches none.
    for (const Case& c : cases) {
        const Status st = in.open(c.id);
        EXPECT_FALSE(st.ok) << c.id;
        EXPECT_NE(st.message.find(c.inMessage), std::string::npos) << st.message;
        EXPECT_EQ(in.openId(), "");
    }
    EXPECT_TRUE(in.takeNotes().empty());
    // Listing never throws, whatever the machine has.
    for (const MidiPort& port : MidiInput::listPorts()) EXPECT_FALSE(port.id.empty());
}

}  // namespace
}  // namespace ym
