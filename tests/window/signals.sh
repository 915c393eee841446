#!/bin/bash
# Signals to the windowed program: SIGTERM and SIGHUP end it at once with 0; SIGINT is a break,
# whose prompt in the window a key answers.
set -u
veldrim=$1
x_tools="xdotool"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

start() {
  "$veldrim" --scale 1 --clock 00:00:00.00 </dev/null >/dev/null 2>/dev/null &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^veldrim$' | head -1)
  [ -n "$window" ] || fail "no window appeared"
}

for signal in TERM HUP; do
  start
  kill -"$signal" "$pid"
  expect_end "SIG$signal"
done

start
kill -INT "$pid"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "SIGINT: ended without the prompt"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers k
expect_end "SIGINT"
echo "PASS: SIGTERM and SIGHUP end the program, SIGINT breaks into it"
