#!/usr/bin/env bash
# Installs what the 64-bit Windows build needs: Debian's MinGW-w64 cross compiler, Wine to run its
# programs here, NSIS for the installer and zip for the portable files, and the source entry that
# lets scripts/windows_libs.sh fetch Debian's own sources of the libraries. Safe to run again: it
# asks apt only for what is missing.
set -euo pipefail

. "$(dirname "$0")/apt_missing.sh"

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64
  nsis zip
  # what apt-get source needs to unpack a source package
  dpkg-dev
)

# The libraries are built from Debian's sources, so apt needs a deb-src entry for the same mirror and
# suites that the machine already reads binaries from. It is written beside the machine's own list.
sources_entry=/etc/apt/sources.list.d/veldrim-deb-src.sources
if [ ! -e "$sources_entry" ]; then
  origin=/etc/apt/sources.list.d/debian.sources
  if [ -e "$origin" ]; then
    sed -n '/^Types:/,/^$/p' "$origin" | sed 's/^Types:.*/Types: deb-src/' |
      $sudo tee "$sources_entry" >/dev/null
  elif [ -e /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/veldrim-deb-src.list >/dev/null
    sources_entry=/etc/apt/sources.list.d/veldrim-deb-src.list
  else
    echo "windows_deps.sh: no Debian sources list found to derive a deb-src entry from" >&2
    exit 1
  fi
  $sudo apt-get update -qq
  apt_updated=1
fi

install_missing "${packages[@]}"
