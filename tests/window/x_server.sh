# Sourced by the window tests, before anything else they do: runs the test once more inside a
# virtual X server of its own, and checks that the tools it lists in x_tools are there.
if ! command -v xvfb-run >/dev/null; then
  echo "SKIP: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
if [ -z "${VELDRIM_X_STARTED:-}" ]; then
  VELDRIM_X_STARTED=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
for tool in ${x_tools:-}; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
