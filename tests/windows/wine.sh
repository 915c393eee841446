# Sourced by the Windows tests: Wine as scripts/windows.sh set it up, and the way from this
# machine's paths to the Windows program's.
command -v wine >/dev/null || { echo "SKIP: Wine is not installed (scripts/windows_deps.sh)"; exit 77; }
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || {
  echo "FAIL: no Wine prefix (WINEPREFIX); run the tests through scripts/windows.sh"
  exit 1
}
export WINEDEBUG=${WINEDEBUG:--all}
# The Windows name of a file of this machine's (Wine's drive Z: is the root).
windows_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}
