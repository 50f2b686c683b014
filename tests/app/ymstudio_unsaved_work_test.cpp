// The tracker's unsaved work in the real program, under a window manager
// (Openbox on a virtual X display), driven with xdotool's keys: quitting
// with a changed score asks first and Cancel keeps the program and the edit;
// a program killed with an unsaved edit offers it back at the next start and
// restores it; SIGTERM during Export channels ends the program at once with
// its settings written and no stem left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/scripted_prompt.h"
#include "support/studio_edits.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;
using ymtest::readText;

std::string q(const std::string& s) { return ymtest::quoted(s); }

using ymtest::onPath;

// What every script starts with: the window manager, and start PROGRAM
// ARGS..., which starts ymstudio in the background ($p) and waits until it
// says it is up.
const char* const scriptStart = R"(#!/bin/sh
prog="$1"; home="$2"; shift 2
openbox >/dev/null 2>&1 &
sleep 1
start() {
  rm -f "$home/ready"
  YMSTUDIO_HOME="$home" YMSTUDIO_READY_FILE="$home/ready" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$prog" "$@" \
    >>"$home/log" 2>&1 & p=$!
  i=0; while [ ! -f "$home/ready" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
}
# Activates the first visible window named $1 and keeps its id in $w.
activate() {
  w=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || return 1
  xdotool windowactivate --sync $w; sleep 0.5
}
# Waits at most 10 s for the program to end; its status goes into $home/exit.
finish() {
  i=0; while kill -0 $p 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
  if kill -0 $p 2>/dev/null; then echo hung >"$home/exit"; kill -9 $p; return 1; fi
  wait $p; echo $? >"$home/exit"
}
)";


// A score of `rows` empty rows but one note at the end of channel C, saved
// with the program's writer.
std::string writeScore(const std::string& path, uint32_t rows, uint16_t tempo) {
    StudioRig rig;
    Studio& s = *rig.studio;
    testEdits::setScoreLength(s, rows);
    testEdits::setScoreTempo(s, tempo);
    testEdits::writeScoreCell(s, rows - 1, 2, ScoreCell{37, 1, 0, 0, 0});
    ScriptedPrompt no(false);  // no bank beside it
    TrackerFiles t = s.trackerFileCommands(no);
    EXPECT_TRUE(saveScore(t, path));
    return path;
}

// Notes on channel A of a score file (-1 when it does not read).
int notesOnA(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, scoreFileSizeLimit)) return -1;
    auto parsed = std::make_unique<ParsedScore>();
    if (!parseScoreImage(bytes, path, *parsed)) return -1;
    int n = 0;
    for (uint32_t r = 0; r < parsed->content.scoreLength; ++r) n += parsed->content.cell(r, 0).note != 0;
    return n;
}

// Runs `body` after the common start inside a display of its own, searched
// from `server` on; true when the script itself ended with 0.
int runScript(const ymtest::TempDir& tmp, const std::string& home, int server, const std::string& body,
              const std::string& args = "") {
    const std::string script = tmp.file("user.sh");
    const std::string text = std::string(scriptStart) + body;
    if (!writeFileAtomic(script, text.data(), text.size())) return -1;
    return ymtest::runShell("chmod +x " + q(script) + " && timeout 150 xvfb-run -a -n " + std::to_string(server) +
                            " -s '-screen 0 1280x1024x24' " + q(script) + " " + q(YMSTUDIO_PATH) + " " + q(home) +
                            " " + args + " >/dev/null 2>&1");
}

bool recoveryLeft(const std::string& home) {
    for (const char* name : {"Recovery.ini", "Recovery.sco", "Recovery.bnk"})
        if (fs::exists(home + "/" + name)) return true;
    return false;
}

#define NEEDS_A_DESKTOP()                                                                                 \
    for (const char* program : {"xvfb-run", "xauth", "xdotool", "openbox"})                               \
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)"

