#!/usr/bin/env bash
# Installs what is needed, builds, and renders the bundled demo song to build/Demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo="data/Songs/Demo.ymt"
build/src/ymtool info "$demo"
# Plays the demo through the audio device; without one, renders it to a WAV file.
build/src/ymtool play "$demo" || {
  rc=$?
  [ "$rc" -eq 3 ] || exit "$rc"
  echo "No audio device: rendering $demo to build/Demo.wav instead"
  build/src/ymtool render "$demo" -o build/Demo.wav
  echo "Rendered build/Demo.wav"
}
