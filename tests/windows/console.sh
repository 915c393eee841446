#!/bin/bash
# The Windows program is a window program, yet from a console or a shell its text reaches the
# user: --help to a pipe and to a file, a bad option and a refused video recording on standard
# error in one line with the usage line and exit code 2, as on Linux; and through cmd.exe too.
set -u
exe=$1
. "$(dirname "$0")/wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
usage="Usage: veldrim [OPTIONS]   (veldrim --help for more)"

wine "$exe" --help </dev/null | cat >"$work/piped"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "--help to a pipe: exit code ${PIPESTATUS[0]}"
grep -q '^Usage: veldrim \[OPTIONS\]$' "$work/piped" || fail "--help did not reach the pipe"
wine "$exe" --help </dev/null >"$work/file" || fail "--help to a file failed"
cmp -s "$work/piped" "$work/file" || fail "--help to a file differs from --help to a pipe"
wine cmd /c "$(windows_path "$exe")" --help </dev/null >"$work/cmd" 2>&1 || fail "--help in cmd.exe"
cmp -s "$work/piped" "$work/cmd" || fail "--help through cmd.exe differs"

for run in "--bogus|veldrim: unexpected argument '--bogus'" \
  "--record a.mp4|veldrim: --record: this build records GIF, PNG and WAV, not video (mp4, webm or mkv)" \
  "--record a.gif --record-format webm|veldrim: --record-format: this build records GIF, PNG and WAV, not video (mp4, webm or mkv)"; do
  arguments=${run%%|*}
  # shellcheck disable=SC2086
  wine "$exe" $arguments </dev/null >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 2 ] || fail "$arguments: exit code $rc, not 2"
  [ "$(cat "$work/err")" = "${run#*|}"$'\n'"$usage" ] || fail "$arguments: standard error is: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "$arguments: unexpected output on standard output"
done
# In a terminal, Wine's console is a console of the system's: cmd.exe's window program writes there.
# The console draws what it shows with its own cursor moves, so only the words are compared.
if command -v script >/dev/null; then
  timeout 60 script -qec "wine cmd /c '$(windows_path "$exe")' --bogus" /dev/null </dev/null |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r \n' >"$work/console"
  [ "${PIPESTATUS[0]}" -eq 2 ] || fail "--bogus in a console: exit code ${PIPESTATUS[0]}, not 2"
  [ "$(cat "$work/console")" = "$(echo "veldrim: unexpected argument '--bogus'$usage" | tr -d ' ')" ] ||
    fail "--bogus in a console showed: $(cat "$work/console")"
fi
echo "PASS: --help, a bad option and a refused video recording reached the pipe, the file, cmd.exe and a console"
