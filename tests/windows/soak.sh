# Many clocks, each run by the Windows program under Wine and by the Linux program, with keys on
# the way (a pause, the printer copy, the farewell and the credit, now and then a break): the
# state, screenshot, sound, GIF and text must be the same bytes, and the exit codes the same.
#   soak.sh PROGRAM.exe [COUNT [SEED]]   (the Linux program is $VELDRIM_LINUX_PROGRAM)
set -u
source "$(dirname "$0")/wine.sh"
program=$(realpath "$1") count=${2:-120} seed=${3:-7}
linux=${VELDRIM_LINUX_PROGRAM:-}
[ -n "$linux" ] || {
  echo "SKIP: nothing to compare with: the Linux program's path goes in VELDRIM_LINUX_PROGRAM"
  exit 77
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# The same clocks every run, so that a difference found is found again.
RANDOM=$seed
different=0
for ((i = 0; i < count; i++)); do
  clock=$(printf "%02d:%02d:%02d.%02d" $((RANDOM % 24)) $((RANDOM % 60)) $((RANDOM % 60)) \
    $((RANDOM % 100)))
  turns=$((RANDOM % 3000 + 100))
  # A pause in the first half, then a break in the middle or the farewell's keys at the end.
  pause=$((RANDOM % (turns / 2) + 1))
  keys="$pause:ctrl+numlock,$((pause + 1)):x"
  if [ $((i % 5)) -eq 0 ]; then
    keys+=",$((turns / 2 + 2)):ctrl+break"
  else
    keys+=",$((turns + 1)):ctrl+prtsc,$((turns + 2)):?,$((turns + 3)):n"
  fi
  args=(--headless --clock "$clock" --turns "$turns" --keys "$keys")
  outputs=(--state run.state --screenshot run.png --audio run.wav --record run.gif)
  "$linux" "${args[@]}" "${outputs[@]}" </dev/null >run.out 2>run.err
  echo "exit $?" >>run.out
  mkdir -p linux && mv run.* linux/
  wine "$program" "${args[@]}" "${outputs[@]}" </dev/null >run.out 2>run.err
  echo "exit $?" >>run.out
  mkdir -p windows && mv run.* windows/
  for file in state png wav gif out err; do
    if ! cmp -s "linux/run.$file" "windows/run.$file"; then
      echo "FAIL: ${args[*]}: the $file differs ($(tail -n 1 linux/run.out), $(tail -n 1 windows/run.out))"
      different=$((different + 1))
    fi
  done
  # What the Windows program said, when it failed where the Linux one did not.
  if [ "$(tail -n 1 linux/run.out)" != "$(tail -n 1 windows/run.out)" ]; then
    echo "  the Windows program's standard error: $(head -c 300 windows/run.err)"
    echo "  its files: $(cd windows && echo run.*)"
  fi
  rm -rf linux windows
done
[ $different -eq 0 ] || exit 1
echo "$count runs, the Windows program's bytes the Linux program's"
