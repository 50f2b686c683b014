// The tracker on a real (virtual) X display, as a user works it: start
// ymstudio with a score, open the tracker with Ctrl+T, type a few rows from
// the keyboard (xdotool), save them with Alt+F12 through the real file
// dialog, check the file with `ymtool info`, and hear the typed notes on
// SDL's file-writing driver after Play From Start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

using ymtest::readText;

constexpr int loudSample = 64;

// What a user does, as a script run inside the display: its arguments are
// the program, its home, the raw sound file, the score to start with and the
// file to save. It notes the raw file's size half a second before Play,
// when the typed notes have died away, and right before Play, so the test
// can tell the quiet part from the played one.
const char* const userScript = R"(#!/bin/sh
prog="$1"; home="$2"; raw="$3"; score="$4"; out="$5"
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$raw" "$prog" "$score" >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
main=$(timeout 20 xdotool search --sync --name '^YM Studio') || { kill $p; exit 2; }
xdotool windowfocus --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --name '^Tracker$') || { kill $p; exit 3; }
echo "$tracker" >"$home/tracker-window"
xdotool windowfocus --sync $tracker; sleep 0.5
# Stop, Score Edit on, cut the score at row 0, four empty rows, back to the top.
xdotool key F3 BackSpace ctrl+End ctrl+Insert ctrl+Insert ctrl+Insert ctrl+Insert Home
# C-3, D-3, E-3, F-3 on channel A.
xdotool key z x c v; sleep 0.3
xdotool key alt+F12; sleep 1.5
xdotool type --delay 20 "$out"; xdotool key Return; sleep 1
# "Save SoundBank with same name ...": Yes.
xdotool key Return; sleep 0.5
xdotool windowfocus --sync $tracker; sleep 1
wc -c <"$raw" >"$home/quiet"; sleep 0.5
wc -c <"$raw" >"$home/before-play"
xdotool key F1; sleep 2
xdotool key ctrl+alt+q; sleep 0.5
kill -TERM $p
wait $p
)";

std::string q(const std::string& s) { return ymtest::quoted(s); }

using ymtest::onPath;

// A program folder in use: its folders remembered, no splash, the start-up
// bank where the tracker looks for a score's bank.
void makeHome(const std::string& home, const std::string& bank) {
    ymtest::makeUsedProgramFolder(home);
    ASSERT_EQ(ymtest::runShell("cp " + q(bank) + " " + q(home + "/Instruments Bank/")), 0);
}

using ymtest::writeScript;

std::vector<int16_t> samples(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    to = std::min(to, bytes.size()) & ~size_t(1);
    from = std::min(from, to) & ~size_t(1);
    std::vector<int16_t> s((to - from) / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + from, s.size() * 2);
    return s;
}

int peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

