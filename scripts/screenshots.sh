#!/usr/bin/env bash
# The windows' pictures in docs/. Builds nothing: the ymstudio and
# window_screenshots targets must already be built in BUILD_DIR.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, docs)
#
# - main-window.png, song-info-window.png, playlist-window.png and
#   about-window-10/100/400.png, tracker-window(-small, -full, -buzzer).png and
#   the table panels' modes (tracker-window-amplitude-vibrato.png,
#   tracker-window-wave-arpeggio.png) and a cleared slot given the default
#   instrument (tracker-window-default-instrument.png), a pasted block beside
#   the playing row's marker (tracker-window-paste-play-marker.png), the Help
#   menu's keys-window.png and effects-window.png: each
#   window drawn on the offscreen platform
#   in a known state (window_screenshots), the same on every run;
# - main-window-x11.png: the real program playing the demo song on a
#   virtual X display, grabbed as X shows it (menu bar and client area);
# - tracker-window-x11.png: the real program playing the start-up score with
#   the tracker opened by Ctrl+T and Score Follow on (Scroll Lock).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
out="${2:-$root/docs}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
program="$build/src/ymstudio"
shots="$build/src/gui/window_screenshots"
for p in "$program" "$shots"; do
  [ -x "$p" ] || { echo "screenshots: no $p (build the ymstudio and window_screenshots targets first)" >&2; exit 1; }
done
for tool in xvfb-run xauth xwininfo import xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "screenshots: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"
out="$(cd "$out" && pwd)"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A program folder that looks used: its folders exist and are remembered, so
# no first-start notice covers the window.
for d in "Ym files" "Playlist" "Tracker Score" "Instruments Bank" "Instrument"; do mkdir -p "$home/$d"; done
cat >"$home/YM2149.INI" <<INI
[Options]
program first time=1

[Directorys]
Ym Files=$home/Ym files/
PlayList=$home/Playlist/
Tracker=$home/Tracker Score/
Instruments Bank=$home/Instruments Bank/
Instrument=$home/Instrument/
INI
export YMSTUDIO_HOME="$home" SDL_AUDIODRIVER=dummy
song="$root/data/Songs/Demo.ymt"

score="$root/data/Tracker Score/Startup.sco"
bank="$root/data/Instruments Bank/Startup.bnk"
# A screen larger than the tracker's layout, so its full-screen form has room around it.
cat >"$home/screens.json" <<JSON
{ "screens": [ { "name": "shots", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96 } ] }
JSON
# Its stderr holds only the offscreen platform's chatter unless it fails.
if ! QT_QPA_PLATFORM="offscreen:configfile=$home/screens.json" "$shots" "$out" "$song" "$score" "$bank" 2>"$home/shots.log"; then
  cat "$home/shots.log" >&2
  exit 1
fi
for name in main-window song-info-window playlist-window about-window-10 about-window-100 about-window-400 \
  tracker-window tracker-window-small tracker-window-full tracker-window-buzzer \
  tracker-window-amplitude-vibrato tracker-window-wave-arpeggio; do
  echo "wrote $out/$name.png"
done

export QT_QPA_PLATFORM=xcb YMSTUDIO_NOISE_SEED=1
export SHOT_PROGRAM="$program" SHOT_SONG="$song" SHOT_OUT="$out/main-window-x11.png"
# Inside the display: wait for the main window to carry the song's title, let
# it play for two seconds, grab the window alone, then close the program.
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$SHOT_PROGRAM" "$SHOT_SONG" >/dev/null 2>&1 & p=$!
  id=""; i=0
  while [ -z "$id" ] && [ $i -lt 100 ] && kill -0 $p 2>/dev/null; do
    sleep 0.1; i=$((i+1))
    id=$(xwininfo -root -tree | awk "/\"YM Studio .*First Light/ { print \$1; exit }")
  done
  [ -n "$id" ] || { echo "screenshots: the main window did not appear" >&2; kill $p 2>/dev/null; exit 1; }
  sleep 2
  import -window "$id" "$SHOT_OUT"
  kill -TERM $p
  wait $p
'
echo "wrote $SHOT_OUT"

cp "$root/data/Instruments Bank/Startup.bnk" "$home/Instruments Bank/"
export SHOT_SCORE="$score" SHOT_OUT="$out/tracker-window-x11.png"
# The start-up score plays from the command line; Ctrl+T opens the tracker,
# Scroll Lock makes it follow, and after two seconds the window is grabbed.
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$SHOT_PROGRAM" "$SHOT_SCORE" >/dev/null 2>&1 & p=$!
  main=$(timeout 20 xdotool search --sync --name "^YM Studio") || { kill $p; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+t
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tracker\$") || { echo "screenshots: the tracker did not appear" >&2; kill $p; exit 1; }
  xdotool windowfocus --sync "$id"
  sleep 0.3
  xdotool key Scroll_Lock
  sleep 2
  import -window "$id" "$SHOT_OUT"
  kill -TERM $p
  wait $p
'
echo "wrote $SHOT_OUT"
