# The golden runs by the Windows program under Wine: each run's stored state must hash as the table
# says (the hardware build's), and its state, screenshot and sound must be the Linux program's own
# bytes.
#   golden.sh PROGRAM.exe TABLE   (the Linux program is $VELDRIM_LINUX_PROGRAM)
set -u
source "$(dirname "$0")/wine.sh"
program=$(realpath "$1") table=$(realpath "$2")
linux=${VELDRIM_LINUX_PROGRAM:-}
[ -f "$table" ] || { echo "FAIL: no table $table"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# The table's hash of a state file: 64-bit FNV-1a of its bytes.
fnv1a() {
  python3 -c 'import sys
h = 0xCBF29CE484222325
for b in open(sys.argv[1], "rb").read():
    h = ((h ^ b) * 0x100000001B3) % (1 << 64)
print("%016x" % h)' "$1"
}

fail=0 runs=0
while read -r clock turns state_hash _; do
  case $clock in \#* | "") continue ;; esac
  runs=$((runs + 1))
  args=(--headless --clock "$clock" --turns "$turns")
  # Relative paths are the same files to both programs: Wine starts in this folder too.
  wine "$program" "${args[@]}" --state w.state --screenshot w.png --audio w.wav \
    </dev/null >w.out 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: $clock $turns: the Windows program exited with $rc: $(head -c 300 w.out)"
    fail=1
    continue
  fi
  hash=$(fnv1a w.state)
  [ "$hash" = "$state_hash" ] ||
    { echo "FAIL: $clock $turns: the state hashes $hash, the table says $state_hash"; fail=1; }
  if [ -n "$linux" ]; then
    "$linux" "${args[@]}" --state l.state --screenshot l.png --audio l.wav </dev/null >l.out 2>&1 ||
      { echo "FAIL: $clock $turns: the Linux program failed: $(head -c 300 l.out)"; fail=1; }
    for file in state png wav; do
      cmp -s "l.$file" "w.$file" ||
        { echo "FAIL: $clock $turns: the $file differs from the Linux program's"; fail=1; }
    done
  fi
  rm -f ./*.state ./*.png ./*.wav
done <"$table"

[ $runs -gt 0 ] || { echo "FAIL: no runs in $table"; exit 1; }
[ $fail -eq 0 ] || exit 1
if [ -z "$linux" ]; then
  echo "SKIP: $runs states as the table says; the screenshots and sounds need the Linux program" \
    "to compare with (VELDRIM_LINUX_PROGRAM)"
  exit 77
fi
echo "$runs golden runs: the table's states and the Linux program's bytes"
