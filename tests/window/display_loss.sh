#!/bin/bash
# The X server going away mid-run: the program ends through its end sequence, with exit code 0,
# its files written whole, and one line on standard error.
set -u
veldrim=$1
x_tools="xdotool"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

start_window "display loss" --scale 1 --clock 00:00:00.00 --state "$work/state" \
  --screenshot "$work/shot.png"
sleep 1
stop_x_server
expect_end "display loss"
grep -q '^turns [0-9]' "$work/state" || fail "no state after the display went: $(cat "$work/state")"
[ "$(head -c 4 "$work/shot.png" | tail -c 3)" = PNG ] || fail "no screenshot after the display went"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "standard error is not one line: $(cat "$work/err")"
grep -q 'X server' "$work/err" || fail "standard error does not say the X server went"
echo "PASS: losing the X server ends the program with its files written"
