#!/usr/bin/env bash
# Installs what is needed, builds the two programs, and starts YM Studio with
# the bundled demo song. Without a display it says so and renders the demo to
# build/Demo.wav with ymtool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target ymtool ymstudio
demo="data/Songs/Demo.ymt"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/ymstudio "$demo"
fi
echo "No display: rendering $demo to build/Demo.wav with ymtool instead"
build/src/ymtool info "$demo"
build/src/ymtool render "$demo" -o build/Demo.wav
echo "Rendered build/Demo.wav"
