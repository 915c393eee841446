#!/usr/bin/env bash
# The whole headless run of a million turns (500 s of emulated time) per recording format, beside
# the plain run, on one core: the seconds it takes, how many times faster than real time, and the
# file's size in all and per minute of the animation. "mp4@1" is the MP4 at --record-scale 1.
#   bench/recording_bench.sh [VELDRIM] [TURNS] [CORE]
set -euo pipefail
veldrim=${1:-build/dev/app/veldrim}
turns=${2:-1000000}
core=${3:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
emulated=$(python3 -c "print($turns / 2000)")

printf '%-8s %9s %9s %10s %9s\n' format seconds realtime size MB/minute
for run in plain gif mp4 mp4@1 webm mkv; do
  format=${run%@*}
  args=(--headless --clock 12:34:56.37 --turns "$turns")
  [ "$format" = plain ] || args+=(--record "$work/clip.$format")
  [ "$run" = "$format" ] || args+=(--record-scale "${run#*@}")
  start=$(date +%s.%N)
  taskset -c "$core" "$veldrim" "${args[@]}" </dev/null >/dev/null
  seconds=$(python3 -c "import time; print(f'{time.time() - $start:.2f}')")
  size=0
  [ "$format" = plain ] || size=$(stat -c %s "$work/clip.$format")
  python3 - "$run" "$seconds" "$size" "$emulated" <<'PY'
import sys
name, seconds, size, emulated = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
per_minute = size / 1e6 / (emulated / 60)
print(f"{name:<8} {seconds:9.2f} {emulated / seconds:8.1f}x {size / 1e6:9.1f}M {per_minute:9.2f}")
PY
  rm -f "$work/clip.$format"
done
