// Undo in the real program on a virtual X display under a window manager
// (Openbox), with xdotool's real mouse and keys: Ctrl+Z pressed while the
// mouse still holds an instrument slider's drag takes that drag back and
// leaves every earlier step undoable. The score and bank saved afterwards
// show which steps Ctrl+Z reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

using ymtest::readText;

// Its arguments: the program, its home, the score to start with, the file to
// save, the volume slider's x and the y of its handle at four positions in
// the tracker's client area (the menu bar is added here).
const char* const userScript = R"sh(#!/bin/sh
prog="$1"; home="$2"; score="$3"; out="$4"; x="$5"; y0="$6"; y1="$7"; y2="$8"; y3="$9"
openbox >/dev/null 2>&1 &
sleep 1
YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$prog" "$score" \
  >"$home/log" 2>&1 & p=$!
i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
main=$(timeout 20 xdotool search --sync --name '^YM Studio') || { kill $p; exit 2; }
xdotool windowactivate --sync $main; sleep 0.5
xdotool key ctrl+t
tracker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tracker$') || { kill $p; exit 3; }
echo "$tracker" >"$home/tracker-window"
xdotool windowactivate --sync $tracker; sleep 0.5
eval "$(xdotool getwindowgeometry --shell $tracker)"
top=$((HEIGHT - 768))
# Answers the question on the screen with Yes (Return).
yes() { timeout 20 xdotool search --sync --onlyvisible --name '^Confirm$' >/dev/null || { kill $p; exit 4; }
        sleep 0.3; xdotool key Return; sleep 0.5; }
# Stop, Clear All (Shift+Alt+F7) answered Yes: 64 empty rows, an empty bank, no steps.
xdotool key F3 shift+alt+F7
yes
xdotool windowactivate --sync $tracker; sleep 0.5
# Score Edit on, four notes on channel A, two rows inserted.
xdotool key BackSpace z x c v ctrl+Insert ctrl+Insert; sleep 0.3
# A first drag of instrument 1's volume: one step.
xdotool mousemove --window $tracker $x $((top + y0)) mousedown 1; sleep 0.2
xdotool mousemove --window $tracker $x $((top + y1)); sleep 0.2
xdotool mouseup 1; sleep 0.3
# A second drag, with Ctrl+Z pressed while the button is held.
xdotool mousemove --window $tracker $x $((top + y1)) mousedown 1; sleep 0.2
xdotool mousemove --window $tracker $x $((top + y2)); sleep 0.2
xdotool key ctrl+z; sleep 0.3
xdotool mousemove --window $tracker $x $((top + y3)); sleep 0.2
xdotool mouseup 1; sleep 0.3
# The first drag and the two inserted rows.
xdotool key ctrl+z ctrl+z ctrl+z; sleep 0.3
xdotool key alt+F12; sleep 1.5
xdotool type --delay 20 "$out"; xdotool key Return; sleep 1
# "Save SoundBank with same name ...": Yes.
yes
xdotool windowactivate --sync $tracker; sleep 0.5
xdotool key ctrl+alt+q; sleep 0.5
kill -TERM $p
wait $p
)sh";

std::string q(const std::string& s) { return ymtest::quoted(s); }

using ymtest::onPath;


// Where the general panel's volume slider is in the tracker's client area:
// the panel at (645, 55), the slider centred on x = 30 in it from y = 32,
// 40 pixels high with an 11-pixel handle, position 0 (the loudest) at the
// top. The handle's centre for a position, as the style places it.
constexpr int volumeX = 645 + 30;
int volumeHandleY(int position) {
    const int span = 40 - 11, range = 15;
    const int along = position * (span / range) + (2 * position * (span % range) + range) / (2 * range);
    return 55 + 32 + along + 11 / 2;
}

TEST(YmstudioTrackerUndoDesktop, CtrlZDuringAHeldSliderDragKeepsEveryEarlierStep) {
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox"})
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home"), script = tmp.file("user.sh"), saved = tmp.file("undone.sco");
    ymtest::makeUsedProgramFolder(home);
    ASSERT_EQ(ymtest::runShell("printf '%s' " + q(userScript) + " >" + q(script) + " && chmod +x " + q(script)), 0);
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";

    // Volume 0 after Clear All is position 15; the drags go to 10, then 5 and 2.
    std::string handles;
    for (int position : {15, 10, 5, 2}) handles += " " + std::to_string(volumeHandleY(position));
    // A server number of its own to search from (see the other desktop tests).
    const int rc = ymtest::runShell("timeout 120 xvfb-run -a -n 187 -s '-screen 0 1280x1024x24' " + q(script) + " " +
                                    q(YMSTUDIO_PATH) + " " + q(home) + " " + q(score) + " " + q(saved) + " " +
                                    std::to_string(volumeX) + handles + " >/dev/null 2>&1");
    EXPECT_EQ(rc, 0) << readText(home + "/log");
    ASSERT_FALSE(readText(home + "/tracker-window").empty()) << "the tracker window did not appear";

    // The four Ctrl+Z took both drags and the two inserted rows back, and
    // nothing before them: Ctrl+Z still reached the rows after the drag.
    ParsedScore parsed;
    ASSERT_TRUE(parseScoreImage(ymtest::readBytes(saved), saved, parsed).ok) << readText(home + "/log");
    EXPECT_EQ(parsed.content.scoreLength, 64u);
    for (uint32_t row = 0; row < 4; ++row) EXPECT_NE(parsed.content.cell(row, 0).note, 0) << "row " << row;
    // Instrument 1 is empty again, as Clear All left it.
    const std::string bankPath = home + "/Instruments Bank/undone.bnk";
    auto bank = std::make_unique<InstrumentBank>();
    BankReadInfo info;
    ASSERT_TRUE(parseBankImage(ymtest::readBytes(bankPath), bankPath, *bank, info).ok);
    EXPECT_EQ(bank->record(1).instVolume, 0);
    EXPECT_EQ(bank->record(1), InstrumentRecord{});
}

}  // namespace
}  // namespace ym
