#!/bin/bash
# Another client destroying the window (xdotool windowclose, a session manager, a kill of the
# window) is taken as its close: the program ends through its end sequence with exit code 0, its
# files written whole, and nothing said, as when the window's close button is used. With a window
# manager and without, while the animation runs and while the program is paused.
set -u
veldrim=$1
x_tools="xdotool"
x_window_manager=openbox
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"

for row in "managed" "managed, paused" "unmanaged"; do
  [ "$row" = "unmanaged" ] && stop_window_manager
  rm -f "$work"/run.*
  start_window "$row" --scale 1 --clock 00:00:00.00 --state "$work/run.state" \
    --screenshot "$work/run.png"
  if [ "$row" = "managed, paused" ]; then
    focus_window "$row"
    type_keys ctrl+Num_Lock
    running=1 wait_until 30 "$row: the paused title" \
      sh -c "timeout 10 xdotool getwindowname $window | grep -q paused"
  fi
  sleep 0.5
  timeout 10 xdotool windowclose "$window" || fail "$row: xdotool could not destroy the window"
  expect_end "$row"
  grep -q '^turns [0-9]' "$work/run.state" && [ "$(wc -l <"$work/run.state")" -eq 13 ] ||
    fail "$row: the state is not whole: $(cat "$work/run.state" 2>/dev/null)"
  [ "$(head -c 4 "$work/run.png" | tail -c 3)" = PNG ] || fail "$row: no screenshot"
  [ -s "$work/err" ] && fail "$row: unexpected output on standard error"
  ls -A "$work" | grep -q '^\.run\.' && fail "$row: a temporary was left: $(ls -A "$work")"
done
echo "PASS: a window destroyed by another client closes the program, managed or not, paused or not"
