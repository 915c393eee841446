# Sourced by the screensaver's tests after window_run.sh: windows of another client's (the tests'
# own plain Xlib window), the saver started in one, and its picture compared with the headless
# run's, scaled and placed as the placement puts it.

# Makes a window of WIDTH x HEIGHT (and its further arguments) and sets `target` to its id.
make_window() {
  rm -f "$work/foreign"
  "$foreign_window" "$@" >"$work/foreign" 2>>"$work/err" &
  foreign_pid=$!
  wait_until 30 "the foreign window" test -s "$work/foreign"
  target=$(head -1 "$work/foreign")
}

# Starts the saver with ARGUMENTS; run_env may hold VAR=VALUE words for its environment.
start_saver() {
  env ${run_env:-} "$veldrim" "$@" </dev/null >"$work/out" 2>"$work/err" &
  pid=$!
}

# The headless picture of --clock 00:00:00.00 --turns 5000 (the farewell after 5000 turns), in
# $work/expected.png.
make_expected() {
  "$veldrim" --headless --clock 00:00:00.00 --turns 5000 --screenshot "$work/expected.png" \
    </dev/null >/dev/null || fail "the headless run"
}

# Writes to FILE, as raw 8-bit RGB, what a WIDTH x HEIGHT drawing area shows when the expected
# picture sits in it by FACTOR at (X, Y) amid black.
placed_expected() {
  local file=$1 width=$2 height=$3 factor=$4 x=$5 y=$6
  convert -size "${width}x$height" xc:black \( "$work/expected.png" -sample "$((factor * 100))%" \) \
    -geometry "+$x+$y" -composite -depth 8 "rgb:$file" || fail "convert the expected picture"
}

# Whether WINDOW shows exactly the raw RGB picture in FILE; with BITS (such as 565), only each
# channel's top bits count, as many as the visual has.
shows_exactly() {
  local window=$1 file=$2 bits=${3:-888}
  timeout 20 import -window "$window" -depth 8 "rgb:$work/shown.rgb" 2>/dev/null || return 1
  python3 - "$work/shown.rgb" "$file" "$bits" <<'PY'
import sys
shown, wanted = (open(path, "rb").read() for path in sys.argv[1:3])
masks = bytes((0xFF << (8 - int(b))) & 0xFF for b in sys.argv[3])
if len(shown) != len(wanted):
    sys.exit(1)
masked = lambda data: bytes(v & masks[i % 3] for i, v in enumerate(data))
sys.exit(0 if shown == wanted or masked(shown) == masked(wanted) else 1)
PY
}

# After the end: the saver must be gone within 30 s with exit code 0, having said nothing.
expect_quiet_end() {
  expect_end "$1"
  [ -s "$work/err" ] && fail "$1: unexpected output on standard error"
  [ -s "$work/out" ] && fail "$1: unexpected output on standard output"
  return 0
}

# Writes at HACK the hack that the X screensaver's own programs run, as their own user: a copy of
# veldrim in $home (the build may sit in a folder that only its owner may enter, a clone in root's
# home or in a folder of mktemp -d) behind a wrapper that keeps its command line, its pid, what it
# says and its exit code in $home, and passes SIGTERM on.
write_hack() {
  local hack=$1
  cp "$veldrim" "$home/veldrim"
  cat >"$hack" <<HACK
#!/bin/sh
echo "\$@" >"$home/hack.args"
"$home/veldrim" "\$@" 2>"$home/hack.err" &
child=\$!
echo \$child >"$home/veldrim.pid"
trap 'kill -TERM \$child' TERM
wait \$child
wait \$child
echo \$? >"$home/veldrim.status"
HACK
  chmod 755 "$hack"
}
