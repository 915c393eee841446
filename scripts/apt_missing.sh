# Sourced by the scripts that install Debian packages: `sudo` (empty for root) and
# install_missing, which asks apt only for the packages that are not installed yet, so that a
# second run installs nothing.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Installs those of PACKAGES that are missing, after an update of apt's lists unless the caller
# has just made one (apt_updated=1).
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ "${apt_updated:-0}" -eq 1 ] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
