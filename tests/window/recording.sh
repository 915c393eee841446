#!/bin/bash
# A recording made in the real window is the headless recording of the same run: its frames are
# the screen at their turns, and its sound, rendered from the same tones on the turns' time, is
# sample for sample the headless sound, though the window's sound device plays nothing of it; the
# WAV of --audio is the headless WAV. A wait for a key is held as long as it lasted, up to
# --record-hold; a recording whose write fails stops alone, said on standard error and in the
# title, and the program runs on.
set -u
veldrim=$1
x_tools="ffmpeg ffprobe convert cmp identify prlimit xdotool import"
. "$(dirname "$0")/x_server.sh"
. "$(dirname "$0")/window_run.sh"

clock=12:34:56.37
"$veldrim" --headless --clock $clock --turns 2000 --record "$work/headless.mkv" \
  --audio "$work/headless.wav" </dev/null >/dev/null || fail "the headless recording"
"$veldrim" --headless --clock $clock --keys 800:ctrl+numlock --screenshot "$work/800.png" \
  </dev/null >/dev/null || fail "the headless screenshot"

# The farewell's cells after 2000 and after 1000 turns, as a headless run draws them.
for turns in 2000 1000; do
  "$veldrim" --headless --clock $clock --turns $turns --screenshot "$work/farewell-$turns.png" \
    </dev/null >/dev/null || fail "the headless farewell after $turns turns"
done
# Waits, however slowly the machine runs, until the window at scale 1 shows the farewell.
wait_for_farewell() {
  running=1 wait_until 60 "$1: the farewell" shows_regions "$work/farewell-$2.png" 168x16+0+0
}

# At the nominal speed the 2000 turns take a second, and the farewell then waits for a key;
# SIGTERM ends that wait and the run, its files whole.
start_window "recording" --scale 1 --clock $clock --turns 2000 --record "$work/window.mkv" \
  --audio "$work/window.wav"
wait_for_farewell "recording" 2000
sleep 1.5
kill -TERM "$pid"
expect_end "recording"
[ -s "$work/err" ] && fail "unexpected output on standard error"
cmp -s "$work/headless.wav" "$work/window.wav" || fail "the window's WAV differs from the headless WAV"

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
  ffmpeg -v error -i "$work/$run.mkv" -map 0:a -f s16le - >"$work/$run-all.pcm"
  head -c 96000 "$work/$run-all.pcm" >"$work/$run.pcm"
done
[ "$(stat -c %s "$work/window.pcm")" = 96000 ] || fail "the window's recording has no second of sound"
cmp -s "$work/headless.pcm" "$work/window.pcm" || fail "the window's sound differs from the headless sound"

# The farewell's wait, from the turns' end to the signal (1.5 s after the farewell showed, or a
# little more), is held as long as it lasted: 50 frames of the turns, the hold and the final
# picture, and the sound as long as the frames.
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
  -of csv=p=0 "$work/window.mkv")
held=$((frames - 51))
[ "$held" -ge 75 ] && [ "$held" -le 500 ] || fail "the farewell is held for $held frames"
[ "$(stat -c %s "$work/window-all.pcm")" = $((frames * 960 * 2)) ] ||
  fail "the sound does not last as long as the $frames frames"

# A wait longer than --record-hold is cut to it: 25 frames of the turns, 10 of the hold, the final
# picture.
start_window "the hold's limit" --scale 1 --clock $clock --turns 1000 --record-hold 0.2 \
  --record "$work/limit.gif"
wait_for_farewell "the hold's limit" 1000
sleep 0.5
kill -TERM "$pid"
expect_end "the hold's limit"
[ -s "$work/err" ] && fail "the hold's limit: unexpected output on standard error"
frames=$(identify "$work/limit.gif" | wc -l)
[ "$frames" = 36 ] || fail "the limited hold gives $frames frames, not 36"

# A file size limit that the recording soon passes: the failure is said at once, in one line and
# in the title, and the program runs on until its end, exit code 1, the old file kept.
printf '#!/bin/sh\nexec prlimit --fsize=300000 -- "%s" "$@"\n' "$veldrim" >"$work/limited"
chmod +x "$work/limited"
echo old >"$work/failing.mkv"
unlimited=$veldrim
veldrim=$work/limited
start_window "a failed write" --clock $clock --record "$work/failing.mkv"
veldrim=$unlimited
said() { grep -q "cannot write the recording" "$work/err"; }
running=1 wait_until 30 "the failure said on standard error" said
titled() { timeout 10 xdotool getwindowname "$window" 2>/dev/null | grep -q "the recording stopped"; }
running=1 wait_until 10 "the failure said in the title" titled
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended with its recording"
kill -TERM "$pid"
wait "$pid"
rc=$?
pid=
[ $rc = 1 ] || fail "a failed recording ends the window's run with exit code $rc, not 1"
[ "$(cat "$work/err")" = "veldrim: cannot write the recording: $work/failing.mkv: File too large" ] ||
  fail "standard error says more than the one line"
[ "$(cat "$work/failing.mkv")" = old ] || fail "the old file was not kept"
echo "PASS: the window's recording holds the headless frames and sound, its waits and its failures"
