#!/usr/bin/env bash
# Builds veldrim for 64-bit Windows with Debian's MinGW-w64 compiler, against the libraries that
# scripts/windows_libs.sh builds from Debian's sources (once; later runs reuse them), and runs its
# tests under Wine. scripts/windows_deps.sh installs the compiler and Wine.
#
#   scripts/windows.sh                  build, and run the tests under Wine in a fresh Wine prefix
#   scripts/windows.sh --build-only DIR build, and put the program's files in DIR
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
# Wine runs every test program once as it is built, to list its tests, so it needs its prefix now.
export WINEPREFIX="$root/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "$out" ]; then
  # A fresh prefix each run, so that nothing one run leaves there reaches the next.
  rm -rf "$WINEPREFIX"
fi
[ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1
# The compiler's messages only when the build fails.
ninja -C "$build" -j"$jobs" >"$build/build.log" || { cat "$build/build.log"; exit 1; }

if [ -n "$out" ]; then
  mkdir -p "$out"
  copied=0
  # The programs are built in app/, beside their sources' folder; the installer at the top.
  for file in app/veldrim.exe app/veldrim.scr veldrim-setup.exe; do
    if [ -e "$build/$file" ]; then
      cp "$build/$file" "$out/"
      copied=1
    fi
  done
  [ "$copied" -eq 1 ] || {
    echo "windows.sh: no program to put in $out: without host/windows the build makes only the core and its tests" >&2
    exit 1
  }
fi

(cd "$build" && ctest -j"$jobs" --output-on-failure)
