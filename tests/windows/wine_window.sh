# Sourced by the Windows window tests after wine.sh: a virtual X server of the test's own, with
# the window tests' helpers (tests/window/window_run.sh) starting the Windows program under Wine.
# `exe` is the program; start_window takes it as its first argument. A run given own_settings has a
# settings file of its own ($work/veldrim.conf), so that no run reads what an earlier one left.
window_tests="$(dirname "${BASH_SOURCE[0]}")/../window"
x_tools="${x_tools:-xdotool import convert}"
. "$window_tests/x_server.sh"
. "$window_tests/window_run.sh"
veldrim=wine

. "$(dirname "${BASH_SOURCE[0]}")/own_prefix.sh"
: >"$work/veldrim.conf"
own_settings=(--config "$(windows_path "$work/veldrim.conf")")

# The headless program's screenshot, in the same Wine, as the window should show it at each SCALE.
# Writes $work/NAME.png and $work/NAME-SCALE.rgb.
expect_screen() {
  local name=$1 keys=$2 scale
  shift 2
  wine "$exe" --headless --clock 00:00:00.00 --keys "$keys" \
    --screenshot "$(windows_path "$work/$name.png")" </dev/null >/dev/null 2>"$work/err" ||
    fail "headless run for $name"
  for scale in "$@"; do
    convert "$work/$name.png" -sample "$((scale * 100))%" -depth 8 "rgb:$work/$name-$scale.rgb" ||
      fail "convert $name"
  done
}

# A failure also keeps the window's last capture, for a person to look at.
fail() {
  echo "FAIL: $*"
  local bytes
  bytes=$(stat -c %s "$work/shown.rgb" 2>/dev/null || echo 0)
  for size in 640x480 1280x960; do
    if [ "$bytes" -eq $((${size%x*} * ${size#*x} * 3)) ] &&
      convert -size "$size" -depth 8 "rgb:$work/shown.rgb" /tmp/veldrim-wine-shown.png 2>/dev/null; then
      echo "  (the window's last capture: /tmp/veldrim-wine-shown.png)"
    fi
  done
  [ -s "$work/err" ] && sed 's/^/  veldrim: /' "$work/err"
  exit 1
}
