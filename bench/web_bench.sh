#!/usr/bin/env bash
# The page's figures: load to first frame, turns a second at speed=max in headless Chromium beside
# the desktop program's headless run, download size.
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
  node bench.mjs
