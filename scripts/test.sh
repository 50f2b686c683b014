#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end tests, the core and
# studio tests again under AddressSanitizer and UBSan, the threaded tests under
# ThreadSanitizer, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== include rules"
# Qt only in the window code (and its tests), SDL only in the audio backend file.
sources=(src tests bench fuzz tools)
bad=$(grep -rlIE '^\s*#\s*include\s*<Q[A-Za-z0-9_]*[/>]' "${sources[@]}" | grep -vE '^((src/gui|src/app/ymstudio|tests/gui)/|bench/bench_gui\.cpp$)' || true)
[ -z "$bad" ] || { printf 'Qt headers belong in src/gui/, src/app/ymstudio/ and their tests (tests/gui/) only; included by:\n%s\n' "$bad"; exit 1; }
bad=$(grep -rlIE '^\s*#\s*include\s*[<"](SDL2/)?SDL[A-Za-z0-9_]*\.h[>"]' "${sources[@]}" | grep -vx 'src/audio/waveout_sdl.cpp' || true)
[ -z "$bad" ] || { printf 'SDL headers belong in src/audio/waveout_sdl.cpp only; included by:\n%s\n' "$bad"; exit 1; }

# The chip lock is taken by the studio and the editing model only (tests,
# benchmarks and fuzz targets drive bare chips on one thread and may take it
# themselves).
bad=$(grep -rlE '(LockHolder|lock_guard|unique_lock|scoped_lock)[^;]*chipLock' src | grep -vE '^src/(studio|editing)/' || true)
[ -z "$bad" ] || { printf 'the chip lock is taken by src/studio/ and src/editing/ only; taken in:\n%s\n' "$bad"; exit 1; }

# Modules include only the modules before them (src/CMakeLists.txt has the order).
declare -A allowed=(
  [common]="common" [engine]="common engine" [songs]="common engine songs"
  [tracker]="common engine tracker" [audio]="common engine audio"
  [editing]="common engine tracker editing" [pictures]="common engine tracker editing pictures"
  [desktop]="common engine tracker desktop"
  [studio]="common engine songs tracker audio editing pictures desktop studio"
)
for module in "${!allowed[@]}"; do
  pattern="^($(echo "${allowed[$module]}" | tr ' ' '|'))/"
  bad=$(grep -rhoE '^\s*#\s*include\s*"[a-z_]+/' "src/$module" | sed -E 's/.*"//' | grep -vE "$pattern" | sort -u || true)
  [ -z "$bad" ] || { printf 'src/%s/ includes a module after it:\n%s\n' "$module" "$bad"; exit 1; }
done
# The window libraries likewise: widgets <- tracker <- player.
declare -A guiAllowed=([widgets]="widgets" [tracker]="widgets tracker" [player]="widgets tracker player")
for part in "${!guiAllowed[@]}"; do
  pattern="^gui/($(echo "${guiAllowed[$part]}" | tr ' ' '|'))/"
  bad=$(grep -rhoE '^\s*#\s*include\s*"gui/[^"]+' "src/gui/$part" | sed -E 's/.*"//' | grep -vE "$pattern" | sort -u || true)
  [ -z "$bad" ] || { printf 'src/gui/%s/ includes a window library after it:\n%s\n' "$part" "$bad"; exit 1; }
done

scripts/deps.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-15}

