#!/bin/bash
# The Windows program's window under Wine, driven by real key events, shows pixel for pixel what the
# headless program computes: the closing dialogue, then the credit after "?", at scales 1 and 2;
# another key ends the program with 0.
set -u
exe=$1
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/wine_window.sh"

expect_screen farewell 300:space 1 2
expect_screen credit 300:space,301:? 1 2
shows() { capture_window "$work/shown.rgb" && cmp -s "$work/shown.rgb" "$work/$1-$scale.rgb"; }

for scale in 1 2; do
  how="scale $scale"
  start_window "$how" "$exe" "${own_settings[@]}" --scale "$scale" --clock 00:00:00.00 --turns 300
  running=1 wait_until 60 "$how: the farewell screen" shows farewell
  focus_window "$how"
  type_keys question
  running=1 wait_until 60 "$how: the credit screen" shows credit
  type_keys x
  expect_end "$how"
  [ -s "$work/err" ] && fail "$how: unexpected output on standard error"
done
echo "PASS: the Windows window matched the headless screens at scales 1 and 2 and ended on the last key"
