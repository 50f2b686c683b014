#!/bin/bash
# Runs two ymtool builds over the same inputs and lists every output that
# differs: renders (plain, at another rate with oversampling, per channel),
# register listings (per frame and per tick), conversions and the info text,
# for every song of the YM corpus, the bundled songs and the start-up score
# and bank, and a playlist of them. A change that must not alter any output
# shows here.
#   scripts/compare_builds.sh OLD_BUILD/src/ymtool build/src/ymtool
set -u
old=$(realpath "$1") new=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${YM_CORPUS_DIR:-$here/../shared/ymcorpus}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export YMSTUDIO_HOME=$tmp/home
mkdir -p "$tmp/home" "$tmp/old" "$tmp/new"
same=0 differ=0

# run NAME ARGS...: both programs with ARGS, where @OUT@ stands for an output
# path of each one's own; stdout, stderr, exit code and the files written compare.
run() {
    local name=$1; shift
    for side in old new; do
        local prog=${!side} dir=$tmp/$side
        rm -rf "$dir" && mkdir -p "$dir"
        local args=()
        for a in "$@"; do args+=("${a//@OUT@/$dir/out}"); done
        (cd "$dir" && "$prog" "${args[@]}" >stdout 2>stderr; echo $? >rc)
        # The output paths differ by side: compare the texts with them taken out.
        sed -i "s#$dir#DIR#g" "$dir/stdout" "$dir/stderr"
    done
    if diff -r "$tmp/old" "$tmp/new" >/dev/null; then
        same=$((same + 1))
    else
        echo "differs: $name"; differ=$((differ + 1))
    fi
}

songs=()
for f in "$corpus"/*.ym "$corpus"/*.YM "$here"/data/Songs/*; do [ -f "$f" ] && songs+=("$f"); done
score="$here/data/Tracker Score/Startup.sco"
bank="$here/data/Instruments Bank/Startup.bnk"
printf '%s\n' "${songs[@]:0:3}" "$score" > "$tmp/list.txt"
{ for f in "${songs[@]:0:3}" "$score"; do printf '%s\n1\n' "$f"; done; } > "$tmp/list.pls"

for f in "${songs[@]}"; do
    n=$(basename "$f")
    run "render $n" render "$f" -o @OUT@.wav
    run "registers $n" registers "$f"
    run "info $n" info "$f"
    run "convert $n" convert "$f" -o @OUT@.ymt
done
# The slower modes on a few songs.
for f in "${songs[@]:0:6}" "$here"/data/Songs/*; do
    n=$(basename "$f")
    run "render 96 kHz x4 $n" render "$f" -o @OUT@.wav --rate 96000 --oversample 2 --frames 600
    run "stems $n" render "$f" --stems -o @OUT@.wav --frames 1500
    run "per-tick $n" registers "$f" --per-tick --frames 100
    run "no effects $n" render "$f" -o @OUT@.wav --no-effects --frames 1500
done
run "render score" render "$score" -o @OUT@.wav
run "stems score" render "$score" --stems -o @OUT@.wav
run "registers score" registers "$score" --frames 3000
run "per-tick score" registers "$score" --per-tick --frames 200
run "info score" info "$score"
run "convert score" convert "$score" -o @OUT@.sco
run "info bank" info "$bank"
run "convert bank" convert "$bank" -o @OUT@.bnk
run "render playlist" render "$tmp/list.pls" -o @OUT@.wav --frames 20000
run "info playlist" info "$tmp/list.pls"
echo "$same the same, $differ different"
[ "$differ" -eq 0 ]
