#!/bin/bash
# veldrim.scr /s under Wine: the animation over the whole screen, ended by a key; a mouse move of a
# few pixels leaves it running and a longer one ends it; a click ends it too; and an argument the
# system never gives is refused in one line (and a message box) with exit 2.
set -u
scr=$1
here=$(dirname "$0")
. "$here/wine.sh"
. "$here/scr_run.sh"

whole=800x600+0+0
xdotool mousemove 400 300
start_scr /s
running=1 wait_until 60 "/s: the animation over the screen" shows_animation "$whole"
# Wine gives the keyboard to the window it maps last only once it is asked; the saver's is topmost.
xdotool key space
expect_scr_end "/s ended by a key"

# The letter in either case, with a ':' as some callers write it.
start_scr /S
running=1 wait_until 60 "/S: the animation" shows_animation "$whole"
xdotool mousemove 402 301
sleep 1
scr_ended && fail "/S: a move of 2 pixels ended the saver"
xdotool mousemove 440 300
expect_scr_end "/S ended by a mouse move of 40 pixels"

start_scr -s
running=1 wait_until 60 "-s: the animation" shows_animation "$whole"
xdotool click 1
expect_scr_end "-s ended by a click"

# A wrong argument: the one line on standard error, and the box that says it, until it is closed.
start_scr /x
running=1 wait_until 30 "/x: the message box" \
  bash -c 'xdotool search --name "^veldrim screensaver$" >/dev/null'
grep -q "'/x' is no screensaver argument" "$work/err" || fail "/x: no one-line refusal"
grep -q "^Usage: veldrim.scr" "$work/err" || fail "/x: no usage line"
xdotool key Return
expect_scr_end "/x refused" 2
echo "PASS: /s showed the animation and ended on a key, a mouse move and a click; /x exits 2"
