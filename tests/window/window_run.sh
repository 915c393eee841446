# Sourced by the window tests after x_server.sh: a work folder, the program's pid, the cleanup of
# both, and every wait with an upper limit that fails the test naming the step it waited for. The
# program's standard error goes to "$work/err", which a failure shows.
work=$(mktemp -d)
pid=
window=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ "$(type -t stop_x_server)" = function ] && stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  veldrim: /' "$work/err"
  exit 1
}

# Runs COMMAND for at most LIMIT seconds; reaching the limit fails the test, naming STEP.
bounded() {
  local limit=$1 step=$2
  shift 2
  timeout "$limit" "$@"
  local rc=$?
  [ $rc -eq 124 ] && fail "$step: no answer within $limit s"
  return $rc
}

# Tries COMMAND every 0.1 s until it succeeds; after LIMIT seconds the test fails, naming STEP.
# COMMAND must be bounded itself (the helpers here are). With running set, the program's end
# before then fails too.
wait_until() {
  local limit=$1 step=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ -n "${running:-}" ] && ! kill -0 "$pid" 2>/dev/null && fail "$step: veldrim ended first"
    [ $SECONDS -ge $deadline ] && fail "$step: not within $limit s"
    sleep 0.1
  done
}

# Starts the windowed program with ARGUMENTS and waits for its window. LABEL names the run;
# run_env may hold VAR=VALUE words for the program's environment. The program has a settings
# folder of the test's own ($work/config), and a sound device (SDL's dummy driver, which plays
# nothing in real time) unless run_env names another.
start_window() {
  local label=$1
  shift
  env XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy ${run_env:-} "$veldrim" "$@" \
    </dev/null >/dev/null 2>"$work/err" &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^veldrim$' >"$work/window"
  window=$(head -1 "$work/window")
  [ -n "$window" ] || fail "$label: no window appeared within 60 s"
}

is_focused() { [ "$(timeout 10 xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
focus() { timeout 10 xdotool windowfocus "$window" 2>/dev/null && is_focused; }
# Gives the window the keyboard focus, so that typed keys reach it.
focus_window() { running=1 wait_until 30 "${1:+$1: }focusing the window" focus; }

# Captures the window as raw 8-bit RGB into FILE.
capture_window() { timeout 20 import -window "$window" -depth 8 "rgb:$1" 2>/dev/null; }

# Whether a window at scale 1 shows, in each of REGIONS (WxH+X+Y), what the picture EXPECTED shows.
shows_regions() {
  local expected=$1 region
  shift
  capture_window "$work/shown.rgb" &&
    convert -size 640x480 -depth 8 "rgb:$work/shown.rgb" "$work/shown.png" 2>/dev/null || return 1
  for region; do
    convert "$work/shown.png" -crop "$region" +repage -depth 8 "rgb:$work/shown-cells.rgb" &&
      convert "$expected" -crop "$region" +repage -depth 8 "rgb:$work/expected-cells.rgb" &&
      cmp -s "$work/shown-cells.rgb" "$work/expected-cells.rgb" || return 1
  done
}

# Types KEYS (xdotool names) into the focused window.
type_keys() { bounded 20 "typing $*" xdotool key --clearmodifiers "$@"; }

# After the last key: the program must end within 30 s, with exit code 0. LABEL names the run in
# a failure.
expect_end() {
  local label=${1:+$1: }
  local deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "${label}veldrim still runs 30 s after the last key"
    sleep 0.1
  done
  wait "$pid"
  local rc=$?
  pid=
  [ $rc -eq 0 ] || fail "${label}exit code $rc"
}
