#!/bin/bash
# The screensaver is silent unless told: without --sound it opens no sound device at all; with
# --sound the device (SDL's disk driver, which writes its samples to a file) is given every click
# of the run, each a whole unit long at the timer's pitch.
set -u
veldrim=$1
foreign_window=$2
x_tools="import convert python3"
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"

# The farewell after 6000 turns, as the headless run shows it, and the clicks until then.
"$veldrim" --headless --clock 00:00:00.00 --turns 6000 --screenshot "$work/expected.png" \
  --state "$work/state" </dev/null >/dev/null || fail "the headless run"
clicks=$(sed -n 's/^clicks //p' "$work/state")
[ "${clicks:-0}" -gt 0 ] || fail "the run clicks $clicks times; the test needs some"
placed_expected "$work/want.rgb" 640 480 1 0 0
samples_size() { stat -c %s "$work/samples.raw" 2>/dev/null || echo 0; }

for row in silent sound; do
  # A window of its own for each run, so that the last run's picture is not taken for this one's.
  [ -n "${foreign_pid:-}" ] && kill "$foreign_pid" 2>/dev/null
  make_window 640 480
  rm -f "$work/samples.raw"
  run_env="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/samples.raw" start_saver \
    --window-id "$target" --clock 00:00:00.00 --turns 6000 $([ "$row" = sound ] && echo --sound)
  running=1 wait_until 60 "$row: the farewell after 6000 turns" \
    shows_exactly "$target" "$work/want.rgb"
  if [ "$row" = sound ]; then
    # The device plays on a fifth of a second more, so that the queue is played out.
    played_out=$(($(samples_size) + 48000 * 2 / 5))
    running=1 wait_until 30 "the device playing on" eval '[ "$(samples_size)" -ge "$played_out" ]'
  fi
  kill -TERM "$pid"
  expect_end "$row"
  # The disk driver announces itself; anything else is ours.
  grep -v -e 'using the SDL disk i/o audio driver' -e 'Writing to file' "$work/err" >"$work/rest"
  [ -s "$work/rest" ] && fail "$row: unexpected output on standard error: $(head -1 "$work/rest")"
  if [ "$row" = silent ]; then
    [ -e "$work/samples.raw" ] && fail "silent: a sound device was opened"
  else
    result=$(python3 "$here/disk_clicks.py" "$work/samples.raw" "$clicks") || fail "${result#FAIL: }"
  fi
done
echo "PASS: the saver opened no sound device unless told; with --sound it played the clicks: $result"