TEST(YmstudioTrackerDesktop, TypesSavesAndPlaysAScoreFromTheKeyboard) {
    for (const char* program : {"xvfb-run", "xauth", "xdotool"})
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";

    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    const std::string raw = tmp.file("out.raw"), saved = tmp.file("typed.sco"), script = tmp.file("user.sh");
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    const std::string bank = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";
    makeHome(home, bank);
    writeScript(script, userScript);

    // A server number of its own to search from (see the desktop test): two
    // `xvfb-run -a` started at once would both take the first free one.
    const int rc = ymtest::runShell("timeout 120 xvfb-run -a -n 141 -s '-screen 0 1280x1024x24' " + q(script) + " " +
                                    q(YMSTUDIO_PATH) + " " + q(home) + " " + q(raw) + " " +
                                    q(score) + " " + q(saved) + " >/dev/null 2>&1");
    EXPECT_EQ(rc, 0) << readText(home + "/log");
    ASSERT_FALSE(readText(home + "/tracker-window").empty()) << "the tracker window did not appear";

    // The file holds the four typed rows.
    const ymtest::ToolRun info = ymtest::runTool("info " + q(saved));
    ASSERT_EQ(info.exitCode, 0) << info.out;
    EXPECT_NE(info.out.find("length:        4 rows"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("song name:     Startup"), std::string::npos) << info.out;

    // Heard: quiet while stopped, loud once Play From Start ran over the typed rows.
    const std::vector<uint8_t> sound = ymtest::readBytes(raw);
    const size_t quiet = size_t(std::atol(readText(home + "/quiet").c_str()));
    const size_t beforePlay = size_t(std::atol(readText(home + "/before-play").c_str()));
    ASSERT_GT(beforePlay, quiet);
    EXPECT_LT(peak(samples(sound, quiet, beforePlay)), loudSample);
    EXPECT_GT(peak(samples(sound, beforePlay, sound.size())), 1000);

    // Closing the tracker remembered where it was.
    const std::string settings = readText(home + "/YM2149.INI");
    EXPECT_NE(settings.find("Tracker Window X Position="), std::string::npos);
    EXPECT_EQ(settings.find("Tracker Window X Position=-9999"), std::string::npos) << settings;
}

// Full screen and Alt+F4 under a real window manager (Openbox, which takes
// Alt+F4 for itself and hands the program a close request instead): the
// window fills the screen and comes back where it was, and the close request
// with Alt held leaves it open.
const char* const windowManagerScript = R"(#!/bin/sh
prog="$1"; home="$2"
openbox >/dev/null 2>&1 &
sleep 1
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$prog" \
  >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
main=$(timeout 20 xdotool search --sync --name '^YM Studio') || { kill $p; exit 2; }
xdotool windowactivate --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tracker$') || { kill $p; exit 3; }
xdotool windowactivate --sync $tracker; sleep 0.5
xdotool getwindowgeometry --shell $tracker >"$home/normal"
# "Full Screen" on the menu bar (after File, Edit, View, Run, Options, Help, Minimize, Hide Taskbar).
xdotool mousemove --window $tracker 430 8 click 1; sleep 1
xdotool getwindowgeometry --shell $tracker >"$home/full"
xdotool key alt+F4; sleep 0.5
xdotool search --onlyvisible --name '^Tracker$' >"$home/after-alt-f4"
# "Window mode", the same item.
xdotool mousemove --window $tracker 430 8 click 1; sleep 1
xdotool getwindowgeometry --shell $tracker >"$home/back"
xdotool key ctrl+alt+q; sleep 0.5
xdotool search --onlyvisible --name '^Tracker$' >"$home/after-quit"
kill -TERM $p
wait $p
)";

TEST(YmstudioTrackerDesktop, FullScreenAndAltF4UnderAWindowManager) {
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox"})
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home"), script = tmp.file("wm.sh");
    makeHome(home, std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk");
    writeScript(script, windowManagerScript);
    const int rc = ymtest::runShell("timeout 120 xvfb-run -a -n 161 -s '-screen 0 1280x1024x24' " + q(script) + " " +
                                    q(YMSTUDIO_PATH) + " " + q(home) + " >/dev/null 2>&1");
    EXPECT_EQ(rc, 0) << readText(home + "/log");

    const std::string normal = readText(home + "/normal");
    ASSERT_NE(normal.find("WIDTH=1024"), std::string::npos) << normal;
    const std::string full = readText(home + "/full");
    EXPECT_NE(full.find("WIDTH=1280"), std::string::npos) << full;
    EXPECT_NE(full.find("HEIGHT=1024"), std::string::npos) << full;
    EXPECT_FALSE(readText(home + "/after-alt-f4").empty()) << "Alt+F4 closed the tracker";
    // Back in window mode at the same place and size.
    EXPECT_EQ(readText(home + "/back"), normal);
    EXPECT_TRUE(readText(home + "/after-quit").empty()) << "Quit Tracker left the window open";

    // Centred at the first show (-9999), remembered so; full screen is off again.
    const std::string settings = readText(home + "/YM2149.INI");
    EXPECT_NE(settings.find("Fullscreen on-off=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Tracker Window X Position=128"), std::string::npos) << settings;
}

}  // namespace
}  // namespace ym
