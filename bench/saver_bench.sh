#!/bin/bash
# The screensaver's costs on a 1920x1080 virtual X server: its CPU share over a minute of the
# animation at the nominal speed on the root (sharp, the default, smoothing every changed area;
# and integer), and its resident memory.
# Usage: bench/saver_bench.sh [path/to/veldrim] [seconds]
set -eu
veldrim=${1:-build/app/veldrim}
seconds=${2:-60}
command -v xvfb-run >/dev/null || { apt-get update -qq && apt-get install -y -qq xvfb >/dev/null; }
if [ -z "${VELDRIM_X_STARTED:-}" ]; then
  VELDRIM_X_STARTED=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
per_second=$(getconf CLK_TCK)

for scaling in sharp integer; do
  "$veldrim" --root --scaling "$scaling" --clock 00:00:00.00 </dev/null >/dev/null &
  pid=$!
  # The first seconds hold the start-up and the first whole picture; the steady state follows.
  sleep 2
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid"
  echo "$scaling: $(echo "scale=2; ($after - $before) * 100 / $per_second / $seconds" | bc)% of" \
    "one core over $seconds s, $((rss / 1024)) MiB resident"
done
