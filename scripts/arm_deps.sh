#!/usr/bin/env bash
# Installs what the 64-bit ARM build needs: Debian's cross compiler, the user-mode emulator that runs
# its programs here, and the arm64 builds of the libraries a headless build links (multiarch). Safe
# to run again: it asks apt only for what is missing. The emulator runs the programs with the arm64
# libraries of the multiarch folders, the C++ library among them.
set -euo pipefail

. "$(dirname "$0")/apt_missing.sh"

packages=(
  g++-aarch64-linux-gnu qemu-user
  libstdc++6:arm64 libpng-dev:arm64 libgif-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
  libavformat-dev:arm64 libavcodec-dev:arm64 libavutil-dev:arm64 libswresample-dev:arm64
)

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
  apt_updated=1
fi

install_missing "${packages[@]}"
