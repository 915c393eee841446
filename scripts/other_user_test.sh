#!/usr/bin/env bash
# The tests that run something as another user (the screensaver daemon and its settings, the rows of the settings
# and output tests run as nobody), from a copy of the sources in a folder that only root may enter,
# as a clone in root's home is: what the other user runs must be copied where it can reach it. Only
# their programs are built, in the copy, so nothing of the outer build hides a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1; then
  echo "skipped: only root with a user nobody runs tests as another user"
  exit 0
fi
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
chmod 700 "$place"
# The sources as they stand, what git tracks and what it would (not the build folders it ignores).
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf - | tar -C "$place" --one-top-level=veldrim -xf -
cd "$place/veldrim"
cmake -S . -B build -G Ninja -DVELDRIM_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRIM_BENCH=OFF >/dev/null
ninja -C build veldrim app_tests foreign_window >build/build.log || { cat build/build.log; exit 1; }
# A skip would hide the fault this looks for, so here it counts as a failure; each test's own words
# are kept for that.
tests='^(window\.saver_(daemon|settings)|SettingsFile\..*|OutputFiles\.HostilePlacesAreRefusedOrWrittenWhole)$'
(cd build && ctest -V -j "$(nproc)" -R "$tests" >ctest.log 2>&1) || { cat build/ctest.log; exit 1; }
if grep -e '\[  SKIPPED \]' -e 'skipped as' -e 'SKIP:' build/ctest.log; then
  echo "FAIL: a test that runs as another user was skipped"
  exit 1
fi
grep '% tests passed' build/ctest.log
