// Where the keyboard goes in the real program under a window manager
// (Openbox on a virtual X display), which offscreen tests cannot show:
// after each question the tracker raises, and after each menu closed with
// Esc, the next key enters its note; a note held while a menu opens does not
// drone on; the note keys are those of the layout in use (US and German,
// set with setxkbmap), or by position the same on every layout; a MIDI
// keyboard on a JACK server of the test's own (the dummy driver: no sound
// card) enters as the note keys do. What was entered is read back from the
// score the program saves at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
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

using ymtest::readText;

std::string q(const std::string& s) { return ymtest::quoted(s); }

using ymtest::onPath;

// A program folder in use, its folders remembered and no splash; the score
// keys.sco with its bank, a second score other.sco and a file broken.sco
// that is no score; `ownSettings`, lines of our own settings section.
void makeHome(const std::string& home, const std::string& ownSettings) {
    ymtest::makeUsedProgramFolder(home);
    const std::string data = std::string(YM_SOURCE_DIR) + "/data/";
    const std::string score = data + "Tracker Score/Startup.sco", bank = data + "Instruments Bank/Startup.bnk";
    ASSERT_EQ(ymtest::runShell("cp " + q(score) + " " + q(home + "/Tracker Score/keys.sco")), 0);
    ASSERT_EQ(ymtest::runShell("cp " + q(score) + " " + q(home + "/Tracker Score/other.sco")), 0);
    ASSERT_EQ(ymtest::runShell("cp " + q(bank) + " " + q(home + "/Instruments Bank/keys.bnk")), 0);
    ASSERT_EQ(ymtest::runShell("printf 'not a score' >" + q(home + "/broken.sco")), 0);
    if (ownSettings.empty()) return;
    ASSERT_EQ(ymtest::runShell("printf '\\n[YM Studio]\\n%s' " + q(ownSettings) + " >>" + q(home + "/YM2149.INI")), 0);
}

using ymtest::writeScript;

// Runs `script` on a display of its own (numbers searched from `display`)
// with the program, its home and the raw sound file as arguments.
int runOnDisplay(int display, const std::string& script, const std::string& home, const std::string& raw) {
    return ymtest::runShell("timeout 200 xvfb-run -a -n " + std::to_string(display) +
                            " -s '-screen 0 1280x1024x24' " + q(script) + " " + q(YMSTUDIO_PATH) + " " + q(home) +
                            " " + q(raw) + " >/dev/null 2>&1");
}

// The channel A notes of the score the program saved, row by row.
std::vector<int> savedNotes(const std::string& path, uint32_t rows) {
    ParsedScore parsed;
    const std::vector<uint8_t> bytes = ymtest::readBytes(path);
    if (Status st = parseScoreImage(bytes, path, parsed); !st) {
        ADD_FAILURE() << st.message;
        return {};
    }
    std::vector<int> notes;
    for (uint32_t r = 0; r < rows; ++r) notes.push_back(parsed.content.cell(r, 0).note);
    return notes;
}

int peakBetween(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    to = std::min(to, bytes.size()) & ~size_t(1);
    from = std::min(from, to) & ~size_t(1);
    int peak = 0;
    for (size_t i = from; i < to; i += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(int(v)));
    }
    return peak;
}

constexpr int c3 = 37, d3 = 39;

// What a user does, as a script run inside the display: its arguments are
// the program, its home and the raw sound file. Openbox runs, the program
// starts on keys.sco, Ctrl+T opens the tracker; then the test's own steps on
// an empty score of 24 rows (Score Edit on, the cursor on row 0); then the
// score is saved as saved.sco (without its bank) and the program closed.
const char* const scriptStart = R"sh(#!/bin/sh
prog="$1"; home="$2"; raw="$3"
openbox >/dev/null 2>&1 &
sleep 1
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$raw" "$prog" "$home/Tracker Score/keys.sco" >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
main=$(timeout 20 xdotool search --sync --name '^YM Studio') || { kill $p; exit 2; }
xdotool windowactivate --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tracker$') || { kill $p; exit 3; }
xdotool windowactivate --sync $tracker; sleep 0.5
xdotool key F3 BackSpace ctrl+End
for r in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24; do xdotool key ctrl+Insert; done
xdotool key Home; sleep 0.3
# A step done: who has the keys, then Z on the cursor row.
noted() { sleep 0.5; echo "$1 $(xdotool getactivewindow getwindowname)" >>"$home/active"; xdotool key z; sleep 0.2; }
)sh";

