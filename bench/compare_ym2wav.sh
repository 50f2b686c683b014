#!/usr/bin/env bash
# Renders one song with ymtool (tick-exact) and with Debian's stymulator
# ym2wav (per-sample, filtered) side by side, and prints the best whole-process
# CPU time (user + system) of each over several runs, with the real-time factor.
#
#   bench/compare_ym2wav.sh [SONG] [BUILD_DIR] [RUNS]
#     SONG       default ../shared/ymcorpus/ym-jukebox__Sanxion.ym
#     BUILD_DIR  default build (ymtool must be built there)
#     RUNS       default 5
# ym2wav comes with the "stymulator" package (apt-get install stymulator).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
song="${1:-$root/../shared/ymcorpus/ym-jukebox__Sanxion.ym}"
build="${2:-build}"
runs="${3:-5}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
ymtool="$build/src/ymtool"
[ -x "$ymtool" ] || { echo "compare_ym2wav: no $ymtool (build the ymtool target first)" >&2; exit 1; }
[ -f "$song" ] || { echo "compare_ym2wav: no song $song" >&2; exit 1; }
command -v ym2wav >/dev/null || { echo "compare_ym2wav: ym2wav is missing (apt-get install stymulator)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

seconds=$("$ymtool" info "$song" | sed -n 's/^duration: .*(\([0-9.]*\) s)$/\1/p' | head -n 1)
# Best CPU seconds of RUNS runs of the command.
best() {
  local b=""
  for _ in $(seq "$runs"); do
    local t
    /usr/bin/time -o "$out/time" -f "%U %S" "$@" >/dev/null 2>&1
    t=$(awk '{ print $1 + $2 }' "$out/time")
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b="$t"; fi
  done
  echo "$b"
}
row() {
  local name="$1"; shift
  local t; t=$(best "$@")
  awk -v n="$name" -v t="$t" -v s="$seconds" 'BEGIN { printf "%-34s %8.3f s  %7.0fx real time\n", n, t, (t > 0 ? s / t : 0) }'
}
echo "song: $song (${seconds} s), best of $runs runs, CPU time of the whole process"
row "ym2wav (stymulator)"              ym2wav "$song" "$out/ref.wav"
row "ymtool render 44100 Hz x0"        "$ymtool" render "$song" -o "$out/a.wav" --oversample 0
row "ymtool render 44100 Hz x8"        "$ymtool" render "$song" -o "$out/a.wav" --oversample 3
row "ymtool render 192000 Hz x0"       "$ymtool" render "$song" -o "$out/a.wav" --rate 192000 --oversample 0
