#!/usr/bin/env bash
# The page's figures in Chromium and Firefox: first the whole browser's share of a core (every
# process of it, from /proc) beside the desktop program's window, in the same virtual X server at
# the same picture size; then, headless, load to first frame, the share of a core at the nominal
# speed with and without sound and on each screen where the program waits, turns a second at
# speed=max with sound off and on beside the desktop program's headless run, download size.
# Arguments name the engines (chromium, firefox); by default both. VELDRIM_BENCH_WHOLE_ONLY=1 gives
# the whole browser's figures alone; VELDRIM_BENCH_MS sets each measurement's length (5000).
# The virtual X server (xvfb-run) is among what scripts/deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VELDRIM_X_STARTED:-}" ]; then
  scripts/deps.sh
  VELDRIM_X_STARTED=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
scripts/web.sh --build-only build/site >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
  -DVELDRIM_BENCH=OFF >/dev/null
ninja -C build/release -j6 veldrim >/dev/null
cd tests/web
npm ci --no-audit --no-fund --loglevel=error >/dev/null
VELDRIM_SITE="$PWD/../../build/site" VELDRIM_BINARY="$PWD/../../build/release/app/veldrim" \
  node bench.mjs "$@"
