# Sourced by the Windows window tests after wine.sh: a virtual X server of the test's own, with
# the window tests' helpers (tests/window/window_run.sh) starting the Windows program under Wine.
# `exe` is the program; start_window takes it as its first argument. A run given own_settings has a
# settings file of its own ($work/veldrim.conf), so that no run reads what an earlier one left.
window_tests="$(dirname "${BASH_SOURCE[0]}")/../window"
x_tools="${x_tools:-xdotool import convert}"
. "$window_tests/x_server.sh"
. "$window_tests/window_run.sh"
veldrim=wine

# A Wine prefix of the test's own, standing on the run's: Wine's processes in one prefix share one
# wine server and one desktop, on the X server the first of them found, so tests on X servers of
# their own each need one. The system's files are the run's (linked); the registry and the users'
# folders are copies, so that the settings a test writes stay its own.
shared_prefix=$WINEPREFIX
export WINEPREFIX="$work/prefix"
mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c"
cp -p "$shared_prefix"/*.reg "$shared_prefix/.update-timestamp" "$WINEPREFIX/"
ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
ln -s / "$WINEPREFIX/dosdevices/z:"
for entry in "$shared_prefix/drive_c"/*; do
  case ${entry##*/} in
    users) cp -pr "$entry" "$WINEPREFIX/drive_c/" ;;
    *) ln -s "$entry" "$WINEPREFIX/drive_c/" ;;
  esac
done
# The test's wine server ends with the test, before its X server goes.
window_tests_cleanup() {
  wineserver -k 2>/dev/null
  cleanup
}
trap window_tests_cleanup EXIT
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
