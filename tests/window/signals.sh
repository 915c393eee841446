#!/bin/bash
# Signals to the windowed program: SIGTERM and SIGHUP end it at once with 0; SIGINT is a break,
# whose prompt in the window a key answers.
set -u
veldrim=$1
x_tools="xdotool import convert"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

for signal in TERM HUP; do
  start_window "SIG$signal" --scale 1 --clock 00:00:00.00
  kill -"$signal" "$pid"
  expect_end "SIG$signal"
done

# The break's text cells, as a headless break draws them: "*Break*", then the prompt.
"$veldrim" --headless --clock 00:00:00.00 --keys 5:ctrl+break --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
start_window SIGINT --scale 1 --clock 00:00:00.00
kill -INT "$pid"
running=1 wait_until 60 "SIGINT: the break and the prompt" \
  shows_regions "$work/expected.png" 56x16+0+0 248x16+0+16
focus_window SIGINT
type_keys k
expect_end "SIGINT"
echo "PASS: SIGTERM and SIGHUP end the program, SIGINT breaks into it"
