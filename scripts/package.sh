#!/usr/bin/env bash
# Installs what is needed, builds the two programs without the tests and
# makes the Debian package from the install rules:
# build-package/ymstudio_VERSION_amd64.deb (install it with apt install ./FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYM_TESTS=OFF -DYM_BENCH=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && rm -f ymstudio_*.deb && cpack -G DEB >/dev/null)
ls build-package/ymstudio_*_amd64.deb
