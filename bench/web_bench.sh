#!/usr/bin/env bash
# The page's figures in headless Chromium and Firefox: load to first frame, the share of a core at
# the nominal speed with and without sound and on each screen where the program waits, turns a
# second at speed=max with sound off and on beside the desktop program's headless run, download
# size. Arguments name the engines (chromium, firefox); by default both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/web.sh --build-only build/site >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
  -DVELDRIM_BENCH=OFF >/dev/null
ninja -C build/release veldrim >/dev/null
cd tests/web
npm ci --no-audit --no-fund --loglevel=error >/dev/null
VELDRIM_SITE="$PWD/../../build/site" VELDRIM_BINARY="$PWD/../../build/release/app/veldrim" \
  node bench.mjs "$@"
