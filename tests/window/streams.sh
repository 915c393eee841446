#!/bin/bash
# The window with a redirected standard input that is an open pipe with nothing in it yet: the
# animation runs on (a poll finds no key), a character written later ends it, and the key read of
# the closing dialogue waits for the next one; SIGTERM ends that wait at once.
set -u
veldrim=$1
x_tools="xdotool import convert"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

# The farewell's cells, as a headless run draws them.
"$veldrim" --headless --clock 00:00:00.00 --keys 5:a --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
mkfifo "$work/keys"

for ending in key SIGTERM; do
  # The test holds the pipe open for writing (and reading, so that opening it does not wait).
  exec 3<>"$work/keys"
  run_stdin="$work/keys" start_window "$ending" --scale 1 --clock 00:00:00.00 \
    --state "$work/state-$ending"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$ending: the empty pipe ended the program"
  printf 'x' >&3
  running=1 wait_until 60 "$ending: the farewell after the first character" \
    shows_regions "$work/expected.png" 168x16+0+0
  if [ "$ending" = key ]; then
    printf 'y' >&3
  else
    kill -TERM "$pid"
  fi
  expect_end "$ending"
  exec 3>&-
  turns=$(sed -n 's/^turns //p' "$work/state-$ending")
  [ "${turns:-0}" -gt 10 ] || fail "$ending: only ${turns:-no} turns ran before the key"
done
echo "PASS: an open empty pipe on standard input is no key; a character ends the animation"
