#!/usr/bin/env bash
# Builds veldrim and runs it; arguments go to the program (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
  -DVELDRIM_BENCH=OFF >/dev/null
ninja -C build/release veldrim >/dev/null
exec build/release/app/veldrim "$@"
