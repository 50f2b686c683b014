// The real program's note sources beside the computer's keys, under a
// window manager (Openbox on a virtual X display): a MIDI keyboard on a
// JACK server of the test's own (the dummy driver: no sound card), chosen
// in the settings and opened at start; and the note keys by position under
// the US, German, French and Russian layouts. What was entered is read
// back from the score the program saves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/jack_keyboard.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

using ymtest::onPath;
using ymtest::readText;

std::string q(const std::string& s) { return ymtest::quoted(s); }

bool desktopToolsThere() {
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox", "setxkbmap", "xmodmap"})
        if (!onPath(program)) return false;
    return true;
}

// A used program folder with the start-up score as keys.sco and our own
// settings lines (`ownSettings`, the keys of the [YM Studio] section).
void makeHome(const std::string& home, const std::string& ownSettings) {
    ymtest::makeUsedProgramFolder(home);
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    ASSERT_EQ(ymtest::runShell("cp " + q(score) + " " + q(home + "/Tracker Score/keys.sco")), 0);
    ASSERT_EQ(ymtest::runShell("printf '\\n[YM Studio]\\n%s' " + q(ownSettings) + " >>" + q(home + "/YM2149.INI")), 0);
}

// The program on keys.sco, the tracker opened, the score made 24 empty
// rows with Score Edit on and the cursor on row 0; `steps`; then the score
// saved as saved.sco and the program closed.
const char* const scriptStart = R"sh(#!/bin/sh
prog="$1"; home="$2"
openbox >/dev/null 2>&1 &
sleep 1
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  "$prog" "$home/Tracker Score/keys.sco" >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
main=$(timeout 20 xdotool search --sync --name '^YM Studio') || { kill $p; exit 2; }
xdotool windowactivate --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tracker$') || { kill $p; exit 3; }
xdotool windowactivate --sync $tracker; sleep 0.5
xdotool key F3 BackSpace ctrl+End
for r in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24; do xdotool key ctrl+Insert; done
xdotool key Home; sleep 0.3
)sh";

const char* const scriptEnd = R"sh(
setxkbmap us; sleep 0.5
xdotool key alt+F12; sleep 1.5
xdotool type --delay 20 "$home/saved.sco"; xdotool key Return; sleep 1; xdotool key n; sleep 0.5
xdotool key ctrl+alt+q; sleep 0.5
kill -TERM $p
wait $p
)sh";

int runOnDisplay(int display, const ymtest::TempDir& tmp, const char* steps) {
    const std::string script = tmp.file("user.sh");
    ymtest::writeScript(script, std::string(scriptStart) + steps + scriptEnd);
    return ymtest::runShell("timeout 200 xvfb-run -a -n " + std::to_string(display) +
                            " -s '-screen 0 1280x1024x24' " + q(script) + " " + q(YMSTUDIO_PATH) + " " +
                            q(tmp.file("home")) + " >/dev/null 2>&1");
}

std::vector<int> savedNotes(const std::string& path, uint32_t rows, int channel = 0) {
    ParsedScore parsed;
    const std::vector<uint8_t> bytes = ymtest::readBytes(path);
    if (Status st = parseScoreImage(bytes, path, parsed); !st) {
        ADD_FAILURE() << st.message;
        return {};
    }
    std::vector<int> notes;
    for (uint32_t r = 0; r < rows; ++r) notes.push_back(parsed.content.cell(r, channel).note);
    return notes;
}

bool waitForFile(const std::string& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path))
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

// The script hands over to the keyboard once the score is ready, and goes on when it is done.
const char* const midiSteps = R"sh(
touch "$home/midi-go"
i=0; while [ ! -f "$home/midi-done" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
)sh";

TEST(YmstudioMidiDesktop, AJackKeyboardEntersItsNotesAtTheCursor) {
    if (!desktopToolsThere()) GTEST_SKIP() << "xvfb-run, xauth, xdotool, openbox, setxkbmap or xmodmap missing";
    ymtest::JackServer jack;
    if (!jack.running()) GTEST_SKIP() << jack.problem();
    ymtest::JackKeyboard keyboard("ymtest-keyboard");
    ASSERT_TRUE(keyboard.open()) << "the test keyboard did not start";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    makeHome(home, "MIDI Input=jack:" + keyboard.portName() + "\n");
    std::thread player([&] {
        if (!waitForFile(home + "/midi-go", std::chrono::seconds(90))) return;
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
        // A key, a chord (the second key while the first is held), keys
        // outside the score's range, the highest note, a note-on of velocity 0.
        for (const auto& [on, note] : std::vector<std::pair<bool, int>>{
                 {true, 60}, {false, 60}, {true, 64}, {true, 67}, {false, 64}, {false, 67},
                 {true, 11}, {false, 11}, {true, 108}, {false, 108}, {true, 107}, {false, 107}, {true, 12}}) {
            if (on)
                keyboard.noteOn(note);
            else
                keyboard.noteOff(note);
            pause();
        }
        keyboard.noteOn(12, 0);
        pause();
        ymtest::runShell("touch " + q(home + "/midi-done"));
    });
    const int exitCode = runOnDisplay(211, tmp, midiSteps);
    player.join();
    ASSERT_EQ(exitCode, 0) << readText(home + "/log");
    std::vector<int> expected(24, 0);
    const int entered[] = {49, 53, 56, 96, 1};  // C-4, E-4, G-4, B-7, C-0
    for (size_t r = 0; r < std::size(entered); ++r) expected[r] = entered[r];
    EXPECT_EQ(savedNotes(home + "/saved.sco", 24), expected);
    // The port stays chosen.
    EXPECT_NE(readText(home + "/YM2149.INI").find("MIDI Input=jack:ymtest-keyboard:keys\n"), std::string::npos);
}

// Key jump 0, then per layout the same six physical keys (by key code: the
// keysym each code has in that layout, as xmodmap lists it), each followed
// by Down, so row n holds what the n-th key entered.
const char* const positionSteps = R"sh(
xdotool key alt+Left
for layout in us de fr ru; do
  setxkbmap $layout; sleep 1
  for code in 52 29 24 47 59 11; do
    sym=$(xmodmap -pke | awk -v c=$code '$1 == "keycode" && $2 == c { print $4 }')
    xdotool key "$sym"; sleep 0.15; xdotool key Down
    echo "$layout $code $sym" >>"$home/keys"
  done
done
)sh";

TEST(YmstudioMidiDesktop, NoteKeysByPositionAreTheSameOnEveryLayout) {
    if (!desktopToolsThere()) GTEST_SKIP() << "xvfb-run, xauth, xdotool, openbox, setxkbmap or xmodmap missing";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    makeHome(home, "Note keys by position=1\n");
    ASSERT_EQ(runOnDisplay(221, tmp, positionSteps), 0) << readText(home + "/log");
    // The keys at US Z, Y, Q, semicolon (no note: the French M there is no
    // note key), comma and 2, at octave 3.
    const std::vector<int> perLayout = {1 + 36, 22 + 36, 13 + 36, 0, 13 + 36, 14 + 36};
    std::vector<int> expected;
    for (int layout = 0; layout < 4; ++layout) expected.insert(expected.end(), perLayout.begin(), perLayout.end());
    EXPECT_EQ(savedNotes(home + "/saved.sco", 24), expected) << readText(home + "/keys");
}

}  // namespace
}  // namespace ym
