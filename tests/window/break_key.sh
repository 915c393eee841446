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
regions="56x16+0+0 248x16+0+16"
"$veldrim" --headless --clock 00:00:00.00 --keys 5:ctrl+break --screenshot "$work/expected.png" \
  </dev/null >/dev/null || fail "headless run"
crop() { # picture, output prefix
  local region
  for region in $regions; do
    convert "$1" -crop "$region" +repage -depth 8 "rgb:$2-$region.rgb" || return 1
  done
}
crop "$work/expected.png" "$work/expected" || fail "cropping the expected cells"

capture() { import -window "$window" -depth 8 "rgb:$work/shown.rgb" 2>/dev/null; }
shows_text() {
  convert -size 640x480 -depth 8 "rgb:$work/shown.rgb" "$work/shown.png" 2>/dev/null &&
    crop "$work/shown.png" "$work/shown" || return 1
  local region
  for region in $regions; do
    cmp -s "$work/shown-$region.rgb" "$work/expected-$region.rgb" || return 1
  done
}

for run in "ctrl+Pause " "ctrl+Scroll_Lock " "ctrl+Pause opengl"; do
  read -r key renderer <<<"$run"
  env ${renderer:+SDL_RENDER_DRIVER=$renderer} "$veldrim" --scale 1 --clock 00:00:00.00 --screenshot "$work/final.png" \
    </dev/null >/dev/null 2>"$work/err" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^veldrim$' | head -1)
  [ -n "$window" ] || fail "$run: no window appeared"
  # The animation is on once two captures differ.
  capture || fail "$run: cannot capture the window"
  cp "$work/shown.rgb" "$work/before.rgb"
  for _ in $(seq 100); do
    sleep 0.1
    capture && ! cmp -s "$work/shown.rgb" "$work/before.rgb" && break
  done
  cmp -s "$work/shown.rgb" "$work/before.rgb" && fail "$run: the window shows no animation"
  xdotool windowfocus --sync "$window" || fail "$run: cannot focus the window"
  xdotool key "$key"
  shown=
  for _ in $(seq 100); do
    sleep 0.1
    capture && shows_text && shown=1 && break
  done
  [ -n "$shown" ] || {
    convert -size 640x480 -depth 8 "rgb:$work/shown.rgb" "/tmp/veldrim-window-break.png" 2>/dev/null
    fail "$run: the window never showed the break and the prompt" \
      "(last capture: /tmp/veldrim-window-break.png)"
  }
  # Nothing moves while the prompt waits.
  sleep 0.3
  capture || fail "$run: cannot capture the window"
  cp "$work/shown.rgb" "$work/waiting.rgb"
  xdotool key --clearmodifiers k
  expect_end "$run"
  [ -s "$work/err" ] && fail "$run: unexpected output on standard error"
  convert "$work/final.png" -depth 8 "rgb:$work/final.rgb" || fail "convert the final screen"
  if ! cmp -s "$work/waiting.rgb" "$work/final.rgb"; then
    convert -size 640x480 -depth 8 "rgb:$work/waiting.rgb" "/tmp/veldrim-window-break.png"
    fail "$run: the waiting window (/tmp/veldrim-window-break.png) is not the final screen;" \
      "$(cmp -l "$work/waiting.rgb" "$work/final.rgb" | wc -l) bytes differ"
  fi
done
echo "PASS: Ctrl+Pause and Ctrl+ScrollLock broke in, showed the prompt and the screen, ended on a key"
