#!/bin/bash
# A whole headless run of 10^7 turns with the software extended type against the hardware's: two
# Release builds of the headless program (build/bench-hard, build/bench-soft), each run three times,
# the fastest time of each and their ratio. The per-operation costs are the extended_bench program's.
# Usage: bench/soft_extended_bench.sh [turns]    (run it under taskset to pin it to one core)
set -eu
cd "$(dirname "$0")/.."
turns=${1:-10000000}
for kind in hard soft; do
  soft=OFF
  [ "$kind" = soft ] && soft=ON
  cmake -S . -B "build/bench-$kind" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_SDL=OFF \
    -DVELDRIM_TESTS=OFF -DVELDRIM_BENCH=OFF -DVELDRIM_SOFT_EXTENDED=$soft >/dev/null
  ninja -C "build/bench-$kind" veldrim >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fastest() {
  local best="" seconds
  for _ in 1 2 3; do
    /usr/bin/time -f "%e" -o "$work/time" "build/bench-$1/app/veldrim" --headless \
      --clock 00:00:00.00 --turns "$turns" </dev/null >/dev/null
    seconds=$(cat "$work/time")
    if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; fi
  done
  echo "$best"
}
hard=$(fastest hard)
soft=$(fastest soft)
echo "turns $turns: hardware extended ${hard} s, software extended ${soft} s," \
  "ratio $(awk "BEGIN { printf \"%.2f\", $soft / $hard }")"
