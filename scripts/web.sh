#!/usr/bin/env bash
# Builds the page (index.html, its script, the program as WebAssembly and the icon) into one folder
# and serves it on 127.0.0.1 with Python's http.server, printing the address.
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
ninja -C build/icon veldrim_make_icon >/dev/null

mkdir -p "$out"
icons=$(mktemp -d)
trap 'rm -rf "$icons"' EXIT
build/icon/tools/veldrim_make_icon "$icons"
cp "$icons/64x64/veldrim.png" "$out/icon.png"
cp host/web/page/index.html host/web/page/page.js build/web/app/veldrim.js \
  build/web/app/veldrim.wasm "$out/"

if [ "$serve" = 1 ]; then
  echo "veldrim: serving the page at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
