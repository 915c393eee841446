#!/bin/bash
# The window's costs under a virtual X server: CPU at the nominal speed over 10 s (the whole run,
# and the animation alone: seconds 2 to 8), the frames presented, the pixels sent and read a
# frame and the time to the first, the resident memory, and the unpaced turn rate in the window
# against the headless one.
# Usage: bench/window_bench.sh [path/to/veldrim]
set -eu
veldrim=${1:-build/app/veldrim}
missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
[ -x /usr/bin/time ] || missing+=(time)
command -v bc >/dev/null || missing+=(bc)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ -z "${VELDRIM_X_STARTED:-}" ]; then
  VELDRIM_X_STARTED=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
work=$(mktemp -d)
wm=
trap '[ -n "$wm" ] && kill "$wm"; rm -rf "$work"' EXIT
# Full screen needs a window manager to grant it (scripts/deps.sh installs openbox).
if command -v openbox >/dev/null; then
  HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

# The CPU time of a process so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# A run that ends by itself: the animation until turn N, then a key for the closing dialogue. With
# STEADY set, `steady` is the CPU share from second 2 to second 8. The settings are the run's own.
run() {
  local turns=$1
  shift
  XDG_CONFIG_HOME="$work/config" /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$veldrim" \
    --clock 00:00:00.00 \
    --keys "$turns:space,$((turns + 1)):x" "$@" </dev/null >/dev/null 2>"$work/err" &
  local timer=$!
  if [ -n "${STEADY:-}" ]; then
    sleep 2
    local child before
    child=$(cat "/proc/$timer/task/$timer/children")
    child=${child%% *}
    before=$(ticks "$child")
    sleep 6
    steady=$(echo "($(ticks "$child") - $before) * 100 / $(getconf CLK_TCK) / 6" | bc -l)
  fi
  wait "$timer"
  read -r wall user sys rssKb <"$work/time"
}

# Whole factors in a window, and full screen at 1920x1080: sharp (by 2, then smoothed to 1440x1080)
# and integer.
for how in "--scale 1" "--scale 2" "--scale 3" "--fullscreen" "--fullscreen --scaling integer"; do
  # shellcheck disable=SC2086
  STEADY=1 run 20000 $how --stats
  cpu=$(echo "($user + $sys) * 100 / $wall" | bc -l)
  printf 'nominal speed, %s: %.1f%% of one core over %.1f s (%.1f%% animating), max resident' \
    "$how" "$cpu" "$wall" "$steady"
  printf ' %d MiB\n' $((rssKb / 1024))
  grep 'display:' "$work/err" | sed 's/^veldrim: /  /'
done

turns=10000000
run $turns --scale 1 --speed max
window=$(echo "$turns / $wall" | bc -l)
run $turns --headless --speed max
headless=$(echo "$turns / $wall" | bc -l)
printf 'unpaced: %.0f turns/s in the window, %.0f headless (the window costs %.1f%%)\n' \
  "$window" "$headless" "$(echo "(1 - $window / $headless) * 100" | bc -l)"