const char* const scriptEnd = R"sh(
xdotool key alt+F12; sleep 1.5
xdotool type --delay 20 "$home/saved.sco"; xdotool key Return; sleep 1; xdotool key n; sleep 0.5
xdotool key ctrl+alt+q; sleep 0.5
kill -TERM $p
wait $p
)sh";

// Runs the steps between the start and the end above in a home of its own.
void runSteps(const ymtest::TempDir& tmp, int display, const char* steps, const std::string& ownSettings = {}) {
    const std::string home = tmp.file("home"), script = tmp.file("user.sh");
    makeHome(home, ownSettings);
    writeScript(script, std::string(scriptStart) + steps + scriptEnd);
    EXPECT_EQ(runOnDisplay(display, script, home, tmp.file("out.raw")), 0) << readText(home + "/log");
}

void expectActiveTracker(const std::string& home, std::initializer_list<const char*> steps) {
    const std::string active = readText(home + "/active");
    for (const char* step : steps)
        EXPECT_NE(active.find(std::string(step) + " Tracker\n"), std::string::npos) << step << "\n" << active;
}

bool desktopToolsThere() {
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox"})
        if (!onPath(program)) return false;
    return true;
}

// Every question the tracker raises answered (No, or a file dialog given
// up; New Score and Clear All ask to save the changed score first), then Z: rows 0..10, row 2 the block Delete Mark asks about.
const char* const questionSteps = R"sh(
ask() { xdotool key "$1"; sleep 0.8; xdotool key "$2"; noted "$3"; }
# The score is changed: New Score and Clear All first ask whether to save it.
askTwice() { xdotool key "$1"; sleep 0.8; xdotool key n; sleep 0.8; xdotool key n; noted "$2"; }
askTwice F7 new-score
askTwice shift+alt+F7 clear-all
xdotool key ctrl+b Down ctrl+e
ask shift+alt+F6 n delete-mark
ask shift+alt+F5 n delete-instrument
ask F10 n load-bank
ask F9 n load-instrument
ask F12 n load-score
# A file that is no score: the load's error message.
xdotool key F12; sleep 0.8; xdotool key y; sleep 1.5
xdotool type --delay 20 "$home/broken.sco"; xdotool key Return; sleep 1; xdotool key Return; noted file-error
# Saving over a file: the overwrite question.
xdotool key alt+F12; sleep 1.5
xdotool type --delay 20 "$home/Tracker Score/other.sco"; xdotool key Return; sleep 1; xdotool key n; noted overwrite
xdotool key F10; sleep 0.8; xdotool key y; sleep 1.5; xdotool key Escape; noted dialog-given-up
)sh";

TEST(YmstudioTrackerKeysDesktop, AfterEachQuestionTheScoreHasTheKeys) {
    if (!desktopToolsThere()) GTEST_SKIP() << "xvfb-run, xauth, xdotool or openbox missing (scripts/deps.sh installs them)";
    ymtest::TempDir tmp;
    runSteps(tmp, 181, questionSteps);
    const std::string home = tmp.file("home");
    expectActiveTracker(home, {"new-score", "clear-all", "delete-mark", "delete-instrument", "load-bank",
                               "load-instrument", "load-score", "file-error", "overwrite", "dialog-given-up"});
    std::vector<int> expected(24, 0);
    for (int r : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) expected[size_t(r)] = c3;
    EXPECT_EQ(savedNotes(home + "/saved.sco", 24), expected);
}

