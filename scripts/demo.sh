#!/usr/bin/env bash
# Installs what is needed, builds, and renders the bundled demo song to build/Demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo="data/Songs/Demo.ymt"
build/src/ymtool info "$demo"
build/src/ymtool render "$demo" -o build/Demo.wav
echo "Rendered $demo to build/Demo.wav"
