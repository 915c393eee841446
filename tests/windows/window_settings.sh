#!/bin/bash
# The Windows program's settings file is %APPDATA%\veldrim\veldrim.conf: under Wine, a window run
# left at scale 2 and switched to full screen (F11) writes both there as it ends on its keys, making
# the folder; the next start takes the scale from it. The printer copy (Ctrl+F12, also a keystroke
# that ends the animation) prints the closing text as the headless program prints it.
set -u
exe=$1
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/wine_window.sh"

appdata=$(wine cmd /c echo %APPDATA% </dev/null | tr -d '\r')
folder=$(winepath -u "$appdata" 2>/dev/null)/veldrim
[ -n "$appdata" ] && [ "$folder" != /veldrim ] || fail "cannot find %APPDATA% in the Wine prefix"
settings="$folder/veldrim.conf"
rm -rf "$folder"
geometry() { timeout 10 xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'; }
has_geometry() { [ "$(geometry)" = "$1" ]; }

wine "$exe" --help </dev/null >"$work/help" 2>"$work/err" || fail "--help"
grep -qF 'veldrim\veldrim.conf in %APPDATA%' "$work/help" ||
  fail "--help does not name the settings file under %APPDATA%"

start_window "scale 2" "$exe" --scale 2 --clock 00:00:00.00
running=1 wait_until 30 "scale 2: a window of 1280x960" has_geometry 1280x960
focus_window "scale 2"
type_keys F11
running=1 wait_until 30 "scale 2: full screen" has_geometry 1280x1024
type_keys x
sleep 0.5
type_keys x
expect_end "scale 2"
[ -s "$work/err" ] && fail "scale 2: unexpected output on standard error"
[ -f "$settings" ] || fail "no settings file at $appdata\\veldrim\\veldrim.conf"
grep -qx 'scale = 2' "$settings" && grep -qx 'fullscreen = true' "$settings" ||
  fail "the scale of 2 and full screen were not written back: $(cat "$settings")"
ls "$folder" | grep -qv '^veldrim.conf$' && fail "a file was left beside the settings"

wine "$exe" --headless --clock 00:00:00.00 --keys 300:ctrl+prtsc,301:x \
  --printer "$(windows_path "$work/expected.txt")" </dev/null >/dev/null 2>"$work/err" ||
  fail "headless run with the printer copy"
[ -s "$work/expected.txt" ] || fail "the headless run printed nothing"
start_window "the next start" "$exe" --fullscreen=false --clock 00:00:00.00 \
  --printer "$(windows_path "$work/printed.txt")"
running=1 wait_until 30 "the next start: the file's scale of 2" has_geometry 1280x960
focus_window "the next start"
type_keys ctrl+F12
sleep 0.5
type_keys x
expect_end "the next start"
[ -s "$work/err" ] && fail "the next start: unexpected output on standard error"
cmp -s "$work/printed.txt" "$work/expected.txt" ||
  fail "the printer copy is not the headless one: $(cat -A "$work/printed.txt")"
rm -rf "$folder"
echo "PASS: under Wine the settings went to %APPDATA%\\veldrim\\veldrim.conf and back, and the printer copy printed"
