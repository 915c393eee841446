#!/bin/bash
# The screensaver in a window of another client's, named by --window-id (with --root too, as a
# preview pane runs it) or by XSCREENSAVER_WINDOW with --root. At the turn that --turns names, it holds the picture that the headless run of the
# same clock and turn shows: at a whole factor, every screen pixel a block of its colour amid black
# bars. After the window is resized the picture is placed afresh (integer, and sharp with its bars).
# Keys typed into the window end nothing, while the animation runs or while it holds; SIGTERM ends
# it with 0, and so does the window's destruction, with nothing said; a window that is not there
# is one line and exit code 1.
set -u
veldrim=$1
foreign_window=$2
x_tools="xdotool import convert python3"
# Room for every window size below, wholly on the screen, so that a capture has all of it.
x_screen=1920x1080x24
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"
make_expected

# Sharp, the default, is exact where the window is a whole multiple of the picture. The command
# line is the one the screensaver's settings run for their preview pane, the daemon's with the
# pane's window added, and that window wins over the daemon's.
make_window 1280 960
run_env="XSCREENSAVER_WINDOW=0x7ffffe" start_saver --root --clock 00:00:00.00 --turns 5000 \
  --window-id "$target"
placed_expected "$work/want.rgb" 1280 960 2 0 0
running=1 wait_until 60 "sharp in 1280x960: the farewell at twice the size" \
  shows_exactly "$target" "$work/want.rgb"
# Keys typed while it holds would end the program's closing dialogue; they reach nothing here.
timeout 10 xdotool windowfocus --sync "$target" 2>/dev/null
type_keys space x Return Escape
sleep 1
kill -0 "$pid" 2>/dev/null || fail "a key ended the saver"
shows_exactly "$target" "$work/want.rgb" || fail "the picture changed after the keys"
# A new size that whole blocks do not fill: the picture smoothed to the height between black bars.
bounded 10 "resizing the window" xdotool windowsize "$target" 1000 600
convert -size 100x600 xc:black -depth 8 "rgb:$work/bar.rgb"
bars_black() {
  timeout 20 import -window "$target" -depth 8 "$work/shown.png" 2>/dev/null || return 1
  local bar
  for bar in 100x600+0+0 100x600+900+0; do
    convert "$work/shown.png" -crop "$bar" +repage -depth 8 "rgb:$work/shown-bar.rgb" &&
      cmp -s "$work/shown-bar.rgb" "$work/bar.rgb" || return 1
  done
  # The farewell's red text starts in the picture's top left corner, 100 columns in.
  [ "$(convert "$work/shown.png" -crop 800x600+100+0 +repage -trim -format '%X%Y' info:)" != "+0+0" ]
}
running=1 wait_until 30 "sharp in 1000x600: placed afresh between black bars" bars_black
kill -TERM "$pid"
expect_quiet_end "SIGTERM while holding"
kill "$foreign_pid" 2>/dev/null

# Integer scaling, the window named as a screensaver daemon names it: whole blocks in the middle,
# the factor following the window's size.
make_window 700 500
run_env="XSCREENSAVER_WINDOW=$target" start_saver --root --scaling integer --clock 00:00:00.00 \
  --turns 5000
placed_expected "$work/want.rgb" 700 500 1 30 10
running=1 wait_until 60 "integer in 700x500: the farewell in the middle" \
  shows_exactly "$target" "$work/want.rgb"
bounded 10 "resizing the window" xdotool windowsize "$target" 1400 1000
placed_expected "$work/want.rgb" 1400 1000 2 60 20
running=1 wait_until 30 "integer in 1400x1000: twice the size, placed afresh" \
  shows_exactly "$target" "$work/want.rgb"
kill -TERM "$pid"
expect_quiet_end "SIGTERM after the resize"
kill "$foreign_pid" 2>/dev/null

# While the animation runs, keys end nothing either; the window's destruction ends the saver.
make_window 640 480
start_saver --window-id "$target"
sleep 1
timeout 10 xdotool windowfocus --sync "$target" 2>/dev/null
type_keys space x Return Escape ctrl+c
sleep 1
kill -0 "$pid" 2>/dev/null || fail "a key ended the running saver"
bounded 10 "destroying the window" xdotool windowclose "$target"
expect_quiet_end "the window destroyed"
# A window that is not there: exit code 1 and one line that names it.
"$veldrim" --window-id 0x7ffffe </dev/null >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || fail "no such window: exit code $rc"
[ "$(cat "$work/err")" = "veldrim: cannot run the screensaver: there is no window 0x7ffffe" ] ||
  fail "no such window: said '$(cat "$work/err")'"
# A malformed window id is a bad option like any other: its line, the usage line, exit code 2.
"$veldrim" --window-id 0x12zz </dev/null >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 2 ] || fail "a malformed window id: exit code $rc"
[ "$(head -n 1 "$work/err")" = "veldrim: --window-id must be a window id: decimal, or 0x and hexadecimal, from 1 to 0xffffffff" ] &&
  [ "$(sed -n 2p "$work/err")" = "Usage: veldrim [OPTIONS]   (veldrim --help for more)" ] &&
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "a malformed window id: said '$(cat "$work/err")'"
echo "PASS: the saver drew the headless picture into another client's window, exact at whole" \
  "factors, placed afresh after resizes; keys ended nothing, SIGTERM and the window's end did"
