// A MIDI keyboard for the tests, in a process of its own (JACK's lock-free
// ring buffers between its threads are no business of the program's
// ThreadSanitizer runs): an RtMidi output port "<client>:keys" on the JACK
// server of JACK_DEFAULT_SERVER. Once it is open, the file named second is
// written; then each line of hex bytes on stdin is sent as one message.
#include <rtmidi/RtMidi.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ym_midi_keyboard CLIENT READY_FILE\n";
        return 2;
    }
    try {
        RtMidiOut out(RtMidi::UNIX_JACK, argv[1]);
        out.openVirtualPort("keys");
        std::ofstream(argv[2]) << argv[1] << ":keys\n";
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream in(line);
            std::vector<unsigned char> message;
            unsigned value = 0;
            while (in >> std::hex >> value) message.push_back((unsigned char)value);
            if (!message.empty()) out.sendMessage(&message);
        }
    } catch (const RtMidiError& e) {
        std::cerr << "ym_midi_keyboard: " << e.getMessage() << "\n";
        return 1;
    }
    return 0;
}
