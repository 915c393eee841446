#!/bin/bash
# The screensaver sends nothing while its window is fully covered by another or unmapped, though
# its animation goes on, and draws the whole picture again when the window shows: the held picture
# of --turns, reached while the window was hidden, is then exact in all of it.
set -u
veldrim=$1
foreign_window=$2
put_counter=$3
x_tools="xdotool import convert python3"
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"

# 20000 turns are 10 s at the saver's pace: the animation goes on through both hidden spells.
"$veldrim" --headless --clock 00:00:00.00 --turns 20000 --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "the headless run"
placed_expected "$work/want.rgb" 640 480 1 0 0

"$put_counter" >"$work/puts" 2>>"$work/err" &
counter_pid=$!
trap 'kill "$counter_pid" 2>/dev/null; cleanup' EXIT
wait_until 30 "the record of requests" test -s "$work/puts"
puts() { tail -n 1 "$work/puts"; }
# Whether more images came than COUNT.
puts_after() { [ "$(puts)" -gt "$1" ]; }
# The count must stay as it is for 2 s, once what was sent before STEP has arrived.
expect_no_puts() {
  sleep 0.5
  local before
  before=$(puts)
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "$1: veldrim ended"
  [ "$(puts)" -eq "$before" ] || fail "$1: $(($(puts) - before)) images sent in 2 s"
}

make_window 640 480
saver_window=$target
start_saver --window-id "$saver_window" --clock 00:00:00.00 --turns 20000
running=1 wait_until 30 "the first picture" puts_after 0

# Another window over all of it.
make_window 800 600
cover_pid=$foreign_pid
expect_no_puts "covered by another window"
drawn=$(puts)
kill "$cover_pid"
running=1 wait_until 10 "drawn again once uncovered" puts_after "$drawn"

bounded 10 "unmapping the window" xdotool windowunmap --sync "$saver_window"
expect_no_puts "unmapped"
drawn=$(puts)
bounded 10 "mapping the window" xdotool windowmap --sync "$saver_window"
running=1 wait_until 10 "drawn again once mapped" puts_after "$drawn"
# Unmapped, the window lost its pixels; the saver draws them all again, not just what changed.
running=1 wait_until 30 "the held picture, whole" shows_exactly "$saver_window" "$work/want.rgb"
kill -TERM "$pid"
expect_quiet_end "SIGTERM"
echo "PASS: nothing was sent while the window was covered or unmapped, and the whole picture" \
  "came back when it showed"