// X held while a menu opens (row 0), its key let go inside the menu, the
// sound measured, then X typed again (row 1); then each menu opened with a
// click and closed with Esc, then Down and Z (rows 3, 5, ..., 11).
const char* const menuSteps = R"sh(
xdotool keydown x; sleep 0.5
wc -c <"$raw" >"$home/held-from"; sleep 0.5; wc -c <"$raw" >"$home/held-to"
xdotool mousemove --window $tracker 18 8 click 1; sleep 0.5
xdotool keyup x; sleep 0.2; xdotool key Escape; sleep 2.5
wc -c <"$raw" >"$home/quiet-from"; sleep 1; wc -c <"$raw" >"$home/quiet-to"
xdotool key x; sleep 0.3
for x in 18 53 92 130 177; do
  xdotool mousemove --window $tracker $x 8 click 1; sleep 0.5; xdotool key Escape; sleep 0.3
  xdotool key Down; noted menu-$x
done
)sh";

size_t sizeNoted(const std::string& file) { return size_t(std::atol(readText(file).c_str())); }

TEST(YmstudioTrackerKeysDesktop, AMenuClosedWithEscLeavesTheKeysWithTheScoreAndNothingDrones) {
    if (!desktopToolsThere()) GTEST_SKIP() << "xvfb-run, xauth, xdotool or openbox missing (scripts/deps.sh installs them)";
    ymtest::TempDir tmp;
    runSteps(tmp, 191, menuSteps);
    const std::string home = tmp.file("home");
    expectActiveTracker(home, {"menu-18", "menu-53", "menu-92", "menu-130", "menu-177"});
    std::vector<int> expected(24, 0);
    expected[0] = expected[1] = d3;
    for (int r : {3, 5, 7, 9, 11}) expected[size_t(r)] = c3;
    EXPECT_EQ(savedNotes(home + "/saved.sco", 24), expected);

    // The held note sounds; once its key is up (inside the menu) it is released.
    const std::vector<uint8_t> sound = ymtest::readBytes(tmp.file("out.raw"));
    ASSERT_GT(sizeNoted(home + "/held-to"), sizeNoted(home + "/held-from"));
    EXPECT_GT(peakBetween(sound, sizeNoted(home + "/held-from"), sizeNoted(home + "/held-to")), 300);
    ASSERT_GT(sizeNoted(home + "/quiet-to"), sizeNoted(home + "/quiet-from"));
    EXPECT_LT(peakBetween(sound, sizeNoted(home + "/quiet-from"), sizeNoted(home + "/quiet-to")), 64);
}

// The note keys by layout: key jump 0, each key then Down, so row n holds
// what the n-th key entered. xdotool presses a character's key with Shift
// where the layout needs it (":" on a US layout, ";" on a German one).
const char* const layoutSteps = R"sh(
xdotool key alt+Left
typed() { for k in "$@"; do xdotool key "$k"; sleep 0.15; xdotool key Down; done; }
setxkbmap us; sleep 1
typed semicolon colon comma shift+comma period shift+period minus grave slash
setxkbmap de; sleep 1
typed less greater comma semicolon period colon minus ssharp odiaeresis y z
setxkbmap us; sleep 1
)sh";

TEST(YmstudioTrackerKeysDesktop, NoteKeysAreThoseOfTheLayoutInUse) {
    if (!desktopToolsThere() || !onPath("setxkbmap"))
        GTEST_SKIP() << "xvfb-run, xauth, xdotool, openbox or setxkbmap missing (scripts/deps.sh installs them)";
    ymtest::TempDir tmp;
    runSteps(tmp, 201, layoutSteps);
    constexpr int octave = 36, stop = 250;
    const std::vector<int> expected = {
        // US: ; : , Shift+, . Shift+. - ` /
        0, 0, 13 + octave, 13 + octave, 15 + octave, 15 + octave, stop, 16 + octave, 0,
        // German: < > , ; . : - sharp-s o-umlaut Y Z
        0, 0, 13 + octave, 13 + octave, 15 + octave, 15 + octave, stop, 0, 16 + octave, 22 + octave, 1 + octave,
        // untouched
        0, 0, 0, 0};
    EXPECT_EQ(savedNotes(tmp.file("home") + "/saved.sco", 24), expected);
}

