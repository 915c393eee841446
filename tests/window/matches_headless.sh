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

# Until the window shows the expected picture, capturing every 0.1 s for at most 30 s.
wait_for_picture() {
  local name=$1-$scale tries=300
  while [ $tries -gt 0 ]; do
    if import -window "$window" -depth 8 "rgb:$work/shown.rgb" 2>/dev/null &&
      cmp -s "$work/shown.rgb" "$work/$name.rgb"; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "$how: veldrim ended before showing the $name screen"
    sleep 0.1
    tries=$((tries - 1))
  done
  convert -size "$((640 * scale))x$((480 * scale))" -depth 8 "rgb:$work/shown.rgb" \
    "/tmp/veldrim-window-$name.png" 2>/dev/null
  fail "$how: the window never showed the $name screen" \
    "(last capture: /tmp/veldrim-window-$name.png," \
    "$(cmp -l "$work/shown.rgb" "$work/$name.rgb" 2>/dev/null | wc -l) bytes differ)"
}

# Each run: the scale, and the renderer asked for ("" for the window's own choice).
for run in "1 " "2 " "2 software" "2 opengl"; do
  read -r scale renderer <<<"$run"
  how="scale $scale${renderer:+, $renderer renderer}"
  env ${renderer:+SDL_RENDER_DRIVER=$renderer} "$veldrim" --scale "$scale" --clock 00:00:00.00 --turns 300 \
    </dev/null >/dev/null 2>"$work/err" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^veldrim$' | head -1)
  [ -n "$window" ] || fail "$how: no window appeared"
  wait_for_picture farewell
  xdotool windowfocus --sync "$window" || fail "$how: cannot focus the window"
  xdotool key --clearmodifiers question
  wait_for_picture credit
  xdotool key --clearmodifiers x
  expect_end "$how"
  [ -s "$work/err" ] && fail "$how: unexpected output on standard error"
done
echo "PASS: the window matched the headless screens at scales 1 and 2 and ended on the last key"
