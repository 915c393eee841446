#!/bin/bash
# Redirected streams: keys from a file (one per poll), the end at the first poll of an empty
# file, and the farewell line in a file that standard output goes to.
set -u
veldrim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'ab' >"$work/keys"
"$veldrim" --headless --clock 00:00:00.00 --state "$work/state" <"$work/keys" >"$work/out" ||
  fail "exit code $? with keys from a file"
grep -qx 'turns 1' "$work/state" || fail "keys from a file: $(head -1 "$work/state")"
grep -qx 'Tovik zino ka daro :)' "$work/out" || fail "no farewell line in the output file"

: >"$work/empty"
"$veldrim" --headless --clock 00:00:00.00 --state "$work/state" <"$work/empty" >"$work/out" ||
  fail "exit code $? with an empty input"
grep -qx 'turns 1' "$work/state" || fail "empty input: $(head -1 "$work/state")"
[ -s "$work/out" ] && fail "an empty input still printed: $(cat "$work/out")"
echo "PASS: keys from a file, an empty input and the output to a file"
