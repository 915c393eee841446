#!/bin/bash
# The settings file ($XDG_CONFIG_HOME/veldrim/veldrim.conf): a scale set there applies; the
# command line wins over it (and a scale too large for the desktop is brought down, in one line);
# a broken file gives one line and the defaults and stays as it was; the window's scale and full
# screen are written back at the end, the file's other lines kept, and the next start opens as
# left. Without a sound device one line says the clicks will be silent, and the run goes on.
set -u
veldrim=$1
x_tools="xdotool xprop"
x_window_manager=openbox
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"

settings="$work/config/veldrim/veldrim.conf"
mkdir -p "$(dirname "$settings")"
geometry() { timeout 10 xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'; }
has_geometry() { [ "$(geometry)" = "$1" ]; }
is_fullscreen() { timeout 10 xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
# The run ends at SIGTERM as at any end of its own, writing the settings back.
end_run() {
  kill -TERM "$pid"
  expect_end "$1"
}
expect_err() {
  local label=$1 want=$2
  [ "$(cat "$work/err")" = "$want" ] || fail "$label: standard error is not '$want'"
}

printf '# mine\nscale = 1\nmute = true\n' >"$settings"
run_env=SDL_AUDIODRIVER=nosuch start_window "scale from the file" --clock 00:00:00.00
running=1 wait_until 30 "scale from the file: a 640x480 window" has_geometry 640x480
end_run "scale from the file"
# Muted, there is no device to miss.
[ -s "$work/err" ] && fail "scale from the file: unexpected output on standard error"

run_env=SDL_AUDIODRIVER=nosuch start_window "no sound device" --clock 00:00:00.00 --mute=false
running=1 wait_until 30 "no sound device: the window" has_geometry 640x480
end_run "no sound device"
grep -q '^veldrim: no sound device, so the clicks will be silent: ' "$work/err" &&
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "no sound device: not the one line about it"

start_window "the command line wins" --clock 00:00:00.00 --scale 3
running=1 wait_until 30 "the command line wins: a 1280x960 window" has_geometry 1280x960
end_run "the command line wins"
expect_err "--scale 3" "veldrim: --scale 3 makes a window of 1920x1440, larger than the desktop (1280x1024): using --scale 2"
grep -qx 'scale = 2' "$settings" || fail "the scale of 2 was not written back: $(cat "$settings")"
grep -qx '# mine' "$settings" && grep -qx 'mute = true' "$settings" ||
  fail "the file's other lines were lost: $(cat "$settings")"
ls "$(dirname "$settings")" | grep -qv '^veldrim.conf$' && fail "a file was left beside the settings"

start_window "left in full screen" --clock 00:00:00.00 --scale 1
running=1 wait_until 30 "left in full screen: the window" has_geometry 640x480
focus_window "left in full screen"
type_keys F11
running=1 wait_until 30 "left in full screen: full screen" is_fullscreen
end_run "left in full screen"
grep -qx 'fullscreen = true' "$settings" && grep -qx 'scale = 1' "$settings" ||
  fail "full screen and the window's scale of 1 were not written back: $(cat "$settings")"
start_window "opens as left" --clock 00:00:00.00
running=1 wait_until 30 "opens as left: full screen" is_fullscreen
type_keys F11
running=1 wait_until 30 "opens as left: its window of 640x480" has_geometry 640x480
end_run "opens as left"

for broken in 'scale = 1\nbogus = 1\n' 'scale = 0\n'; do
  printf "$broken" >"$settings"
  cp "$settings" "$work/broken"
  start_window "broken file" --clock 00:00:00.00
  running=1 wait_until 30 "broken file: the default 1280x960 window" has_geometry 1280x960
  end_run "broken file"
  grep -q "^veldrim: the settings file $settings is not used, nor written: .*; starting with the defaults$" \
    "$work/err" && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "broken file: not the one line about it"
  cmp -s "$settings" "$work/broken" || fail "the broken file was written over"
done
echo "PASS: the file's scale, the command line over it, a broken file, the state written back"
