#!/bin/bash
# Full screen on a screen that whole factors fit badly (x_screen, 1280x720 unless set; also run at
# 1920x1080): sharp scaling (the full screen default) fills the screen's height between black bars,
# each part of the picture where the screen's height over 480 puts it (after 5000 turns the balls
# reach from top to bottom), straight into the window's framebuffer and through a renderer's
# texture, the picture built up from the changed areas the same as drawn afresh; integer scaling
# shows the picture exact, by the largest whole factor, in the middle.
set -u
veldrim=$1
x_tools="xdotool xprop import convert"
x_window_manager=openbox
x_screen=${x_screen:-1280x720x24}
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"

IFS=x read -r screen_w screen_h _ <<<"$x_screen"
factor=$((screen_w / 640 < screen_h / 480 ? screen_w / 640 : screen_h / 480))
# Sharp: the height filled (these screens are wider than 4:3), the width in proportion.
sharp_w=$((screen_h * 4 / 3))
sharp_x=$(((screen_w - sharp_w) / 2))

"$veldrim" --headless --clock 00:00:00.00 --turns 5000 --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
convert "$work/expected.png" -sample "$((factor * 100))%" -depth 8 "rgb:$work/expected.rgb" ||
  fail "convert the screenshot"
# The box of what is not black, as X Y WIDTH HEIGHT.
drawn_box() { convert "$@" -trim -format '%X %Y %w %h' info: 2>/dev/null | tr -d +; }
read -r px py pw ph <<<"$(drawn_box "$work/expected.png")"

capture_screen() {
  timeout 20 import -window root -depth 8 "rgb:$work/screen.rgb" 2>/dev/null &&
    convert -size "${screen_w}x$screen_h" -depth 8 "rgb:$work/screen.rgb" "$work/screen.png"
}
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
is_black() {
  [ -z "$(convert "$work/screen.png" -crop "$1" +repage -depth 8 gray:- | tr -d '\0' | head -c 1)" ]
}
# Whether the screen shows the farewell placed as sharp scaling places it; what is wrong in $problem.
sharp_placed() {
  capture_screen || { problem="no capture"; return 1; }
  read -r sx sy sw sh <<<"$(drawn_box "$work/screen.png")"
  local edge name got want
  for edge in "left $sx $((sharp_x + px * screen_h / 480))" "top $sy $((py * screen_h / 480))" \
    "width $sw $((pw * screen_h / 480))" "height $sh $((ph * screen_h / 480))"; do
    read -r name got want <<<"$edge"
    near "$got" "$want" || {
      problem="the drawing's $name is $got, not about $want (${pw}x${ph}+$px+$py scaled to a"
      problem+=" height of $screen_h, $sharp_x columns in)"
      return 1
    }
  done
  is_black "${sharp_x}x$screen_h+0+0" && is_black "${sharp_x}x$screen_h+$((sharp_x + sharp_w))+0" ||
    { problem="the bars are not black"; return 1; }
}
integer_placed() {
  capture_screen || { problem="no capture"; return 1; }
  convert "$work/screen.png" -crop "$((640 * factor))x$((480 * factor))+$(((screen_w - 640 * factor) / 2))+$(((screen_h - 480 * factor) / 2))" \
    +repage -depth 8 "rgb:$work/integer.rgb" &&
    cmp -s "$work/integer.rgb" "$work/expected.rgb" ||
    { problem="the middle is not the exact picture at $factor times"; return 1; }
}
# Runs to the farewell in full screen and waits (60 s at most) until PLACED says it is shown right.
show_farewell() {
  local how=$1 placed=$2
  shift 2
  start_window "$how" --fullscreen --clock 00:00:00.00 --turns 5000 "$@"
  problem="nothing shown"
  local deadline=$((SECONDS + 60))
  until "$placed"; do
    kill -0 "$pid" 2>/dev/null || fail "$how: veldrim ended first"
    [ $SECONDS -ge $deadline ] && fail "$how: not within 60 s: $problem"
    sleep 0.2
  done
}
end_run() {
  focus_window "$1"
  type_keys x
  expect_end "$1"
  [ -s "$work/err" ] && fail "$1: unexpected output on standard error"
}

is_fullscreen() { timeout 10 xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
for renderer in "" software; do
  how="sharp${renderer:+, $renderer renderer}"
  run_env=${renderer:+SDL_RENDER_DRIVER=$renderer} show_farewell "$how" sharp_placed
  # Built up frame by frame from the changed areas, the picture is the one drawn afresh.
  cp "$work/screen.rgb" "$work/built-up.rgb"
  focus_window "$how"
  type_keys F11
  running=1 wait_until 30 "$how: F11 to the window" eval '! is_fullscreen'
  type_keys F11
  running=1 wait_until 30 "$how: F11 back to full screen" is_fullscreen
  running=1 wait_until 30 "$how: drawn afresh as it was built up" \
    eval 'capture_screen && cmp -s "$work/screen.rgb" "$work/built-up.rgb"'
  end_run "$how"
done
show_farewell integer integer_placed --scaling integer
end_run integer
echo "PASS: on $x_screen sharp full screen drew ${sw}x${sh}+$sx+$sy for ${pw}x${ph}+$px+$py," \
  "in the framebuffer and through a renderer; integer showed the picture exact at $factor times"
