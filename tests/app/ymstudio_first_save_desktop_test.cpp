// The first save after a first start, in the real program under a window
// manager (Openbox on a virtual X display), as a new user makes it: the
// folder notice answered, the splash clicked away (which takes the start-up
// tune away again), the tracker opened, one note typed, Save All. The save
// must ask for a name (the start-up tune has none any more), and the bundled
// start-up files stay byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

using ymtest::namesIn;
using ymtest::readText;

// Run inside the display; its arguments are the program and its (empty) home.
// Each step leaves a note in the home for the test to read.
const char* const firstSaveScript = R"(#!/bin/sh
prog="$1"; home="$2"
openbox >/dev/null 2>&1 &
sleep 1
mkdir -p "$home"
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$prog" \
  >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
# The notice of a first start: every folder was set to its default.
notice=$(timeout 20 xdotool search --sync --onlyvisible --name '^Warning$') || { kill $p; exit 2; }
xdotool windowactivate --sync $notice; sleep 0.3
xdotool key Return; sleep 0.5
# A click on the splash's picture closes it (its box shrinks for about a second).
splash=$(timeout 20 xdotool search --sync --onlyvisible --name '^About\.\.\.$') || { kill $p; exit 3; }
xdotool mousemove --window $splash 330 250 click 1; sleep 2.5
xdotool search --onlyvisible --name '^About\.\.\.$' >"$home/splash-after-click"
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^YM Studio') || { kill $p; exit 4; }
xdotool windowactivate --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tracker$') || { kill $p; exit 5; }
xdotool windowactivate --sync $tracker; sleep 0.5
# Score Edit, one note, Save All.
xdotool key BackSpace z; sleep 0.3
xdotool key ctrl+F12; sleep 1.5
xdotool search --onlyvisible --name '^Save Score' >"$home/dialog"
# Return on the name the dialog opened with: with none proposed it saves nothing.
xdotool key Return; sleep 1
xdotool search --onlyvisible --name '^Save Score' >"$home/dialog-after-return"
xdotool key Escape; sleep 0.5
xdotool search --onlyvisible --name '^Save Score' >"$home/dialog-after-escape"
# The checks are made; the program ends (forced if a question about the
# unsaved note keeps it open).
kill -TERM $p; sleep 3; kill -KILL $p 2>/dev/null
wait $p
exit 0
)";

std::string q(const std::string& s) { return ymtest::quoted(s); }

using ymtest::onPath;

TEST(YmstudioFirstSaveDesktop, SaveAllAfterTheSplashAsksForANameAndLeavesTheStartupTune) {
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox"})
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home"), script = tmp.file("first-save.sh");
    ASSERT_EQ(ymtest::runShell("printf '%s' " + q(firstSaveScript) + " >" + q(script) + " && chmod +x " + q(script)), 0);

    // A server number of its own to search from (see the desktop test).
    const int rc = ymtest::runShell("timeout 120 xvfb-run -a -n 251 -s '-screen 0 1280x1024x24' " + q(script) + " " +
                                    q(YMSTUDIO_PATH) + " " + q(home) + " >/dev/null 2>&1");
    ASSERT_EQ(rc, 0) << readText(home + "/log");
    ASSERT_TRUE(readText(home + "/splash-after-click").empty()) << "the click did not close the splash";

    EXPECT_FALSE(readText(home + "/dialog").empty()) << "Save All saved without asking for a name";
    EXPECT_FALSE(readText(home + "/dialog-after-return").empty())
        << "the dialog proposed a name (Return saved under it)";
    EXPECT_TRUE(readText(home + "/dialog-after-escape").empty());

    const std::string data = std::string(YM_SOURCE_DIR) + "/data/";
    EXPECT_EQ(ymtest::readBytes(home + "/Tracker Score/Startup.sco"), ymtest::readBytes(data + "Tracker Score/Startup.sco"));
    EXPECT_EQ(ymtest::readBytes(home + "/Instruments Bank/Startup.bnk"),
              ymtest::readBytes(data + "Instruments Bank/Startup.bnk"));
    EXPECT_EQ(namesIn(home + "/Tracker Score"), std::set<std::string>{"Startup.sco"});
    EXPECT_EQ(namesIn(home + "/Instruments Bank"), std::set<std::string>{"Startup.bnk"});
}

}  // namespace
}  // namespace ym
