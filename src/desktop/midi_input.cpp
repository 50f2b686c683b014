#include "desktop/midi_input.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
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

// JACK's own reports have no reader here; set once per run (window thread only).
void quietJack() {
    static const bool quiet = [] {
        jack_set_error_function(&quietly);
        jack_set_info_function(&quietly);
        return true;
    }();
    (void)quiet;
}

struct JackClientCloser {
    void operator()(jack_client_t* c) const { jack_client_close(c); }
};
using JackClient = std::unique_ptr<jack_client_t, JackClientCloser>;

// A client of our own for a look at the JACK server; null where none runs.
// A server busy with another client coming or going answers with an error
// now and then, so it is asked a few times before taken for absent.
JackClient jackClient(std::string* error) {
    quietJack();
    for (int attempt = 0; attempt < 10; ++attempt) {
        jack_status_t status{};
        if (jack_client_t* c = jack_client_open(clientName, JackNoStartServer, &status)) return JackClient(c);
        if (status & JackServerFailed) break;  // nobody there
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (error) *error = "no JACK server is running";
    return nullptr;
}

// The MIDI source ports of the JACK server, as RtMidi names them.
std::vector<std::string> jackSourcePorts(jack_client_t* client) {
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
        for (const char** p = ports; *p; ++p) names.emplace_back(*p);
        jack_free(ports);
    }
    return names;
}

// Whether the system is there, asked without a word on the terminal: RtMidi
// and the libraries under it print every failure to find one.
bool systemPresent(RtMidi::Api api, std::string* error) {
    if (api == RtMidi::UNIX_JACK) return jackClient(error) != nullptr;
    if (::access("/dev/snd/seq", R_OK | W_OK) == 0) return true;
    if (error) *error = "there is no ALSA sequencer (/dev/snd/seq)";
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
        std::vector<std::string> names;
        if (system.api == RtMidi::UNIX_JACK) {
            // One client of our own, not RtMidi's: fewer clients coming and going.
            if (const JackClient client = jackClient(nullptr)) names = jackSourcePorts(client.get());
        } else if (const std::unique_ptr<RtMidiIn> in = clientOf(system.api, nullptr)) {
            names = portNames(*in);
        }
        for (const std::string& name : names) ports.push_back({system.idPrefix + name, system.captionPrefix + name});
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
        // A JACK server busy with other clients may refuse one now and then: a few tries.
        std::string error = "it is not there";
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::unique_ptr<RtMidiIn> in = clientOf(system.api, &error);
            if (!in) break;  // no such system (a busy JACK server is asked again inside)
            const std::vector<std::string> names = portNames(*in);
            const auto at = std::find(names.begin(), names.end(), wanted);
            if (at == names.end()) {
                error = "it is not there";
                continue;
            }
            try {
                in->setCallback(&MidiInput::onMessage, this);
                in->ignoreTypes(true, true, true);
                in->openPort(unsigned(at - names.begin()), inputPortName);
            } catch (const RtMidiError& e) {
                error = e.getMessage();
            }
            if (!in->isPortOpen()) continue;
            // Later reports have no one to read them.
            in->setErrorCallback(&keepError, nullptr);
            in_ = std::move(in);
            openId_ = id;
            return Status::success();
        }
        return Status::failure("MIDI input \"" + wanted + "\" cannot be opened: " + error);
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
