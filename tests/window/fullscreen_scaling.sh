#!/bin/bash
# Full screen on a 1280x720 screen, where a whole factor leaves a small picture: sharp scaling (the
# full screen default) fills the screen's height, 960x720 between bars of 160 columns, each part
# of the picture where a 1.5 times enlargement puts it (after 5000 turns the balls reach from top
# to bottom); integer scaling shows the picture exact, 640x480 in the middle.
set -u
veldrim=$1
x_tools="xdotool import convert"
x_window_manager=openbox
x_screen=1280x720x24
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"

"$veldrim" --headless --clock 00:00:00.00 --turns 5000 --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
convert "$work/expected.png" -depth 8 "rgb:$work/expected.rgb" || fail "convert the screenshot"
# The box of what is not black, as X Y WIDTH HEIGHT.
drawn_box() {
  convert "$@" -trim -format '%X %Y %w %h' info: 2>/dev/null | tr -d +
}
read -r px py pw ph <<<"$(drawn_box "$work/expected.png")"

capture_screen() { timeout 20 import -window root -depth 8 "rgb:$1" 2>/dev/null; }
# The screen stands still with the farewell on it: two captures alike and not all black.
settled() {
  capture_screen "$work/a.rgb" && sleep 0.2 && capture_screen "$work/b.rgb" &&
    cmp -s "$work/a.rgb" "$work/b.rgb" && [ -n "$(tr -d '\0' <"$work/a.rgb" | head -c 1)" ]
}
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }

start_window sharp --fullscreen --clock 00:00:00.00 --turns 5000
running=1 wait_until 60 "sharp: the farewell in full screen" settled
convert -size 1280x720 -depth 8 "rgb:$work/a.rgb" "$work/sharp.png" || fail "convert the capture"
read -r sx sy sw sh <<<"$(drawn_box "$work/sharp.png")"
for edge in "left $sx $((160 + px * 3 / 2))" "top $sy $((py * 3 / 2))" \
  "width $sw $((pw * 3 / 2))" "height $sh $((ph * 3 / 2))"; do
  read -r name got want <<<"$edge"
  near "$got" "$want" ||
    fail "sharp: the drawing's $name is $got, not about $want (${pw}x${ph}+$px+$py enlarged 1.5 times, 160 columns in)"
done
for bar in 160x720+0+0 160x720+1120+0; do
  [ -z "$(convert "$work/sharp.png" -crop "$bar" +repage -depth 8 gray:- | tr -d '\0' | head -c 1)" ] ||
    fail "sharp: the bar $bar is not black"
done
focus_window sharp
type_keys x
expect_end sharp

start_window integer --fullscreen --scaling integer --clock 00:00:00.00 --turns 5000
running=1 wait_until 60 "integer: the farewell in full screen" settled
convert -size 1280x720 -depth 8 "rgb:$work/a.rgb" -crop 640x480+320+120 +repage -depth 8 \
  "rgb:$work/integer.rgb" || fail "convert the capture"
cmp -s "$work/integer.rgb" "$work/expected.rgb" || fail "integer: the middle is not the exact picture"
focus_window integer
type_keys x
expect_end integer
[ -s "$work/err" ] && fail "unexpected output on standard error"
echo "PASS: sharp full screen drew ${sw}x${sh}+$sx+$sy for ${pw}x${ph}+$px+$py (1.5 times, 160 in);" \
  "integer showed the picture exact"
