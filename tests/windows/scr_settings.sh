#!/bin/bash
# veldrim.scr /c under Wine: the settings dialog opens; OK writes the minutes, the scaling and the
# sound into %APPDATA%\veldrim\saver.conf, keeping the file's other lines; Cancel leaves the file as
# it was; and /s then runs with them: integer scaling puts the picture at its own size amid black.
set -u
scr=$1
here=$(dirname "$0")
. "$here/wine.sh"
. "$here/scr_run.sh"

appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
conf=$(winepath -u "$appdata" 2>/dev/null)/veldrim/saver.conf
[ -n "$appdata" ] || fail "no APPDATA in the Wine prefix"
mkdir -p "$(dirname "$conf")"
printf '# mine\nscene-minutes = 7\n' >"$conf"

dialog_open() { xdotool search --name "^veldrim screensaver$" >"$work/dialog" 2>/dev/null; }

start_scr /c
running=1 wait_until 60 "/c: the dialog" dialog_open
dialog=$(head -1 "$work/dialog")
# Focus starts in the minutes: they are typed over, then the scaling's second choice and the sound.
xdotool key --window "$dialog" End BackSpace BackSpace BackSpace BackSpace
xdotool type --window "$dialog" 0.5
xdotool key --window "$dialog" Tab Down Tab space Return
expect_scr_end "/c: OK"
grep -qx "# mine" "$conf" || fail "OK lost the file's other lines: $(cat "$conf")"
grep -qx "scene-minutes = 0.5" "$conf" && grep -qx 'scaling = "integer"' "$conf" &&
  grep -qx "sound = true" "$conf" || fail "OK wrote other settings: $(cat "$conf")"
[ "$(grep -c scene-minutes "$conf")" -eq 1 ] || fail "OK wrote the minutes twice: $(cat "$conf")"

cp "$conf" "$work/saved.conf"
start_scr /c:12345
running=1 wait_until 60 "/c:12345: the dialog" dialog_open
xdotool key --window "$(head -1 "$work/dialog")" End BackSpace BackSpace BackSpace 9 Escape
expect_scr_end "/c: Cancel"
cmp -s "$conf" "$work/saved.conf" || fail "Cancel changed the file: $(cat "$conf")"

# The saver with those settings: the picture at 1x in the middle of 800x600, black around it.
start_scr /s
running=1 wait_until 60 "/s: the animation at its own size" shows_animation 640x480+80+60
[ "$(colours_in 80x600+0+0 "$work/bar.png")" -eq 1 ] || fail "/s: the left bar is not plain black"
[ "$(colours_in 800x60+0+0 "$work/bar.png")" -eq 1 ] || fail "/s: the top bar is not plain black"
xdotool key space
expect_scr_end "/s with the saved settings, ended by a key"
echo "PASS: /c opened; OK saved its settings, Cancel kept the file; /s ran with them"
