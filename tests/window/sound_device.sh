#!/bin/bash
# The clicks reach a real sound device: SDL's disk driver writes the samples it is given to a file,
# which must hold every click the run's state counts, each a whole unit long (clicks played back to
# back run together), at the pitch of the timer's divisor. The closing dialogue is answered only
# once it shows, so the speaker has played out its queue before the end silences it.
set -u
veldrim=$1
here=$(dirname "$0")
x_tools="xdotool import convert python3"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

# The farewell's cells, as a headless run draws them.
farewell=168x16+0+0
"$veldrim" --headless --clock 00:00:00.00 --keys 20000:space --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
convert "$work/expected.png" -crop "$farewell" +repage -depth 8 "rgb:$work/expected.rgb" ||
  fail "cropping the farewell"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/samples.raw" "$veldrim" --scale 1 \
  --clock 00:00:00.00 --speed max --keys 20000:space --state "$work/state" \
  </dev/null >/dev/null 2>"$work/err" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^veldrim$' | head -1)
[ -n "$window" ] || fail "no window appeared"
shown=
for _ in $(seq 600); do
  if import -window "$window" -crop "$farewell" +repage -depth 8 "rgb:$work/shown.rgb" \
    2>/dev/null && cmp -s "$work/shown.rgb" "$work/expected.rgb"; then
    shown=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || fail "veldrim ended before the closing dialogue"
  sleep 0.1
done
[ -n "$shown" ] || fail "the closing dialogue never showed"
sleep 0.3 # the last clicks play out
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key --clearmodifiers x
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
