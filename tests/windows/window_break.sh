#!/bin/bash
# Ctrl+Break typed into the Windows program's animating window under Wine (the Pause key, then
# Ctrl+ScrollLock): the window shows "*Break*" and the prompt in the cells a headless break draws
# them in, and, as it waits, exactly the screen the program ends with; a key then ends it with 0.
# Ctrl+NumLock pauses the animation, the title says so, and the next key resumes it.
set -u
exe=$1
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/wine_window.sh"

# The text cells, from a headless break: "*Break*" in row 1, the prompt in row 2.
expect_screen expected 5:ctrl+break 1
text_cells="56x16+0+0 248x16+0+16"

# The animation is on once the window shows something other than its first capture.
animates() { capture_window "$work/shown.rgb" && ! cmp -s "$work/shown.rgb" "$work/before.rgb"; }
paused() { [[ "$(timeout 10 xdotool getwindowname "$window" 2>/dev/null)" == "veldrim (paused"* ]]; }
going() { [ "$(timeout 10 xdotool getwindowname "$window" 2>/dev/null)" = veldrim ]; }

for key in ctrl+Pause ctrl+Scroll_Lock; do
  start_window "$key" "$exe" "${own_settings[@]}" --scale 1 --clock 00:00:00.00 \
    --screenshot "$(windows_path "$work/final.png")"
  running=1 wait_until 60 "$key: the first capture" capture_window "$work/before.rgb"
  running=1 wait_until 60 "$key: the animation" animates
  focus_window "$key"
  if [ "$key" = ctrl+Pause ]; then
    type_keys ctrl+Num_Lock
    running=1 wait_until 30 "the pause in the title" paused
    capture_window "$work/before.rgb" || fail "cannot capture the paused window"
    sleep 0.3
    capture_window "$work/shown.rgb" || fail "cannot capture the paused window"
    cmp -s "$work/shown.rgb" "$work/before.rgb" || fail "the balls moved while paused"
    type_keys Shift_L
    sleep 0.3
    paused || fail "Shift resumed the pause"
    type_keys Down
    running=1 wait_until 30 "the title after the pause" going
    running=1 wait_until 30 "the animation after the pause" animates
  fi
  type_keys "$key"
  running=1 wait_until 60 "$key: the break and the prompt" \
    shows_regions "$work/expected.png" $text_cells
  # Nothing moves while the prompt waits.
  sleep 0.3
  capture_window "$work/waiting.rgb" || fail "$key: cannot capture the window"
  type_keys k
  expect_end "$key"
  [ -s "$work/err" ] && fail "$key: unexpected output on standard error"
  convert "$work/final.png" -depth 8 "rgb:$work/final.rgb" || fail "convert the final screen"
  cmp -s "$work/waiting.rgb" "$work/final.rgb" ||
    fail "$key: the waiting window is not the final screen;" \
      "$(cmp -l "$work/waiting.rgb" "$work/final.rgb" | wc -l) bytes differ"
done
echo "PASS: under Wine, Ctrl+NumLock paused, Ctrl+Pause and Ctrl+ScrollLock broke in, showed the prompt and the screen, ended on a key"
