#!/usr/bin/env bash
# The 64-bit ARM build: cross-compiled with Debian's cross compiler against the arm64 libraries
# (scripts/arm_deps.sh installs both), then its whole test suite, the golden runs among them, under
# the user-mode emulator. Only the headless program: the window backend stays on the desktop builds.
# The emulator's speed says nothing about real ARM hardware.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/arm_deps.sh

# With QEMU_LD_PREFIX set, every threaded program hangs under this emulator; without it the
# emulator finds the arm64 loader and libraries in their multiarch places.
unset QEMU_LD_PREFIX

jobs=$(nproc)
# Optimised as the other test builds, without their debugging information, which would only
# lengthen the cross build.
cmake -S . -B build/arm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVELDRIM_WERROR=ON \
  -DVELDRIM_SDL=OFF -DVELDRIM_BENCH=OFF >/dev/null
# The compiler's messages only when the build fails.
ninja -C build/arm >build/arm/build.log || { cat build/arm/build.log; exit 1; }
(cd build/arm && ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-})
