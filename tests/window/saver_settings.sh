#!/bin/bash
# The X screensaver's settings program (run as an unprivileged user, since it refuses root), with a
# configuration that lists only veldrim: its preview pane runs the listed command line with the
# pane's --window-id added, and veldrim draws the faces into the pane and ends cleanly, exit code
# 0 and nothing said, when the settings program ends.
set -u
veldrim=$1
x_tools="xscreensaver-settings runuser import convert xwininfo"
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"

user=nobody
id "$user" >/dev/null 2>&1 || { echo "SKIP: no user $user to run the settings as"; exit 77; }
# A home of the user's, reached through the work folder, which it may pass but not read.
chmod 711 "$work"
home="$work/home"
mkdir -p "$home/bin"
cp "$XAUTHORITY" "$home/auth"
write_hack "$home/bin/veldrim"
cat >"$home/.xscreensaver" <<CONFIG
mode:	one
selected:	0
programs:	$home/bin/veldrim --root --clock 00:00:00.00 --turns 5000 \n
CONFIG
chown -R "$user" "$home"
# The work folder lies in $TMPDIR, or /tmp; one that the user may not pass leaves no place to run it.
runuser -u "$user" -- test -x "$home/veldrim" ||
  { echo "SKIP: the user $user cannot reach $work (set TMPDIR to a folder every user may pass)"; exit 77; }

runuser -u "$user" -- env -i HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="$home/auth" \
  PATH=/usr/bin:/bin xscreensaver-settings >"$work/settings.log" 2>&1 &
settings_pid=$!
stop_settings() {
  [ -n "$settings_pid" ] && kill "$settings_pid" 2>/dev/null
  cleanup
}
trap stop_settings EXIT
wait_until 60 "the preview to start veldrim" test -s "$home/veldrim.pid"
saver=$(cat "$home/veldrim.pid")
args=$(cat "$home/hack.args")
pane=$(sed -n 's/.*--window-id \(0x[0-9a-fA-F]*\).*/\1/p' "$home/hack.args")
# The listed line, or with an installed settings file for veldrim the line that file gives: --root
# and its options, then the pane's window.
case "$args" in
  "--root "*"--window-id 0x"*) ;;
  *) fail "the preview ran veldrim with '$args'" ;;
esac
# The pane shows the faces: black with their colours, not a message.
colours() {
  timeout 20 import -window "$pane" "$work/pane.png" 2>/dev/null &&
    [ "$(convert "$work/pane.png" -format %k info:)" -ge 4 ]
}
pid=$saver running=1 wait_until 60 "the faces in the preview pane $pane" colours
sleep 1
kill -0 "$saver" 2>/dev/null || fail "veldrim ended in the preview"
kill "$settings_pid"
wait "$settings_pid" 2>/dev/null
settings_pid=
wait_until 30 "veldrim to end with the settings program" test -s "$home/veldrim.status"
[ "$(cat "$home/veldrim.status")" = 0 ] || fail "exit code $(cat "$home/veldrim.status")"
[ -s "$home/hack.err" ] && fail "veldrim said: $(cat "$home/hack.err")"
echo "PASS: the settings program's preview ran veldrim with --root and the pane's --window-id," \
  "which drew the faces into the pane and ended with 0"
