#!/usr/bin/env bash
# Builds the page (index.html, its scripts and style, the program as WebAssembly, the icons, the
# web app manifest, the service worker and an example of embedding) into one folder and serves it
# on 127.0.0.1 with Python's http.server, printing the address.
#
#   scripts/web.sh [--port N]         build into build/site and serve it (port 8000 by default)
#   scripts/web.sh --build-only DIR   build into DIR and serve nothing
set -euo pipefail

usage() {
  echo "Usage: scripts/web.sh [--port N] | --build-only DIR"
}

out=""
port=8000
serve=1
while [ $# -gt 0 ]; do
  case $1 in
    --build-only)
      [ $# -ge 2 ] || { echo "web.sh: --build-only needs a folder" >&2; usage >&2; exit 2; }
      out=$2 serve=0
      shift 2 ;;
    --port)
      [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number" >&2; usage >&2; exit 2; }
      port=$2
      shift 2 ;;
    -h|--help)
      usage
      exit 0 ;;
    *)
      echo "web.sh: unknown argument '$1'" >&2
      usage >&2
      exit 2 ;;
  esac
done

here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
# A relative folder is the caller's.
case $out in
  "") out=$root/build/site ;;
  /*) ;;
  *) out=$here/$out ;;
esac
scripts/deps.sh

# The program for the browser. emcc finds its JavaScript parser among Debian's Node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_WERROR=ON \
  > /dev/null 2> >(grep -v "^configure:" >&2)
ninja -C build/web veldrim_web >/dev/null
# The icon, drawn by the desktop build's icon maker.
cmake -S . -B build/icon -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIM_TESTS=OFF \
  -DVELDRIM_BENCH=OFF -DVELDRIM_SDL=OFF >/dev/null
ninja -C build/icon veldrim_make_icon veldrim_page_numbers >/dev/null

mkdir -p "$out"
icons=$(mktemp -d)
trap 'rm -rf "$icons"' EXIT
build/icon/tools/veldrim_make_icon "$icons" 64 192 512
cp "$icons/64x64/veldrim.png" "$out/icon.png"
cp "$icons/192x192/veldrim.png" "$out/icon-192.png"
cp "$icons/512x512/veldrim.png" "$out/icon-512.png"
# A file of an earlier build that this one no longer has would stay cached for nothing.
rm -f "$out"/*.js "$out"/*.html "$out"/*.css
page=(host/web/page/*.html host/web/page/*.js host/web/page/*.css host/web/page/*.webmanifest)
cp "${page[@]}" build/web/app/veldrim.js build/web/app/veldrim.wasm "$out/"
# The numbers that the page shares with the program, from the program's own header.
build/icon/app/veldrim_page_numbers >"$out/page_numbers.js"
# The service worker keeps every file but itself, each named with the hash of its content, so that
# a build that changes any of them is a new worker with a cache of its own.
files=""
for file in "$out"/*; do
  name=$(basename "$file")
  [ "$name" = sw.js ] && continue
  files+="\"$name\": \"$(sha256sum "$file" | cut -c1-16)\", "
done
sed -i "s|{/\* the files and their content hashes, written by scripts/web.sh \*/}|{${files%, }}|" \
  "$out/sw.js"
grep -q '"index.html"' "$out/sw.js" || { echo "web.sh: the service worker's file list is missing" >&2; exit 1; }

if [ "$serve" = 1 ]; then
  echo "veldrim: serving the page at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
