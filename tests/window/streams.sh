#!/bin/bash
# The window with a redirected standard input that is an open pipe with nothing in it yet: the
# animation runs on (a poll finds no key), a character written later ends it, and the key read of
# the closing dialogue waits for the next one; SIGTERM ends that wait at once. A standard output
# that is a pipe whose reader has gone loses the farewell but not the run, and says so once.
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

# The reader of standard output goes away before the farewell is written.
mkfifo "$work/out"
cat "$work/out" >/dev/null &
reader=$!
run_stdout="$work/out" start_window "gone reader" --scale 1 --clock 00:00:00.00
kill "$reader"
wait "$reader" 2>/dev/null
focus_window "gone reader"
type_keys a
running=1 wait_until 30 "gone reader: the failed write said" grep -q 'standard output' "$work/err"
type_keys b
expect_end "gone reader"
[ "$(cat "$work/err")" = "veldrim: cannot write to standard output: Broken pipe" ] ||
  fail "gone reader: standard error says: $(cat "$work/err")"
echo "PASS: an open empty pipe on standard input is no key; a character ends the animation; a" \
  "reader that went away is said once"
