#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing veldrim need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  # the build
  build-essential cmake ninja-build pkg-config file
  # libraries
  libpng-dev libcli11-dev libsdl2-dev libx11-dev libgif-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang clang-format clang-tidy-14 libclang-rt-14-dev git
  # the recordings read back as a player reads them (ffprobe, ffmpeg)
  ffmpeg
  # window and sound tests: an X server, real key events, captures, sound measurement
  xvfb xauth xdotool x11-apps x11-utils imagemagick sox python3
  # the X server's record of its requests, to see what the screensaver sends a hidden window
  libxtst-dev
  # a GIF composed frame by frame as a browser shows it
  python3-pil
  # a window manager for the tests of resizing, full screen and the icon
  openbox
  # the screensaver's daemon, and the desktop's own checkers of the package
  xscreensaver desktop-file-utils appstream lintian
  # a time of day held still, for the test of the screensaver's new scenes
  faketime
  # the page: the WebAssembly toolchain, and two browser engines for its tests (driven from
  # Node.js)
  emscripten chromium firefox-esr
  # a sound server, whose null sink gives headless Firefox a sound device for the page's figures
  pulseaudio
)

# npm fetches the page tests' packages; a Node.js that came with it needs no package of its own.
command -v npm >/dev/null || packages+=(npm)

. "$(dirname "$0")/apt_missing.sh"
install_missing "${packages[@]}"

# The 64-bit ARM cross build and its emulator.
"$(dirname "$0")/arm_deps.sh"
