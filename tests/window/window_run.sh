# Sourced by the window tests that start the windowed program: a work folder, the program's pid,
# the cleanup of both, and the checks of how it ends. The program's standard error goes to
# "$work/err", which a failure shows.
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  veldrim: /' "$work/err"
  exit 1
}

# After the last key: the program must end within 10 s, with exit code 0. LABEL names the run in
# a failure.
expect_end() {
  local label=${1:+$1: }
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "${label}veldrim still runs after the last key"
  wait "$pid"
  local rc=$?
  pid=
  [ $rc -eq 0 ] || fail "${label}exit code $rc"
}