# Each stage's wall time, listed at the end.
stage_names=()
stage_times=()
stage_start=0
stage() {
  finish_stage
  stage_names+=("$1")
  stage_start=$SECONDS
  echo "== $1"
}
finish_stage() {
  if [ ${#stage_names[@]} -gt ${#stage_times[@]} ]; then
    stage_times+=($((SECONDS - stage_start)))
  fi
}

stage "build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYM_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
summary=$(mktemp)
(cd build && ctest -j"$jobs" --output-on-failure --timeout 600) | tee -a "$summary"

stage "Debian package"
scripts/test_package.sh build

stage "core, studio and window tests under AddressSanitizer and UBSan (clang)"
# The editors index rows, records and tables with values from the keyboard
# and from files: an out-of-bounds access must fail here, not pass unseen.
# One clang tree serves these tests and the fuzz targets below: everything is
# built with the fuzzer's coverage hooks, which the tests run with unused.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYM_WERROR=OFF \
      -DYM_SANITIZE="fuzzer-no-link,address,undefined" -DYM_FUZZ=ON -DYM_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target test_common test_engine test_songs test_tracker test_audio test_editing \
      test_pictures test_desktop test_studio test_gui fuzz_targets
# The window tests run on the offscreen platform with leak checking as the
# rest: Qt leaves nothing there that needs a suppression.
(cd build-asan && ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" QT_QPA_PLATFORM=offscreen \
   ctest -j"$jobs" --output-on-failure --timeout 900 --no-tests=error \
         -L '^(common|engine|songs|tracker|audio|editing|pictures|desktop|studio|gui)$' -LE threaded) | tee -a "$summary"

stage "fuzz targets (${fuzz_seconds}s each, two at a time)"
fuzz_one() {
  local name=$1 dirs
  mkdir -p build-asan/corpus-"$name"
  dirs=(build-asan/corpus-"$name")
  [ -d fuzz/seeds/"$name" ] && dirs+=(fuzz/seeds/"$name")
  # The bundled content makes good starting inputs.
  case "$name" in
    fuzz_ym_load) dirs+=(data/Songs) ;;
    fuzz_sco) dirs+=("data/Tracker Score") ;;
  esac
  build-asan/fuzz/"$name" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "${dirs[@]}" \
      > build-asan/"$name".log 2>&1
}
export -f fuzz_one
export fuzz_seconds
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fuzz_failed=0
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'fuzz_one {}' || fuzz_failed=1
for name in "${targets[@]}"; do
  echo "-- $name"
  if [ "$fuzz_failed" -eq 1 ] && ! tail -n 1 build-asan/"$name".log | grep -q '^Done '; then
    tail -n 40 build-asan/"$name".log
  else
    tail -n 1 build-asan/"$name".log
  fi
done
[ "$fuzz_failed" -eq 0 ] || { echo "a fuzz target failed"; exit 1; }

stage "thread-safety analysis (clang, every module)"
# An access to a field guarded by the chip lock without the lock held, or a
# call that needs the lock without it, fails this build.
CC=clang CXX=clang++ cmake -S . -B build-tsa -G Ninja -DCMAKE_BUILD_TYPE=Debug -DYM_THREAD_SAFETY=ON \
      -DYM_TESTS=OFF -DYM_BENCH=OFF >/dev/null
cmake --build build-tsa -j"$jobs"

stage "threaded tests under ThreadSanitizer"
# No -Werror here: GCC 12 reports false overflows in std::vector under -fsanitize=thread.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYM_WERROR=OFF \
      -DYM_SANITIZE=thread -DYM_BENCH=OFF >/dev/null
# Tests that run more than one thread live in *_threads_test.cpp files: their
# programs make the threaded_tests target and their tests carry the label.
cmake --build build-tsan -j"$jobs" --target threaded_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest -j"$jobs" --output-on-failure --timeout 900 --no-tests=error -L threaded) | tee -a "$summary"
finish_stage

# One closing line over the ctest stages, and the time of each stage.
total=$(grep -oE 'tests failed out of [0-9]+' "$summary" | awk '{s += $5} END {print s + 0}')
failed=$(grep -oE '[0-9]+ tests failed out of' "$summary" | awk '{s += $1} END {print s + 0}')
rm -f "$summary"
echo "All test stages passed."
echo "ctest: $((total - failed)) passed, $failed failed"
for i in "${!stage_names[@]}"; do
  printf '%5ds  %s\n' "${stage_times[$i]}" "${stage_names[$i]}"
done
printf '%5ds  in all\n' "$SECONDS"
