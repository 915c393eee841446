#!/usr/bin/env bash
# Times an unpaced headless run of this tree against an earlier commit, both built the same way:
# the runs alternate, each pinned to one core, and the ratio of the medians of their CPU times is
# printed.
# Usage: bench/compare_main.sh [COMMIT]   (default: where this branch left main)
# Environment: TURNS (10000000), RUNS (7 of each), CORE (2; cores 0 and 1 are kept for others).
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git merge-base HEAD main)}
turns=${TURNS:-10000000}
runs=${RUNS:-7}
core=${CORE:-2}
work=build/compare
build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
    -DVELDRIM_BENCH=OFF -DVELDRIM_SDL=OFF >/dev/null
  ninja -C "$2" veldrim >/dev/null
}
# The earlier commit's files, as a work tree of its own that git does not have to know of, and its
# build, both named by the commit: the archive's files carry the commit's time, so a build folder
# shared with a later commit would take its newer objects for up to date.
commit=$(git rev-parse --short "$base")
if [ ! -d "$work/$commit-src" ]; then
  rm -rf "$work/$commit-src.part"
  mkdir -p "$work/$commit-src.part"
  git archive "$base" | tar -x -C "$work/$commit-src.part"
  mv "$work/$commit-src.part" "$work/$commit-src"
fi
build "$work/$commit-src" "$work/$commit"
build . "$work/this"

# The CPU seconds of one run (user and system): unlike the time on the clock, they leave out
# what other processes on the same core take meanwhile.
timed() {
  local TIMEFORMAT="%U %S"
  { time taskset -c "$core" "$1" --headless --clock 00:00:00.00 --turns "$turns" \
    </dev/null >/dev/null 2>/dev/null; } 2>&1 | awk '{ printf "%.2f\n", $1 + $2 }'
}
: >"$work/base.times"
: >"$work/this.times"
for ((i = 1; i <= runs; i++)); do
  timed "$work/$commit/app/veldrim" >>"$work/base.times"
  timed "$work/this/app/veldrim" >>"$work/this.times"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
before=$(median "$work/base.times")
after=$(median "$work/this.times")
echo "commit $commit: $(paste -sd' ' "$work/base.times") s"
echo "this tree:      $(paste -sd' ' "$work/this.times") s"
awk -v b="$before" -v a="$after" -v n="$turns" 'BEGIN {
  printf "median %.3f s (%.0f ns a turn) against %.3f s (%.0f ns a turn): %.2fx as fast\n",
         a, a / n * 1e9, b, b / n * 1e9, b / a }'
