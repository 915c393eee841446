#!/bin/bash
# A recording made in the real window is the headless recording of the same run: its frames are
# the screen at their turns, and its sound, rendered from the same tones on the turns' time, is
# sample for sample the headless sound, though the window's sound device plays nothing of it.
set -u
veldrim=$1
x_tools="ffmpeg ffprobe convert cmp"
here=$(dirname "$0")
. "$here/../window/x_server.sh"
. "$here/../window/window_run.sh"

clock=12:34:56.37
"$veldrim" --headless --clock $clock --turns 2000 --record "$work/headless.mkv" \
  </dev/null >/dev/null || fail "the headless recording"
"$veldrim" --headless --clock $clock --keys 800:ctrl+numlock --screenshot "$work/800.png" \
  </dev/null >/dev/null || fail "the headless screenshot"

# At the nominal speed the 2000 turns take a second; SIGTERM then ends the run, its files whole.
start_window "recording" --clock $clock --turns 2000 --record "$work/window.mkv"
sleep 3
kill -TERM "$pid"
expect_end "recording"

streams=$(ffprobe -v error -show_entries stream=codec_name,width,height,r_frame_rate \
  -of csv=p=0 "$work/window.mkv") || fail "ffprobe cannot read the window's recording"
[ "$streams" = "$(printf 'ffv1,640,480,50/1\nflac,0/0')" ] || fail "the streams: $streams"

# Frame 19 is the screen at turn 800.
ffmpeg -v error -i "$work/window.mkv" -vf "select=eq(n\,19)" -vsync 0 -frames:v 1 \
  -pix_fmt rgb24 -f rawvideo "$work/frame.rgb" || fail "decoding frame 19"
convert "$work/800.png" -depth 8 "rgb:$work/800.rgb" || fail "convert"
cmp -s "$work/frame.rgb" "$work/800.rgb" || fail "frame 19 is not the screen at turn 800"

# The sound of the first 2000 turns, a second.
for run in headless window; do
  ffmpeg -v error -i "$work/$run.mkv" -map 0:a -f s16le - | head -c 96000 >"$work/$run.pcm"
done
[ "$(stat -c %s "$work/window.pcm")" = 96000 ] || fail "the window's recording has no second of sound"
cmp -s "$work/headless.pcm" "$work/window.pcm" || fail "the window's sound differs from the headless sound"
[ -s "$work/err" ] && fail "unexpected output on standard error"
echo "PASS: the window's recording holds the headless frames and sound"
