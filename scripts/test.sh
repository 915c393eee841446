#!/usr/bin/env bash
# Builds veldrim and runs every test: once as shipped (warnings are errors; the Release build is only
# built), once with the software extended type, once cross-built for 64-bit ARM under an emulator,
# once cross-built for 64-bit Windows under Wine, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded machine under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DVELDRIM_WERROR=ON "$@" >/dev/null
  # ninja says a compiler's errors on its standard output, so that is shown when it fails.
  ninja -C "$dir" >"$dir/build.log" || { cat "$dir/build.log"; exit 1; }
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-})
}

echo "== source formatting"
# The glyph data (.inc) keeps its drawn rows and stays out of it.
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

echo "== the desktop's entries, the software centres' description and the screensaver's settings"
# Its hints (a screensaver's entry is in no menu's main category) are said only with a fault.
entries=$(desktop-file-validate packaging/org.veldrim.Veldrim.desktop \
  packaging/screensaver/veldrim.desktop) || { echo "$entries"; exit 1; }
appstreamcli validate --no-net --explain packaging/org.veldrim.Veldrim.metainfo.xml >/dev/null
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' packaging/veldrim.xml

echo "== tests"
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== the Release build, warnings as errors"
# Built with its tests but not run: the suites here run the same code. Its -O3 inlines more than the
# other builds, and the compiler warns of other things there.
cmake -S . -B build/release -G Ninja -DVELDRIM_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/release >build/release/build.log || { cat build/release/build.log; exit 1; }
echo "== tests with the software extended type"
# The extended type in integers, as on processors without the x87 unit: the same suite, and the
# golden runs must come out as the hardware build made them. The differential tests compare the two
# types whichever the build uses, so they ran above already.
CTEST_ARGS="-E ^SoftExtendedDifferential" run_suite build/soft -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRIM_SOFT_EXTENDED=ON -DVELDRIM_SDL=OFF -DVELDRIM_BENCH=OFF
echo "== the tests run as another user, from a copy in a folder that only root may enter"
scripts/other_user_test.sh
echo "== 64-bit ARM: the cross build's tests and golden runs under the emulator"
scripts/arm_test.sh
echo "== 64-bit Windows: the cross build's tests under Wine"
# Its exactness tests compare its outputs with the Linux program's, built above.
VELDRIM_LINUX_PROGRAM="$PWD/build/test/app/veldrim" scripts/windows.sh
echo "== names (clang-tidy's naming check, .clang-tidy)"
# Over the repository's sources that build/test compiles, as its compile commands list them (the
# page's, with the page below); the forced header stands in for what clang-tidy-14 cannot parse.
# Only the naming check runs, so this stays quick.
compiled_sources() {  # build folder
  python3 -c 'import json, os, sys
root = os.getcwd() + "/"
for entry in json.load(open(sys.argv[1] + "/compile_commands.json")):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and not path.startswith(root + "build/"):
        print(path[len(root):])' "$1" | sort -u
}
compiled_sources build/test |
  xargs -P "$jobs" -n 4 clang-tidy-14 -p build/test --quiet \
    --extra-arg=-include"$PWD/scripts/tidy_source_location.h" 2>/dev/null
# What only the build without SDL compiles (its window run) is checked with build/soft's commands.
comm -13 <(compiled_sources build/test) <(compiled_sources build/soft) |
  xargs -r clang-tidy-14 -p build/soft --quiet \
    --extra-arg=-include"$PWD/scripts/tidy_source_location.h" 2>/dev/null
# What only the Windows build compiles (the system's room there, and what stands in for X), with
# its commands, MinGW's C++ library and clang's own builtin headers (GCC's would not parse).
mingw_includes=$(echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
  sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ /' |
  grep -v -e 'posix/include$' -e '/include-fixed$' | sed 's/^ /--extra-arg=-isystem/')
comm -13 <(compiled_sources build/test) <(compiled_sources build/windows/veldrim) |
  xargs -r -P "$jobs" -n 4 clang-tidy-14 -p build/windows/veldrim --quiet --extra-arg=--target=x86_64-w64-mingw32 \
    --extra-arg=-nostdinc++ $mingw_includes --extra-arg=-Wno-unknown-warning-option \
    --extra-arg=-Wno-unused-private-field \
    --extra-arg=-include"$PWD/scripts/tidy_source_location.h" 2>/dev/null
echo "== the page in a browser"
# Built for WebAssembly and served on 127.0.0.1; Debian's Chromium and Firefox run it, and the
# desktop program's headless runs are what it must show.
mkdir -p build
scripts/web.sh --build-only build/site >build/web.log 2>&1 || { cat build/web.log; exit 1; }
# Its names, from the WebAssembly build's commands and the toolchain's own headers.
compiled_sources build/web | grep -e '^host/web/' -e '^app/page_main.cpp$' |
  xargs clang-tidy-14 -p build/web --quiet --extra-arg=--target=wasm32-unknown-emscripten \
    --extra-arg=--sysroot=/usr/share/emscripten/cache/sysroot 2>/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null &&
  VELDRIM_SITE="$PWD/../../build/site" VELDRIM_BINARY="$PWD/../../build/test/app/veldrim" \
    node --test)
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export UBSAN_OPTIONS=print_stacktrace=1
# The differential tests of the extended type look for rounding faults in the shipped build; here
# they look for memory and undefined-behaviour faults, which a tenth of their operands shows.
ASAN_OPTIONS=detect_leaks=1 CTEST_ARGS="-E ^window" VELDRIM_DIFFERENTIAL_COUNT=1000000 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DVELDRIM_SANITIZE=address,undefined \
  -DVELDRIM_BENCH=OFF
