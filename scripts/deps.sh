#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with (skips when present).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-base-dev-tools libsdl2-dev liblhasa-dev lhasa clang jlha-utils
          libxcb1-dev libxcb-xkb-dev fonts-dejavu-core xvfb xauth imagemagick x11-utils xdotool openbox shared-mime-info xdg-utils
          x11-xkb-utils xkb-data
          stymulator
          dpkg-dev lintian appstream man-db
          librtmidi-dev libjack-jackd2-dev jackd2 x11-xserver-utils
          libsndfile1-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
