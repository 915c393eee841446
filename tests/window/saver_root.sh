#!/bin/bash
# The screensaver on the screen's root window (x_screen, 1920x1080 at 24 bits unless set; also run
# at 16 bits): --root draws the headless run's farewell at the largest whole factor in the middle,
# exact in each channel's bits; on a screen whose desktop names a virtual root (__SWM_VROOT), it
# draws there instead. SIGTERM, and SIGINT too, end it with 0 and nothing said.
set -u
veldrim=$1
foreign_window=$2
x_tools="xdotool xwininfo import convert python3"
x_screen=${x_screen:-1920x1080x24}
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"
make_expected

IFS=x read -r screen_w screen_h depth <<<"$x_screen"
bits=888
[ "$depth" = 16 ] && bits=565
root=$(xwininfo -root | awk '/Window id:/{print $4}')
factor=$((screen_w / 640 < screen_h / 480 ? screen_w / 640 : screen_h / 480))
placed_expected "$work/want.rgb" "$screen_w" "$screen_h" "$factor" \
  $(((screen_w - 640 * factor) / 2)) $(((screen_h - 480 * factor) / 2))
start_saver --root --scaling integer --clock 00:00:00.00 --turns 5000
running=1 wait_until 60 "the root of $x_screen: the farewell at $factor times" \
  shows_exactly "$root" "$work/want.rgb" "$bits"
kill -TERM "$pid"
expect_quiet_end "SIGTERM on the root"

make_window 800 600 --vroot
placed_expected "$work/want.rgb" 800 600 1 80 60
start_saver --root --scaling integer --clock 00:00:00.00 --turns 5000
running=1 wait_until 60 "the virtual root: the farewell in it" \
  shows_exactly "$target" "$work/want.rgb" "$bits"
# Ctrl+C in a terminal that started it ends a screensaver too, as a break would leave it on its prompt.
kill -INT "$pid"
expect_quiet_end "SIGINT on the virtual root"
echo "PASS: --root drew the headless picture exactly on the $x_screen root and on a virtual root"
