#!/bin/bash
# veldrim.scr /p HWND under Wine: the saver's window made as a child of a window that another
# program made, as the Screen Saver settings' preview pane is, filling its client area, and the
# saver's end when that window goes. Wine 8 gives a window no X drawable when its top-level window
# is another process's, so what the child draws is not seen there; the pixels are checked by /s.
set -u
scr=$1
preview_parent=$2
here=$(dirname "$0")
. "$here/wine.sh"
x_tools=""
. "$here/scr_run.sh"

wine "$preview_parent" 100 80 320 240 "$(windows_path "$work/stop")" >"$work/parent" 2>&1 &
parent_pid=$!
trap 'touch "$work/stop"; kill "$parent_pid" 2>/dev/null; window_tests_cleanup' EXIT
wait_until 60 "the preview's window" test -s "$work/parent"
handle=$(head -1 "$work/parent" | tr -d "\r")
[[ $handle =~ ^[0-9]+$ ]] || fail "the preview's window: '$handle' is no number"

start_scr /p "$handle"
running=1 wait_until 60 "/p $handle: the saver's window in the pane" \
  grep -q "^child" "$work/parent"
grep -q "^child 320x240 veldrim screensaver" "$work/parent" ||
  fail "/p: the pane's child is not the saver's, filling it: $(grep child "$work/parent")"
sleep 1
scr_ended && fail "/p ended while its pane was there"
touch "$work/stop"
expect_scr_end "/p ended with its pane"
wait "$parent_pid" || fail "the preview's program failed"
echo "PASS: /p drew the animation in the pane of another program's window and ended with it"
