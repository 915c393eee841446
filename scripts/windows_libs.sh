#!/usr/bin/env bash
# Builds the libraries the Windows program links (zlib, libpng, giflib, SDL2) and what its build and
# tests need (CLI11, GoogleTest) for x86_64-w64-mingw32, from Debian's own source packages, as static
# libraries. Each goes into its own prefix named by its Debian version,
#   build/windows/libs/<package>-<version>/
# so a second run builds none, and a new version in Debian builds anew beside the old. Prints the
# prefixes, separated by ';', on its last line (what CMAKE_PREFIX_PATH takes). Needs
# scripts/windows_deps.sh first.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
work="$root/build/windows"
jobs="${VELDRIM_JOBS:-4}"
toolchain="$root/cmake/mingw-w64.cmake"
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib

# The candidate source version of a package, as apt-get source fetches it.
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# Fetches and unpacks a source package (Debian's patches applied) once; prints its folder.
fetch() {
  local package=$1 version=$2 folder="$work/src/$1-${2#*:}"
  if [ ! -e "$folder/.unpacked" ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    (cd "$folder" && apt-get source -qq "$package=$version" >/dev/null 2>"$folder/.fetch.log") || {
      echo "windows_libs.sh: could not fetch the source of $package $version (see $folder/.fetch.log)" >&2
      exit 1
    }
    touch "$folder/.unpacked"
  fi
  find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

cmake_build() {
  local source=$1 prefix=$2
  shift 2
  cmake -S "$source" -B "$source/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
  ninja -C "$source/build-mingw" -j"$jobs" install >/dev/null
}

# Compiles C files of a source folder into one static library: for the libraries whose own builds
# do not target Windows.
archive() {
  local source=$1 library=$2 objects=() file
  shift 2
  mkdir -p "$source/build-mingw" "$(dirname "$library")"
  for file in "$@"; do
    "$CC" -O2 -c "$source/$file.c" -o "$source/build-mingw/$file.o"
    objects+=("$source/build-mingw/$file.o")
  done
  "$AR" rcs "$library" "${objects[@]}"
}

# zlib's Windows makefile is not in Debian's source, and its CMake build makes a DLL first.
build_zlib() {
  archive "$1" "$2/lib/libz.a" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  mkdir -p "$2/include"
  cp "$1/zlib.h" "$1/zconf.h" "$2/include/"
}

build_libpng() {
  cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_PREFIX_PATH="$zlib_prefix" -DZLIB_ROOT="$zlib_prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
}

# giflib has no build for Windows of its own; its library is a handful of C files.
build_giflib() {
  archive "$1" "$2/lib/libgif.a" dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray quantize
  mkdir -p "$2/include" "$2/lib/pkgconfig"
  cp "$1/gif_lib.h" "$2/include/"
  cat >"$2/lib/pkgconfig/libgif.pc" <<PC
prefix=$2
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libgif
Description: Library to read and write GIF images
Version: ${3}
Libs: -L\${libdir} -lgif
Cflags: -I\${includedir}
PC
}

build_libsdl2() {
  cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_cli11() {
  cmake_build "$1" "$2" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
}

build_googletest() {
  cmake_build "$1" "$2" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
}

prefixes=()
for package in zlib libpng1.6 giflib libsdl2 cli11 googletest; do
  version="$(source_version "$package")"
  [ -n "$version" ] || {
    echo "windows_libs.sh: no source of $package known to apt (run scripts/windows_deps.sh)" >&2
    exit 1
  }
  prefix="$work/libs/$package-${version#*:}"
  if [ ! -e "$prefix/.built" ]; then
    echo "Building $package $version for Windows" >&2
    source="$(fetch "$package" "$version")"
    rm -rf "$prefix" "$source/build-mingw"
    upstream="${version#*:}"
    "build_${package%1.6}" "$source" "$prefix" "${upstream%%[-+]*}"
    touch "$prefix/.built"
  fi
  [ "$package" = zlib ] && zlib_prefix="$prefix"
  prefixes+=("$prefix")
done
(
  IFS=';'
  echo "${prefixes[*]}"
)
