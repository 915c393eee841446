#!/bin/bash
# Ctrl+Break typed into the animating window (the Pause key, then Ctrl+ScrollLock): the window shows
# "*Break*" and the prompt in the cells a headless break draws them in, and, as it waits, exactly
# the screen the program ends with, balls caught mid-flight; a key then ends the program with 0.
# Once more through a GPU renderer, whose texture takes the changes as the window surface does.
set -u
veldrim=$1
x_tools="xdotool import convert"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

# The text cells, from a headless break: "*Break*" in row 1, the prompt in row 2.
"$veldrim" --headless --clock 00:00:00.00 --keys 5:ctrl+break --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
text_cells="56x16+0+0 248x16+0+16"

# The animation is on once the window shows something other than its first capture.
animates() { capture_window "$work/shown.rgb" && ! cmp -s "$work/shown.rgb" "$work/before.rgb"; }

for run in "ctrl+Pause " "ctrl+Scroll_Lock " "ctrl+Pause opengl"; do
  read -r key renderer <<<"$run"
  label="$key${renderer:+, $renderer renderer}"
  run_env=${renderer:+SDL_RENDER_DRIVER=$renderer} start_window "$label" --scale 1 \
    --clock 00:00:00.00 --screenshot "$work/final.png"
  running=1 wait_until 60 "$label: the first capture" capture_window "$work/before.rgb"
  running=1 wait_until 60 "$label: the animation" animates
  focus_window "$label"
  type_keys "$key"
  running=1 wait_until 60 "$label: the break and the prompt" \
    shows_regions "$work/expected.png" $text_cells
  # Nothing moves while the prompt waits.
  sleep 0.3
  capture_window "$work/waiting.rgb" || fail "$label: cannot capture the window"
  type_keys k
  expect_end "$label"
  [ -s "$work/err" ] && fail "$label: unexpected output on standard error"
  convert "$work/final.png" -depth 8 "rgb:$work/final.rgb" || fail "convert the final screen"
  if ! cmp -s "$work/waiting.rgb" "$work/final.rgb"; then
    convert -size 640x480 -depth 8 "rgb:$work/waiting.rgb" "/tmp/veldrim-window-break.png"
    fail "$label: the waiting window (/tmp/veldrim-window-break.png) is not the final screen;" \
      "$(cmp -l "$work/waiting.rgb" "$work/final.rgb" | wc -l) bytes differ"
  fi
done
echo "PASS: Ctrl+Pause and Ctrl+ScrollLock broke in, showed the prompt and the screen, ended on a key"
