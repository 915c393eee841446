#!/bin/bash
# Redirected streams through the options: keys from a file (one per poll), the end at the first
# poll of an empty file, and the farewell line in the file the output goes to; without the options
# a headless run keeps its console, whatever its streams are.
set -u
veldrim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'ab' >"$work/keys"
"$veldrim" --headless --clock 00:00:00.00 --state "$work/state" --redirect-input "$work/keys" \
  --redirect-output "$work/out" </dev/null >/dev/null || fail "exit code $? with keys from a file"
grep -qx 'turns 1' "$work/state" || fail "keys from a file: $(head -1 "$work/state")"
grep -qx 'Tovik zino ka daro :)' "$work/out" || fail "no farewell line in the output file"

: >"$work/empty"
"$veldrim" --headless --clock 00:00:00.00 --state "$work/state" --redirect-input "$work/empty" \
  --redirect-output "$work/out" </dev/null >/dev/null || fail "exit code $? with an empty input"
grep -qx 'turns 1' "$work/state" || fail "empty input: $(head -1 "$work/state")"
[ -s "$work/out" ] && fail "an empty input still printed: $(cat "$work/out")"

"$veldrim" --headless --clock 00:00:00.00 --turns 50 --state "$work/state" <"$work/keys" \
  >"$work/out" || fail "exit code $? with real streams"
grep -qx 'turns 50' "$work/state" || fail "real streams: $(head -1 "$work/state")"
[ -s "$work/out" ] && fail "a headless run wrote to its real output: $(cat "$work/out")"
echo "PASS: keys from a file, an empty input, the output to a file, and real streams left alone"
