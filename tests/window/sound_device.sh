#!/bin/bash
# The clicks reach a real sound device: SDL's disk driver writes the samples it is given to a file,
# which must hold every click the run's state counts, each a whole unit long (clicks played back to
# back run together), at the pitch of the timer's divisor. The closing dialogue is answered only
# once it shows and the device has been given a fifth of a second more, so the speaker has played
# out its queue before the end silences it.
set -u
veldrim=$1
here=$(dirname "$0")
x_tools="xdotool import convert python3"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

# The farewell's cells, as a headless run draws them.
"$veldrim" --headless --clock 00:00:00.00 --keys 20000:space --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"

run_env="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/samples.raw" start_window "disk device" \
  --scale 1 --clock 00:00:00.00 --speed max --keys 20000:space --state "$work/state"
running=1 wait_until 120 "the closing dialogue" shows_regions "$work/expected.png" 168x16+0+0
samples_size() { stat -c %s "$work/samples.raw" 2>/dev/null || echo 0; }
played_out=$(($(samples_size) + 48000 * 2 / 5))
has_played_out() { [ "$(samples_size)" -ge "$played_out" ]; }
running=1 wait_until 60 "the device playing on" has_played_out
focus_window
type_keys x
expect_end
# The disk driver announces itself; anything else is ours.
grep -v -e 'using the SDL disk i/o audio driver' -e 'Writing to file' "$work/err" >"$work/rest"
[ -s "$work/rest" ] && fail "unexpected output on standard error: $(head -1 "$work/rest")"
clicks=$(sed -n 's/^clicks //p' "$work/state")
[ -n "$clicks" ] || fail "no clicks line in the state"
[ "$clicks" -gt 0 ] || fail "the run clicked $clicks times; the test needs some"
[ -s "$work/samples.raw" ] || fail "the sound device was given no samples"
result=$(python3 "$here/disk_clicks.py" "$work/samples.raw" "$clicks") || fail "${result#FAIL: }"
echo "PASS: the sound device was given the clicks: $result"
