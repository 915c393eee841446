# Sourced by the window tests before anything else: a virtual X server of the test's own, on a
# display number the server picks itself (so tests running side by side never share one), reached
# only with a cookie of the test's own, and the tools the test lists in x_tools. With
# x_window_manager=openbox, that window manager runs on it (stop_window_manager ends it early).
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  echo "SKIP: Xvfb or xauth is not installed (Debian packages xvfb, xauth)"
  exit 77
fi
for tool in ${x_tools:-} ${x_window_manager:-}; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

x_dir=$(mktemp -d)
x_pid=
wm_pid=
stop_window_manager() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=
  fi
}
# Stops the server; the test's cleanup calls it.
stop_x_server() {
  stop_window_manager
  if [ -n "$x_pid" ]; then
    kill "$x_pid" 2>/dev/null
    wait "$x_pid" 2>/dev/null
    x_pid=
  fi
  rm -rf "$x_dir"
}
trap stop_x_server EXIT

start_x_server() {
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie in its file whatever display the entry names.
  : >"$x_dir/auth"
  xauth -q -f "$x_dir/auth" add :0 . "$cookie" || return 1
  # -noreset: else the server resets whenever its last client leaves, and drops a client that
  # connects meanwhile (a tool's query, then the program at once: under load it failed often).
  Xvfb -displayfd 3 -screen 0 "${x_screen:-1280x1024x24}" -nolisten tcp -noreset -auth "$x_dir/auth" \
    3>"$x_dir/display" >"$x_dir/log" 2>&1 &
  x_pid=$!
  local deadline=$((SECONDS + 30))
  until [ -s "$x_dir/display" ]; do
    kill -0 "$x_pid" 2>/dev/null || { echo "FAIL: the X server did not start:"; cat "$x_dir/log"; return 1; }
    [ $SECONDS -ge $deadline ] && { echo "FAIL: the X server did not start within 30 s"; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$(tr -dc 0-9 <"$x_dir/display")"
  export XAUTHORITY="$x_dir/auth"
  xauth -q add "$DISPLAY" . "$cookie"
}
# Starts the window manager and waits until it manages the screen (it then owns the selection
# WM_S0 and names itself on the root window).
start_window_manager() {
  # A configuration of its own: nothing of the user's, no menus or desktops to get in the way.
  HOME="$x_dir" XDG_CONFIG_HOME="$x_dir/config" openbox --sm-disable >"$x_dir/wm-log" 2>&1 &
  wm_pid=$!
  local deadline=$((SECONDS + 30))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$wm_pid" 2>/dev/null || { echo "FAIL: $x_window_manager did not start:"; cat "$x_dir/wm-log"; return 1; }
    [ $SECONDS -ge $deadline ] && { echo "FAIL: $x_window_manager did not start within 30 s"; return 1; }
    sleep 0.05
  done
}
start_x_server || exit 1
if [ -n "${x_window_manager:-}" ]; then
  start_window_manager || exit 1
fi
