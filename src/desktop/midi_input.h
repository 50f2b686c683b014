// Notes from a MIDI keyboard: the ports of the ALSA sequencer and of JACK,
// one of them opened at a time through RtMidi. Without any MIDI system the
// list is empty and opening fails with a message; nothing throws.
//
// Module desktop (no Qt). RtMidi calls back on a thread of its own, which
// only queues the notes; the window thread takes them (takeNotes) and acts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/status.h"
#include "common/thread_annotations.h"

class RtMidiIn;

namespace ym {

struct MidiPort {
    std::string id;       // what the settings keep: "alsa:" or "jack:" and the port's name
    std::string caption;  // what the menu shows: "ALSA: " or "JACK: " and the name
    bool operator==(const MidiPort&) const = default;
};

// A key of the keyboard going down or up. Velocity plays no part: a
// note-on of velocity 0 is a note-off, as MIDI has it.
struct MidiNoteEvent {
    bool on = false;
    int note = 0;  // 0..127, 60 = middle C
    bool operator==(const MidiNoteEvent&) const = default;
};

// The note event a MIDI message holds (any channel); none for other messages.
std::optional<MidiNoteEvent> midiNoteEventOf(std::span<const uint8_t> message);

class MidiInput {
public:
    MidiInput();
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The source ports now present, ALSA's then JACK's. Window thread.
    static std::vector<MidiPort> listPorts();

    // Closes the port in use and opens the one of that id; the failure names
    // the port and why. An empty id only closes. Window thread.
    Status open(const std::string& id);
    void close();
    // The id of the open port; empty when none.
    const std::string& openId() const { return openId_; }

    // The notes queued since the last call, oldest first; valid until the
    // next call. Window thread. Two buffers of queueLimit change places, so
    // neither this nor the MIDI thread allocates.
    const std::vector<MidiNoteEvent>& takeNotes() YM_EXCLUDES(queueLock_);

    // At most this many notes wait; later ones are dropped until the window takes them.
    static constexpr size_t queueLimit = 512;

private:
    static void onMessage(double seconds, std::vector<unsigned char>* message, void* self);
    void queue(const MidiNoteEvent& e) YM_EXCLUDES(queueLock_);

    AnnotatedMutex queueLock_;
    std::vector<MidiNoteEvent> queue_ YM_GUARDED_BY(queueLock_);
    std::vector<MidiNoteEvent> taken_;  // window thread
    std::string openId_;
    // Last, so that it is closed (its thread joined) before the queue goes.
    std::unique_ptr<RtMidiIn> in_;
};

}  // namespace ym
