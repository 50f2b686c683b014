// A JACK server of the test's own on the dummy driver (no sound card), and
// a MIDI keyboard on it: an RtMidi output port the program under test
// connects to. Tests skip with the server's log where jackd cannot start.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
        runShell("JACK_NO_AUDIO_RESERVATION=1 jackd -n " + ymtest::quoted(name_) + " -d dummy -r 48000 -p 256 >" +
                 ymtest::quoted(log) + " 2>&1 & echo $! >" + ymtest::quoted(pid));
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

// A keyboard's output port on the running JACK server, "<client>:keys",
// played from a process of its own (support/midi_keyboard/main.cpp).
class JackKeyboard {
public:
    explicit JackKeyboard(const std::string& client) {
        const std::string ready = dir_.file("ready");
        pipe_ = ::popen((ymtest::quoted(YM_MIDI_KEYBOARD_PATH) + " " + ymtest::quoted(client) + " " +
                         ymtest::quoted(ready))
                            .c_str(),
                        "w");
        for (int i = 0; i < 200 && pipe_ && readText(ready).empty(); ++i) ::usleep(20000);
        portName_ = client + ":keys";
        open_ = pipe_ && !readText(ready).empty();
    }
    ~JackKeyboard() {
        if (pipe_) ::pclose(pipe_);
    }
    JackKeyboard(const JackKeyboard&) = delete;
    JackKeyboard& operator=(const JackKeyboard&) = delete;

    bool open() const { return open_; }
    const std::string& portName() const { return portName_; }
    void send(const std::vector<int>& message) {
        if (!pipe_) return;
        for (int byte : message) std::fprintf(pipe_, "%x ", unsigned(byte));
        std::fputc('\n', pipe_);
        std::fflush(pipe_);
    }
    void noteOn(int note, int velocity = 100) { send({0x90, note, velocity}); }
    void noteOff(int note) { send({0x80, note, 0}); }

private:
    TempDir dir_;
    std::FILE* pipe_ = nullptr;
    std::string portName_;
    bool open_ = false;
};

}  // namespace ymtest
