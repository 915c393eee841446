#!/bin/bash
# The screensaver's new scenes: every --scene-minutes a new scene starts in the same window, seeded
# from the time of day. With the time of day held still (libfaketime), each new scene is the one of
# that time: the window, first showing the faces of --clock 00:00:00.00, comes to show exactly the
# colours of the held time's balls and no others, and the saver runs on until SIGTERM.
set -u
veldrim=$1
foreign_window=$2
x_tools="import convert python3"
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime" ] || fail "libfaketime is not installed (Debian package faketime)"
# The sanitizers' runtimes must come first among the libraries; the held clock comes after them.
sanitizer=$(ldd "$veldrim" | awk '/lib[at]san/ { print $3; exit }')
preload=${sanitizer:+$sanitizer:}$faketime

# The colours of a scene's balls, and black, as the window shows them: from the ball table.
scene_colours() {
  "$veldrim" --headless --clock "$1" --turns 1 --state /dev/stdout </dev/null | python3 -c '
import sys
levels = [(0,0,0),(0,0,42),(0,42,0),(0,42,42),(42,0,0),(42,0,42),(42,21,0),(42,42,42),
          (21,21,21),(21,21,63),(21,63,21),(21,63,63),(63,21,21),(63,21,63),(63,63,21),(63,63,63)]
colours = {0} | {int(line.split()[-1]) for line in sys.stdin if line.startswith("ball ")}
print(" ".join(sorted("%02x%02x%02x" % tuple((v * 255 * 2 + 63) // 126 for v in levels[c])
                      for c in colours)))'
}
held=08:15:42.00
first=$(scene_colours 00:00:00.00)
later=$(scene_colours "$held")
[ "$first" != "$later" ] || fail "the two scenes have the same colours; choose another held time"

# Whether the window shows exactly the colours COLOURS.
shows_colours() {
  timeout 20 import -window "$target" -depth 8 "rgb:$work/shown.rgb" 2>/dev/null || return 1
  [ "$(python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
print(" ".join(sorted({data[i:i + 3].hex() for i in range(0, len(data), 3)})))' \
    "$work/shown.rgb")" = "$1" ]
}

make_window 640 480
# A scene of 0.01 emulated minutes is 1200 turns: 0.6 s at the nominal speed.
run_env="LD_PRELOAD=$preload FAKETIME=2026-01-01_${held%.*} FAKETIME_FMT=%Y-%m-%d_%T
  FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  start_saver --window-id "$target" --clock 00:00:00.00 --scene-minutes 0.01
running=1 wait_until 60 "the held time's scene, after the first" shows_colours "$later"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the saver ended between scenes"
running=1 wait_until 30 "the held time's scene, scenes later" shows_colours "$later"
kill -TERM "$pid"
expect_quiet_end "SIGTERM between scenes"
echo "PASS: each new scene started from the time of day in the same window, and the saver ran on"
