#!/usr/bin/env bash
# Screenshot of the main window playing the demo song, on a virtual X display.
# Builds nothing: ymstudio must already be built in BUILD_DIR.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)  -> docs/main-window-x11.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
program="$build/src/ymstudio"
[ -x "$program" ] || { echo "screenshots: no $program (build the ymstudio target first)" >&2; exit 1; }
for tool in xvfb-run xauth xwininfo import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "screenshots: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A program folder that looks used: its folders exist and are remembered, so
# no first-start notice covers the window.
for d in "Ym files" "Playlist" "Tracker Score" "Instruments Bank" "Instrument"; do mkdir -p "$home/$d"; done
cat >"$home/YM2149.INI" <<EOF
[Options]
program first time=1

[Directorys]
Ym Files=$home/Ym files/
PlayList=$home/Playlist/
Tracker=$home/Tracker Score/
Instruments Bank=$home/Instruments Bank/
Instrument=$home/Instrument/
EOF

mkdir -p "$root/docs"
export YMSTUDIO_HOME="$home" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy YMSTUDIO_NOISE_SEED=1
export SHOT_PROGRAM="$program" SHOT_SONG="$root/data/Songs/Demo.ymt" SHOT_OUT="$root/docs/main-window-x11.png"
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
