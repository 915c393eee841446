# Sourced by the Windows tests that show windows, after wine.sh, the window tests' x_server.sh and
# window_run.sh (which make $work and its cleanup).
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
