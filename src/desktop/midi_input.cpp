#include "desktop/midi_input.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace ym {

namespace {

struct MidiSystem {
    RtMidi::Api api;
    const char* idPrefix;
    const char* captionPrefix;
};
// ALSA's sequencer first: the system's own keyboards are there.
constexpr std::array<MidiSystem, 2> midiSystems{{
    {RtMidi::LINUX_ALSA, "alsa:", "ALSA: "},
    {RtMidi::UNIX_JACK, "jack:", "JACK: "},
}};

constexpr const char* clientName = "YM Studio";
constexpr const char* inputPortName = "Notes In";

// RtMidi reports through this instead of printing or throwing (once a
// client exists); the last message says why an open failed.
void keepError(RtMidiError::Type, const std::string& text, void* out) {
    if (out) *static_cast<std::string*>(out) = text;
}

void quietly(const char*) {}

// Whether the system is there, asked without a word on the terminal: RtMidi
// and the libraries under it print every failure to find one.
bool systemPresent(RtMidi::Api api, std::string* error) {
    if (api == RtMidi::LINUX_ALSA) {
        if (::access("/dev/snd/seq", R_OK | W_OK) == 0) return true;
        if (error) *error = "there is no ALSA sequencer (/dev/snd/seq)";
        return false;
    }
    // Once per run (window thread only): JACK's own reports have no reader here.
    static const bool quiet = [] {
        jack_set_error_function(&quietly);
        jack_set_info_function(&quietly);
        return true;
    }();
    (void)quiet;
    jack_client_t* probe = jack_client_open(clientName, JackNoStartServer, nullptr);
    if (probe) {
        jack_client_close(probe);
        return true;
    }
    if (error) *error = "no JACK server is running";
    return false;
}

// A client of that system, or null where the system is missing (no
// sequencer device, no JACK server): RtMidi throws from its constructor then.
std::unique_ptr<RtMidiIn> clientOf(RtMidi::Api api, std::string* error) {
    if (!systemPresent(api, error)) return nullptr;
    try {
        auto in = std::make_unique<RtMidiIn>(api, clientName);
        in->setErrorCallback(&keepError, error);
        return in;
    } catch (const RtMidiError& e) {
        if (error) *error = e.getMessage();
        return nullptr;
    }
}

std::vector<std::string> portNames(RtMidiIn& in) {
    std::vector<std::string> names;
    try {
        const unsigned count = in.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            std::string name = in.getPortName(i);
            if (!name.empty()) names.push_back(std::move(name));
        }
    } catch (const RtMidiError&) {
        // A system that went away while listing lists what it had.
    }
    return names;
}

}  // namespace

std::optional<MidiNoteEvent> midiNoteEventOf(std::span<const uint8_t> message) {
    if (message.size() < 3) return std::nullopt;
    const uint8_t kind = message[0] & 0xf0;
    if ((message[1] & 0x80) != 0 || (message[2] & 0x80) != 0) return std::nullopt;
    if (kind == 0x90) return MidiNoteEvent{message[2] != 0, message[1]};
    if (kind == 0x80) return MidiNoteEvent{false, message[1]};
    return std::nullopt;
}

MidiInput::MidiInput() {
    taken_.reserve(queueLimit);
    LockHolder lock(queueLock_);
    queue_.reserve(queueLimit);
}

MidiInput::~MidiInput() { close(); }

std::vector<MidiPort> MidiInput::listPorts() {
    std::vector<MidiPort> ports;
    for (const MidiSystem& system : midiSystems) {
        std::string ignored;
        const std::unique_ptr<RtMidiIn> in = clientOf(system.api, &ignored);
        if (!in) continue;
        for (const std::string& name : portNames(*in))
            ports.push_back({system.idPrefix + name, system.captionPrefix + name});
    }
    return ports;
}

Status MidiInput::open(const std::string& id) {
    close();
    if (id.empty()) return Status::success();
    for (const MidiSystem& system : midiSystems) {
        const std::string prefix = system.idPrefix;
        if (id.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string wanted = id.substr(prefix.size());
        std::string error;
        std::unique_ptr<RtMidiIn> in = clientOf(system.api, &error);
        if (!in) return Status::failure("MIDI input \"" + wanted + "\" cannot be opened: " + error);
        const std::vector<std::string> names = portNames(*in);
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != wanted) continue;
            try {
                in->setCallback(&MidiInput::onMessage, this);
                in->ignoreTypes(true, true, true);
                in->openPort(unsigned(i), inputPortName);
            } catch (const RtMidiError& e) {
                error = e.getMessage();
            }
            if (!in->isPortOpen())
                return Status::failure("MIDI input \"" + wanted + "\" cannot be opened: " + error);
            // Later reports have no one to read them.
            in->setErrorCallback(&keepError, nullptr);
            in_ = std::move(in);
            openId_ = id;
            return Status::success();
        }
        return Status::failure("MIDI input \"" + wanted + "\" is not there");
    }
    return Status::failure("MIDI input \"" + id + "\" is of no known MIDI system");
}

void MidiInput::close() {
    // Closing joins RtMidi's thread: no callback runs after this.
    in_.reset();
    openId_.clear();
}

const std::vector<MidiNoteEvent>& MidiInput::takeNotes() {
    taken_.clear();
    LockHolder lock(queueLock_);
    std::swap(taken_, queue_);
    return taken_;
}

void MidiInput::queue(const MidiNoteEvent& e) {
    LockHolder lock(queueLock_);
    if (queue_.size() < queueLimit) queue_.push_back(e);
}

void MidiInput::onMessage(double, std::vector<unsigned char>* message, void* self) {
    if (!message || !self) return;
    if (const std::optional<MidiNoteEvent> e = midiNoteEventOf(*message)) static_cast<MidiInput*>(self)->queue(*e);
}

}  // namespace ym