TEST(YmstudioUnsavedWork, QuittingWithAChangedScoreAsksAndCancelKeepsTheEdit) {
    NEEDS_A_DESKTOP();
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    ymtest::makeUsedProgramFolder(home);
    const std::string score = writeScore(home + "/Tracker Score/Tune.sco", 16, 4);
    ASSERT_EQ(notesOnA(score), 0);
    const int rc = runScript(tmp, home, 231, R"(
start "$1"
activate '^YM Studio' || exit 2; main=$w
xdotool key ctrl+t
activate '^Tracker$' || exit 3
# Stop, Score Edit on, one note; Quit Tracker; Exit.
xdotool key F3 BackSpace z; sleep 0.3
xdotool key ctrl+alt+q; sleep 0.5
xdotool windowactivate --sync $main; sleep 0.3
xdotool key ctrl+q
activate '^Confirm$' || exit 4
import -window root "$home/question.png"
xdotool key Escape; sleep 1
kill -0 $p || exit 5
xdotool search --onlyvisible --name '^YM Studio' >"$home/after-cancel"
# The edit is still there: Save All writes it, and then Exit asks nothing.
xdotool windowactivate --sync $main; sleep 0.3
xdotool key ctrl+t
activate '^Tracker$' || exit 6
xdotool key ctrl+F12; sleep 1
xdotool key ctrl+alt+q; sleep 0.5
xdotool windowactivate --sync $main; sleep 0.3
xdotool key ctrl+q
finish
)", q(score));
    EXPECT_EQ(rc, 0) << readText(home + "/log");
    EXPECT_FALSE(readText(home + "/after-cancel").empty()) << "Cancel closed the program";
    EXPECT_EQ(readText(home + "/exit"), "0\n");
    EXPECT_EQ(notesOnA(score), 1);
    EXPECT_FALSE(recoveryLeft(home)) << "a clean end leaves no recovery copy";
}

TEST(YmstudioUnsavedWork, AnEditKilledUnsavedIsOfferedBackAndRestored) {
    NEEDS_A_DESKTOP();
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    ymtest::makeUsedProgramFolder(home);
    const std::string score = writeScore(home + "/Tracker Score/Tune.sco", 16, 4);
    const int rc = runScript(tmp, home, 241, R"(
start "$1"
activate '^YM Studio' || exit 2
xdotool key ctrl+t
activate '^Tracker$' || exit 3
xdotool key F3 BackSpace z
i=0; while [ ! -f "$home/Recovery.ini" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done
kill -9 $p; wait $p
# The next start, with no file named.
start
activate '^Recovery copy$' || exit 4
import -window root "$home/offer.png"
xdotool key Return; sleep 1
# Save All writes the restored work under its own name.
activate '^YM Studio' || exit 5; main=$w
xdotool key ctrl+t
activate '^Tracker$' || exit 6
xdotool key ctrl+F12; sleep 1
xdotool key ctrl+alt+q; sleep 0.5
xdotool windowactivate --sync $main; sleep 0.3
xdotool key ctrl+q
finish
)", q(score));
    EXPECT_EQ(rc, 0) << readText(home + "/log");
    EXPECT_EQ(readText(home + "/exit"), "0\n");
    EXPECT_EQ(notesOnA(score), 1) << "the killed run's note was not restored and saved";
    EXPECT_FALSE(recoveryLeft(home));
}

TEST(YmstudioUnsavedWork, SigtermDuringExportChannelsEndsAtOnce) {
    NEEDS_A_DESKTOP();
    ymtest::TempDir tmp;
    const std::string home = tmp.file("home");
    ymtest::makeUsedProgramFolder(home);
    // One pass lasts an hour (40960 rows of 256 frames): seconds of rendering.
    const std::string score = writeScore(home + "/Tracker Score/Long.sco", 40960, 255);
    const int rc = runScript(tmp, home, 251, R"(
start "$1"
activate '^YM Studio' || exit 2
# "Export Wav files", its last item: "Export channels".
xdotool mousemove --window $w 248 10 click 1; sleep 0.5
xdotool key Up Return
activate '^Export channels$' || exit 3
# Once the first stem is complete, well inside the second.
i=0; while [ ! -f "$home/Exported Wav files/Long-A.wav" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
ls "$home/Exported Wav files" >"$home/during"
t0=$(date +%s%N)
kill -TERM $p
finish
t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )) >"$home/ms"
)", q(score));
    EXPECT_EQ(rc, 0) << readText(home + "/log");
    EXPECT_EQ(readText(home + "/exit"), "0\n");
    EXPECT_LT(std::atol(readText(home + "/ms").c_str()), 5000);
    // The export had begun, and left nothing behind.
    EXPECT_NE(readText(home + "/during").find("Long-A.wav"), std::string::npos) << readText(home + "/during");
    EXPECT_TRUE(fs::is_empty(home + "/Exported Wav files"));
    // The settings were written at the end (the file made above had no audio keys).
    EXPECT_NE(readText(home + "/YM2149.INI").find("SampleRate="), std::string::npos);
}

}  // namespace
}  // namespace ym