// With Note Keys by Position on: per layout the same six physical keys (by
// key code: the keysym each code has in that layout, as xmodmap lists it),
// each followed by Down, so row n holds what the n-th key entered.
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
setxkbmap us; sleep 1
)sh";

TEST(YmstudioTrackerKeysDesktop, NoteKeysByPositionAreTheSameOnEveryLayout) {
    if (!desktopToolsThere() || !onPath("setxkbmap") || !onPath("xmodmap"))
        GTEST_SKIP() << "xvfb-run, xauth, xdotool, openbox, setxkbmap or xmodmap missing (scripts/deps.sh installs them)";
    ymtest::TempDir tmp;
    runSteps(tmp, 211, positionSteps, "Note keys by position=1\n");
    // The keys at US Z, Y, Q, semicolon (no note: the French M there is no
    // note key), comma and 2, at octave 3.
    const std::vector<int> perLayout = {1 + 36, 22 + 36, 13 + 36, 0, 13 + 36, 14 + 36};
    std::vector<int> expected;
    for (int layout = 0; layout < 4; ++layout) expected.insert(expected.end(), perLayout.begin(), perLayout.end());
    EXPECT_EQ(savedNotes(tmp.file("home") + "/saved.sco", 24), expected) << readText(tmp.file("home") + "/keys");
}

// The script hands over to the MIDI keyboard once the score is ready, and goes on when it is done.
const char* const midiSteps = R"sh(
touch "$home/midi-go"
i=0; while [ ! -f "$home/midi-done" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
)sh";

bool waitForFile(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 20 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(path);
}

TEST(YmstudioTrackerKeysDesktop, AJackKeyboardEntersItsNotesAtTheCursor) {
    if (!desktopToolsThere()) GTEST_SKIP() << "xvfb-run, xauth, xdotool or openbox missing (scripts/deps.sh installs them)";
    ymtest::JackServer jack;
    if (!jack.running()) GTEST_SKIP() << jack.problem();
    ymtest::JackKeyboard keyboard("ymtest-keyboard");
    ASSERT_TRUE(keyboard.open()) << "the test keyboard did not start";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    std::thread player([&] {
        if (!waitForFile(home + "/midi-go", 90)) return;
        // A key, a chord (the second key while the first is held), keys
        // outside the score's range, the highest and the lowest note, a
        // note-on of velocity 0 as the last note-off.
        const std::vector<std::vector<int>> messages = {
            {0x90, 60, 100}, {0x80, 60, 0}, {0x90, 64, 100}, {0x90, 67, 100}, {0x80, 64, 0}, {0x80, 67, 0},
            {0x90, 11, 100}, {0x80, 11, 0}, {0x90, 108, 100}, {0x80, 108, 0}, {0x90, 107, 100}, {0x80, 107, 0},
            {0x90, 12, 100}, {0x90, 12, 0}};
        for (const std::vector<int>& m : messages) {
            keyboard.send(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ymtest::runShell("touch " + q(home + "/midi-done"));
    });
    runSteps(tmp, 221, midiSteps, "MIDI Input=jack:" + keyboard.portName() + "\n");
    player.join();
    std::vector<int> expected(24, 0);
    const int entered[] = {49, 53, 56, 96, 1};  // C-4, E-4, G-4, B-7, C-0
    for (size_t r = 0; r < std::size(entered); ++r) expected[r] = entered[r];
    EXPECT_EQ(savedNotes(home + "/saved.sco", 24), expected);
    // The port stays chosen.
    EXPECT_NE(readText(home + "/YM2149.INI").find("MIDI Input=jack:ymtest-keyboard:keys\n"), std::string::npos);
}

}  // namespace
}  // namespace ym
