#!/bin/bash
# The window under a window manager, in one run: the icon is set; resizes of every kind (below
# 640x480, to 1x1, larger than the screen, a new size every frame, and a true 1x1 once the window
# manager is gone) each followed by more animation; Alt+Enter and F11 switch desktop full screen
# and back to the same window, the cursor hidden there; in the window the cursor shows while the
# mouse moves and hides when it rests; while paused the title says so and the switches leave the
# pause alone. The run then ends cleanly, in the state a headless run of as many turns ends in: the
# program never saw the switches.
set -u
veldrim=$1
x_tools="xdotool xprop import convert python3"
x_window_manager=openbox
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"

geometry() { timeout 10 xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'; }
has_geometry() { [ "$(geometry)" = "$1" ]; }
is_fullscreen() { timeout 10 xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
is_windowed() { ! is_fullscreen && has_geometry "$1"; }
title() { timeout 10 xprop -id "$window" _NET_WM_NAME | sed -n 's/.* = "\(.*\)"$/\1/p'; }
has_title() { [ "$(title)" = "$1" ]; }
# The window shows something other than it did at the last call.
moves() {
  capture_window "$work/now.rgb" || return 1
  local moved=1
  [ -f "$work/last.rgb" ] && ! cmp -s "$work/now.rgb" "$work/last.rgb" && moved=0
  mv "$work/now.rgb" "$work/last.rgb"
  return $moved
}
cursor_hidden() { python3 "$here/cursor_hidden.py" >/dev/null; }
cursor_shown() {
  python3 "$here/cursor_hidden.py" >/dev/null
  [ $? -eq 1 ]
}
animates() { rm -f "$work/last.rgb"; running=1 wait_until 30 "$1: the animation going on" moves; }

start_window "start" --scale 1 --clock 00:00:00.00 --state "$work/state"
timeout 10 xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' ||
  fail "no 64x64 icon in _NET_WM_ICON: $(timeout 10 xprop -id "$window" _NET_WM_ICON | head -c 200)"

# Each resize as asked, and the size the window gets: the window manager keeps the minimum.
for resize in 639x479:639x479 640x470:640x470 600x480:600x480 700x400:700x400 500x300:500x300 \
  1x1:320x240 1281x961:1281x961 3000x2500:3000x2500 640x480:640x480; do
  asked=${resize%%:*} got=${resize#*:}
  timeout 10 xdotool windowsize "$window" "${asked%x*}" "${asked#*x}"
  running=1 wait_until 30 "resize to $asked: the window at $got" has_geometry "$got"
  animates "at $got"
done
# A new size every frame or so.
for size in 1 50 300 90 639 2 700 400 1000 17; do
  timeout 10 xdotool windowsize "$window" "$((size + 3))" "$size" || fail "resize to $size"
  sleep 0.02
done
timeout 10 xdotool windowsize "$window" 640 480
running=1 wait_until 30 "back to 640x480 after the quick resizes" has_geometry 640x480
animates "after the quick resizes"

focus_window
for key in alt+Return F11; do
  type_keys "$key"
  running=1 wait_until 30 "$key: full screen" is_fullscreen
  running=1 wait_until 30 "$key: full screen over the whole screen" has_geometry 1280x1024
  timeout 10 xdotool mousemove --window "$window" 300 200
  running=1 wait_until 10 "$key: no cursor in full screen" cursor_hidden
  animates "$key in full screen"
  type_keys "$key"
  running=1 wait_until 30 "$key again: the window as it was" is_windowed 640x480
  animates "$key again, in the window"
done
# In the window the cursor shows while the mouse moves, and hides a while after.
timeout 10 xdotool mousemove --window "$window" 200 150
timeout 10 xdotool mousemove --window "$window" 210 160
running=1 wait_until 10 "the cursor shown after moving" cursor_shown
running=1 wait_until 10 "the cursor hidden after two idle seconds" cursor_hidden

# Paused, the title says so; the switches do not resume (nor reach the keyboard at all).
type_keys ctrl+Num_Lock
running=1 wait_until 30 "the paused title" has_title "veldrim (paused; a key goes on)"
type_keys F11
running=1 wait_until 30 "F11 while paused: full screen" is_fullscreen
type_keys F11
running=1 wait_until 30 "F11 again while paused: the window" is_windowed 640x480
sleep 0.3
has_title "veldrim (paused; a key goes on)" || fail "F11 ended the pause: the title is '$(title)'"
capture_window "$work/paused1.rgb" && sleep 0.3 && capture_window "$work/paused2.rgb" ||
  fail "cannot capture the paused window"
cmp -s "$work/paused1.rgb" "$work/paused2.rgb" || fail "the animation went on while paused"
type_keys a
running=1 wait_until 30 "the title after the pause" has_title veldrim
animates "after the pause"

# Without a window manager nothing keeps the minimum: the window really is 1x1.
stop_window_manager
timeout 10 xdotool windowsize "$window" 1 1
running=1 wait_until 30 "without the window manager: the window at 1x1" has_geometry 1x1
sleep 0.3
timeout 10 xdotool windowsize "$window" 640 480
running=1 wait_until 30 "without the window manager: back to 640x480" has_geometry 640x480
animates "after 1x1"

focus_window "the end"
type_keys space
sleep 0.3
type_keys x
expect_end
[ -s "$work/err" ] && fail "unexpected output on standard error"
turns=$(sed -n 's/^turns //p' "$work/state")
[ -n "$turns" ] || fail "no turns in the state"
"$veldrim" --headless --clock 00:00:00.00 --turns "$turns" --keys "$((turns + 1)):x" \
  --state "$work/headless-state" </dev/null >/dev/null || fail "the headless run of $turns turns"
cmp -s "$work/state" "$work/headless-state" ||
  fail "the window's state after $turns turns is not the headless one: $(diff "$work/state" "$work/headless-state" | head -3)"
echo "PASS: icon, resizes down to 1x1, full screen both ways with no cursor, the paused title," \
  "and the state of $turns turns as headless"
