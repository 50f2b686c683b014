// A JACK server of the test's own on the dummy driver (no sound card), and
// a MIDI keyboard on it: an RtMidi output port the program under test
// connects to. Tests skip with the server's log where jackd cannot start.
#pragma once

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ymtest {

class JackServer {
public:
    // A server named after the test's process, so that tests running side by
    // side each talk to their own; clients of this process find it through
    // JACK_DEFAULT_SERVER, which the programs the test starts inherit.
    JackServer() : name_("ymstudio-test-" + std::to_string(::getpid())) {
        const std::string log = dir_.file("jackd.log"), pid = dir_.file("jackd.pid");
        if (runShell("command -v jackd >/dev/null && command -v jack_wait >/dev/null") != 0) {
            problem_ = "jackd or jack_wait is missing (scripts/deps.sh installs jackd2)";
            return;
        }
        runShell("JACK_NO_AUDIO_RESERVATION=1 jackd -n " + ymtest::quoted(name_) + " -d dummy -r 48000 -p 256 >" + ymtest::quoted(log) +
                 " 2>&1 & echo $! >" + ymtest::quoted(pid));
        pid_ = std::atoi(readText(pid).c_str());
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        if (runShell("timeout 10 jack_wait -w -t 10 >/dev/null 2>&1") != 0)
            problem_ = "jackd did not start:\n" + readText(log);
    }
    ~JackServer() {
        if (pid_ > 0) runShell("kill " + std::to_string(pid_) + " 2>/dev/null; sleep 0.2");
        ::unsetenv("JACK_DEFAULT_SERVER");
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return problem_.empty(); }
    // Why it is not running.
    const std::string& problem() const { return problem_; }

private:
    TempDir dir_;
    std::string name_;
    std::string problem_;
    int pid_ = 0;
};

// A keyboard's output port on the running JACK server: "<client>:keys".
class JackKeyboard {
public:
    explicit JackKeyboard(const std::string& client) : out_(RtMidi::UNIX_JACK, client) {
        out_.openVirtualPort("keys");
        portName_ = client + ":keys";
    }
    const std::string& portName() const { return portName_; }
    void send(std::vector<unsigned char> message) { out_.sendMessage(&message); }
    void noteOn(int note, int velocity = 100) { send({0x90, (unsigned char)note, (unsigned char)velocity}); }
    void noteOff(int note) { send({0x80, (unsigned char)note, 0}); }

private:
    RtMidiOut out_;
    std::string portName_;
};

}  // namespace ymtest
