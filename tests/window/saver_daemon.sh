#!/bin/bash
# The real screensaver daemon (xscreensaver, run as an unprivileged user, since it launches no hack
# as root), with a configuration that lists only veldrim: -activate starts it in the daemon's own
# window, which then shows the headless run's farewell filling the screen; -deactivate ends it
# cleanly, exit code 0, nothing said, no process left.
set -u
veldrim=$1
x_tools="xscreensaver xscreensaver-command runuser import convert python3"
here=$(dirname "$0")
. "$here/x_server.sh"
. "$here/window_run.sh"
. "$here/saver_run.sh"
make_expected

user=nobody
id "$user" >/dev/null 2>&1 || { echo "SKIP: no user $user to run the daemon as"; exit 77; }
# A home of the user's, reached through the work folder, which it may pass but not read.
chmod 711 "$work"
home="$work/home"
mkdir "$home"
cp "$XAUTHORITY" "$home/auth"
write_hack "$home/hack"
cat >"$home/.xscreensaver" <<CONFIG
timeout:	0:30:00
cycle:	0:00:00
lock:	False
fade:	False
unfade:	False
splash:	False
dpmsEnabled:	False
mode:	one
selected:	0
programs:	$home/hack --root --clock 00:00:00.00 --turns 5000 \n
CONFIG
chown -R "$user" "$home"
# The work folder lies in $TMPDIR, or /tmp; one that the user may not pass leaves no place to run it.
runuser -u "$user" -- test -x "$home/veldrim" ||
  { echo "SKIP: the user $user cannot reach $work (set TMPDIR to a folder every user may pass)"; exit 77; }

runuser -u "$user" -- env -i HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="$home/auth" \
  PATH=/usr/bin:/bin xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
daemon_pid=$!
stop_daemon() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
  cleanup
}
trap stop_daemon EXIT
daemon_answers() { timeout 10 xscreensaver-command -version >/dev/null 2>&1; }
wait_until 30 "the daemon to start" daemon_answers
bounded 10 "xscreensaver-command -activate" xscreensaver-command -activate >/dev/null 2>&1 ||
  fail "-activate was refused: $(tail -5 "$work/daemon.log")"
wait_until 30 "the daemon to start veldrim" test -s "$home/veldrim.pid"
saver=$(cat "$home/veldrim.pid")
# A 1280x1024 screen takes the picture at twice its size, whole, 32 rows down.
placed_expected "$work/want.rgb" 1280 1024 2 0 32
pid=$saver running=1 wait_until 60 "the faces in the daemon's window" \
  shows_exactly root "$work/want.rgb"
bounded 10 "xscreensaver-command -deactivate" xscreensaver-command -deactivate >/dev/null 2>&1
wait_until 30 "veldrim to end on -deactivate" test -s "$home/veldrim.status"
wait_until 10 "no veldrim process left" eval '! kill -0 "$saver" 2>/dev/null'
[ "$(cat "$home/veldrim.status")" = 0 ] || fail "exit code $(cat "$home/veldrim.status")"
[ -s "$home/hack.err" ] && fail "veldrim said: $(cat "$home/hack.err")"
echo "PASS: xscreensaver -activate showed the faces through veldrim; -deactivate ended it with 0"
