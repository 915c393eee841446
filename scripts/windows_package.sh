#!/usr/bin/env bash
# Makes what a Windows user downloads from the built program and screensaver: the installer
# (packaging/windows/veldrim.nsi, with Debian's NSIS) and a zip of the portable files, with the
# README and the licence as Windows text. scripts/windows.sh runs it.
#
#   scripts/windows_package.sh VERSION PROGRAM.exe SAVER.scr DIR
#
# DIR gets veldrim.exe, veldrim.scr, veldrim-setup.exe and veldrim-windows.zip.
set -euo pipefail

[ $# -eq 4 ] || {
  echo "Usage: scripts/windows_package.sh VERSION PROGRAM.exe SAVER.scr DIR" >&2
  exit 2
}
version=$1 program=$2 saver=$3 out=$4
root="$(cd "$(dirname "$0")/.." && pwd)"
for file in "$program" "$saver"; do
  [ -f "$file" ] || { echo "windows_package.sh: no file $file" >&2; exit 1; }
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The debugging symbols stay with the build: they are more than half of the program's size.
x86_64-w64-mingw32-strip -o "$work/veldrim.exe" "$program"
x86_64-w64-mingw32-strip -o "$work/veldrim.scr" "$saver"
# Windows' own text editor wants CR LF at each line's end.
sed 's/\r*$/\r/' "$root/README.md" >"$work/README.txt"
sed 's/\r*$/\r/' "$root/LICENSE" >"$work/LICENSE.txt"
# The same files give the same zip: one time for all, no owners or extra fields of this machine.
touch -d "@${SOURCE_DATE_EPOCH:-0}" "$work"/*
(cd "$work" && rm -f veldrim-windows.zip &&
  zip -q -X -D veldrim-windows.zip veldrim.exe veldrim.scr README.txt LICENSE.txt)

makensis -V2 -NOCD -DVERSION="$version" -DPROGRAM="$work/veldrim.exe" -DSAVER="$work/veldrim.scr" \
  -DLICENSE_FILE="$work/LICENSE.txt" -DOUTPUT="$work/veldrim-setup.exe" \
  "$root/packaging/windows/veldrim.nsi" >"$work/makensis.log" 2>&1 || {
  cat "$work/makensis.log" >&2
  echo "windows_package.sh: makensis could not make the installer" >&2
  exit 1
}
for file in veldrim.exe veldrim.scr veldrim-setup.exe veldrim-windows.zip; do
  cp "$work/$file" "$out/$file.tmp" && mv "$out/$file.tmp" "$out/$file"
done
