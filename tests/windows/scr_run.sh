# Sourced by the screensaver's tests under Wine after wine.sh: a virtual X server of the test's own
# (800x600, with the tools the test lists in x_tools) and the window tests' helpers, the saver
# started with its arguments, its end awaited, and what the screen shows in a region read back.
x_tools="${x_tools-xdotool import convert}"
x_screen=800x600x24
. "$(dirname "${BASH_SOURCE[0]}")/../window/x_server.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../window/window_run.sh"

# Wine makes its desktop once a session, with the display of the session's first program: the
# test's own prefix is a session of its own on its X server.
. "$(dirname "${BASH_SOURCE[0]}")/own_prefix.sh"

# Starts veldrim.scr with ARGUMENTS, its streams in $work.
start_scr() {
  wine "$scr" "$@" </dev/null >"$work/out" 2>"$work/err" &
  pid=$!
}

# Whether the saver has ended.
scr_ended() { ! kill -0 "$pid" 2>/dev/null; }

# After STEP: the saver must be gone within 30 s with exit code CODE (0 unless given).
expect_scr_end() {
  local step=$1 code=${2:-0} rc
  wait_until 30 "$step: the saver's end" scr_ended
  wait "$pid"
  rc=$?
  pid=
  [ "$rc" -eq "$code" ] || fail "$step: exit code $rc, not $code"
}

# The number of colours the screen shows in REGION (WxH+X+Y), its picture kept in FILE.
colours_in() {
  local region=$1 file=$2
  timeout 20 import -window root -crop "$region" +repage "$file" 2>/dev/null || { echo 0; return; }
  convert "$file" -format %k info: 2>/dev/null || echo 0
}

# Whether REGION shows the animation: faces in more than two colours on the black, and moving, so
# that two looks a moment apart differ.
shows_animation() {
  local region=$1
  # The window may be there before its first picture: black, or the desktop's colour.
  [ "$(colours_in "$region" "$work/first.png")" -gt 2 ] || return 1
  sleep 0.3
  [ "$(colours_in "$region" "$work/second.png")" -gt 2 ] || return 1
  ! cmp -s <(convert "$work/first.png" rgb:-) <(convert "$work/second.png" rgb:-)
}
