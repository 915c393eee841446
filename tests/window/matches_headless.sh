#!/bin/bash
# The real window, driven by real key events, shows pixel for pixel what the headless machine
# computes: the closing dialogue, then the credit after "?"; another key ends the program with 0.
# At scale 2 each pixel is a 2x2 block, drawn straight to the window and through each renderer.
set -u
veldrim=$1
x_tools="xdotool import convert"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

# The pictures to expect, as RGB through the palette, at each scale.
for expected in "farewell 300:space" "credit 300:space,301:?"; do
  set -- $expected
  "$veldrim" --headless --clock 00:00:00.00 --keys "$2" --screenshot "$work/$1.png" \
    </dev/null >/dev/null || fail "headless run for $1"
  for scale in 1 2; do
    convert "$work/$1.png" -sample "$((scale * 100))%" -depth 8 "rgb:$work/$1-$scale.rgb" ||
      fail "convert $1"
  done
done

shows() { capture_window "$work/shown.rgb" && cmp -s "$work/shown.rgb" "$work/$1-$scale.rgb"; }

# Each run: the scale, and the renderer asked for ("" for the window's own choice).
for run in "1 " "2 " "2 software" "2 opengl"; do
  read -r scale renderer <<<"$run"
  how="scale $scale${renderer:+, $renderer renderer}"
  run_env=${renderer:+SDL_RENDER_DRIVER=$renderer} start_window "$how" --scale "$scale" \
    --clock 00:00:00.00 --turns 300
  running=1 wait_until 60 "$how: the farewell screen" shows farewell
  focus_window "$how"
  type_keys question
  running=1 wait_until 60 "$how: the credit screen" shows credit
  type_keys x
  expect_end "$how"
  [ -s "$work/err" ] && fail "$how: unexpected output on standard error"
done
echo "PASS: the window matched the headless screens at scales 1 and 2 and ended on the last key"