# The desktop libraries that SDL loads keep allocations for the life of the process, some in
# libraries unloaded before the leak check could name them; so the window runs are checked for
# everything but leaks.
(cd build/asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$jobs" -R ^window)
echo "== the keyboard handler, the break check and the parsers of outside text under libFuzzer"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELDRIM_FUZZ=ON \
  -DVELDRIM_BENCH=OFF >/dev/null
ninja -C build/fuzz user_break_fuzz key_script_fuzz clock_fuzz number_option_fuzz settings_fuzz \
  >build/fuzz/build.log || { cat build/fuzz/build.log; exit 1; }
(cd build/fuzz && ctest --output-on-failure -R Fuzz)
echo "== the threaded machine under ThreadSanitizer"
# The keyboard handler and the presenter run on threads of their own; these tests drive them. What
# the desktop's libraries do among their own threads is suppressed (tests/tsan.supp), nothing of ours.
CTEST_ARGS="-L threaded|window|sound-device" \
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
  run_suite build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRIM_SANITIZE=thread \
  -DVELDRIM_BENCH=OFF
# Installing the package changes the machine, so it runs in CI (or when asked for).
if [ "${CI:-}" = "true" ] || [ "${VELDRIM_TEST_PACKAGE:-}" = "1" ]; then
  echo "== the Debian packages, built twice, checked, installed and run"
  # Built as a packager builds them, a plain Release build hardened by the build itself; twice, in
  # two folders, and the packages must be the same bytes.
  for dir in build/package build/package-again; do
    rm -f "$dir"/*.deb
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
      -DVELDRIM_BENCH=OFF >/dev/null
    ninja -C "$dir" >/dev/null
    (cd "$dir" && cpack >/dev/null 2>&1)
  done
  deb=$(ls build/package/veldrim_*.deb)
  video_deb=$(ls build/package/veldrim-video_*.deb)
  for package in "$deb" "$video_deb"; do
    cmp "$package" "build/package-again/$(basename "$package")" ||
      { echo "two builds of one commit gave different packages"; exit 1; }
  done
  # The packages as Debian's checker sees them: no tag at all, down to the pedantic ones.
  lintian --fail-on error,warning,info,pedantic --display-level ">=pedantic" "$deb" "$video_deb" \
    2>/dev/null
  # FFmpeg's libraries only for the video module's package, which the program's package recommends.
  if dpkg-deb -f "$deb" Depends | grep -q -e libav -e libsw; then
    echo "veldrim depends on FFmpeg's libraries: $(dpkg-deb -f "$deb" Depends)"
    exit 1
  fi
  [ "$(dpkg-deb -f "$deb" Recommends)" = veldrim-video ]
  [ "$(dpkg-deb -f "$deb" Suggests)" = xscreensaver ]
  dpkg-deb -f "$video_deb" Depends | grep -q -e "^veldrim (= "
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # The program first without the video module.
  if dpkg-query -W -f='${Status}' veldrim-video 2>/dev/null | grep -q "install ok installed"; then
    $sudo dpkg -r veldrim-video >/dev/null
  fi
  $sudo dpkg -i "$deb" >/dev/null || $sudo env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq >/dev/null
  dpkg-query -W -f='${Status}\n' veldrim | grep -q "install ok installed"
  /usr/bin/veldrim --version
  state=$(mktemp)
  /usr/bin/veldrim --headless --clock 00:00:00.00 --turns 5000 --state "$state" </dev/null >/dev/null
  cmp "$state" tests/data/clock0-turns5000.state
  rm -f "$state"
  # Without the video module a video recording is one line and exit code 1, and writes nothing.
  clip=$(mktemp -u --suffix=.mkv)
  said=$(mktemp)
  rc=0
  /usr/bin/veldrim --headless --clock 00:00:00.00 --turns 100 --record "$clip" </dev/null \
    >/dev/null 2>"$said" || rc=$?
  if [ $rc -ne 1 ] || [ "$(wc -l <"$said")" -ne 1 ] || [ -e "$clip" ]; then
    echo "a video without its module: exit code $rc, said '$(cat "$said")'"
    exit 1
  fi
  rm -f "$said"
  # With it, the recording through the module where the installed program looks for it.
  $sudo dpkg -i "$video_deb" >/dev/null
  /usr/bin/veldrim --headless --clock 00:00:00.00 --turns 100 --record "$clip" </dev/null >/dev/null
  test -s "$clip"
  rm -f "$clip"
  test -f /usr/share/man/man6/veldrim.6.gz
  # Free software under the MIT licence, as Debian and the software centres read it.
  grep -qx "License: Expat" /usr/share/doc/veldrim/copyright
  grep -q "<project_license>MIT</project_license>" /usr/share/metainfo/org.veldrim.Veldrim.metainfo.xml
  # The desktop's entries and the software centres' description, as their own checkers read them.
  entries=$(desktop-file-validate /usr/share/applications/org.veldrim.Veldrim.desktop \
    /usr/share/applications/screensavers/veldrim.desktop) || { echo "$entries"; exit 1; }
  appstreamcli validate --no-net --explain /usr/share/metainfo/org.veldrim.Veldrim.metainfo.xml \
    >/dev/null
  # The screensaver where the X screensaver looks for its hacks, with its settings.
  /usr/libexec/xscreensaver/veldrim --version >/dev/null
  test -f /usr/share/xscreensaver/config/veldrim.xml
fi
