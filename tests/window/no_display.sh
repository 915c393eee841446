#!/bin/bash
# Without a display: the run-time error report on standard output; under a terminal the prompt,
# answered by one key read raw, the terminal's modes the same after as before, and exit 0.
set -u
veldrim=$1
here=$(dirname "$0")
unset DISPLAY WAYLAND_DISPLAY
out=$(mktemp)
# Settings of the test's own, none.
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$out" "$XDG_CONFIG_HOME"' EXIT
"$veldrim" </dev/null >"$out" 2>/dev/null
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; exit 1; }
report='^Illegal function call in line No line number in module VELDRIM  at address [0-9A-F]{4}:[0-9A-F]{4}$'
grep -Eq "$report" "$out" || { echo "FAIL: no error report in:"; cat "$out"; exit 1; }
python3 "$here/prompt_in_terminal.py" "$veldrim" || exit 1
echo "PASS: the report, the prompt, one raw key and the terminal put back"
