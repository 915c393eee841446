#!/usr/bin/env bash
# Builds veldrim for 64-bit Windows with Debian's MinGW-w64 compiler, against the libraries that
# scripts/windows_libs.sh builds from Debian's sources (once; later runs reuse them), and runs its
# tests under Wine. scripts/windows_deps.sh installs the compiler and Wine.
#
#   scripts/windows.sh                  build, and run the tests under Wine in a fresh Wine prefix
#   scripts/windows.sh --build-only DIR build veldrim.exe and veldrim.scr, and put them in DIR
#                                       with the installer (veldrim-setup.exe) and a zip of the
#                                       portable files (veldrim-windows.zip); no tests
#
# VELDRIM_LINUX_PROGRAM names the Linux build's program, which the exactness tests compare the
# Windows one with byte for byte; without it they skip. VELDRIM_JOBS: the build's jobs.
set -euo pipefail

usage() {
  echo "Usage: scripts/windows.sh [--build-only DIR]"
}

out=""
while [ $# -gt 0 ]; do
  case $1 in
    --build-only)
      [ $# -ge 2 ] || { echo "windows.sh: --build-only needs a folder" >&2; usage >&2; exit 2; }
      out=$2
      shift 2 ;;
    -h|--help)
      usage
      exit 0 ;;
    *)
      echo "windows.sh: unknown argument '$1'" >&2
      usage >&2
      exit 2 ;;
  esac
done

here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
# A relative folder is the caller's.
[ -z "$out" ] || [[ $out == /* ]] || out="$here/$out"
scripts/windows_deps.sh
jobs="${VELDRIM_JOBS:-$(nproc)}"
build="$root/build/windows/veldrim"

prefixes="$(VELDRIM_JOBS="$jobs" scripts/windows_libs.sh | tail -n 1)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$prefixes" \
  -DVELDRIM_BENCH=OFF >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
program="$build/app/veldrim.exe" saver="$build/app/veldrim.scr"
# The compiler's messages only when the build fails.
build_targets() {
  ninja -C "$build" -j"$jobs" "$@" >"$build/build.log" || { cat "$build/build.log"; exit 1; }
}

if [ -n "$out" ]; then
  # The program and the screensaver alone: the tests, which Wine lists as they are built, are
  # for a run without --build-only.
  build_targets veldrim veldrim_scr
  scripts/windows_package.sh "$version" "$program" "$saver" "$out"
  exit 0
fi

# Wine runs every test program once as it is built, to list its tests, so it needs its prefix
# first: a fresh one each run, so that nothing one run leaves there reaches the next.
export WINEPREFIX="$root/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A server still running from a run that was cut short goes with its prefix.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# The prefix is made first, and its server let go, so that its registry is on disk for the tests
# that make prefixes of their own from it.
wineboot --init >/dev/null 2>&1
wineserver -w
# Then one Wine server for the whole run: a program that starts the server holds on until every
# other program of the prefix has ended, so a test that happened to start it would last as long as
# the whole run.
wineserver -p
trap 'wineserver -k' EXIT
# Its services start again now, with nothing of the build's: a service started by the first test
# program that the build lists would hold the build's output open, and the build would never end.
wineboot >/dev/null 2>&1
build_targets
# The installer's test installs what a user downloads.
files="$build/files"
rm -rf "$files"
scripts/windows_package.sh "$version" "$program" "$saver" "$files"
export VELDRIM_WINDOWS_FILES="$files"
(cd "$build" && ctest -j"$jobs" --output-on-failure)
