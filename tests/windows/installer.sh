# The installer, run silently in a Wine prefix of its own: the program lands under Program Files,
# the screensaver in the 64-bit system folder, the Start menu entry and the uninstaller's entry in
# Add or Remove Programs are made, and the uninstaller, silent too, takes every one of them away.
#   installer.sh   (the installer is $VELDRIM_WINDOWS_FILES/veldrim-setup.exe)
set -u
source "$(dirname "$0")/wine.sh"
[ -n "${VELDRIM_WINDOWS_FILES:-}" ] || {
  echo "SKIP: no installer made (VELDRIM_WINDOWS_FILES; scripts/windows.sh sets it)"
  exit 77
}
setup="$VELDRIM_WINDOWS_FILES/veldrim-setup.exe"
[ -f "$setup" ] || { echo "FAIL: no installer at $setup"; exit 1; }

# What the installer writes stays out of the prefix the other tests share.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine"
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$scratch"' EXIT
wineboot --init >/dev/null 2>&1 || { echo "FAIL: wineboot could not make a prefix"; exit 1; }

drive="$WINEPREFIX/drive_c"
installed=(
  "$drive/Program Files/veldrim/veldrim.exe"
  "$drive/Program Files/veldrim/uninstall.exe"
  "$drive/windows/system32/veldrim.scr"
  "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/veldrim.lnk"
)
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\veldrim'
fail=0

wine "$(windows_path "$setup")" /S >/dev/null 2>&1
rc=$?
# The installer's children and Wine's registry writes are done once the server is idle.
wineserver -w
[ $rc -eq 0 ] || { echo "FAIL: the silent install exited with $rc"; fail=1; }
for file in "${installed[@]}"; do
  [ -f "$file" ] || { echo "FAIL: not installed: ${file#"$drive/"}"; fail=1; }
done
cmp -s "$VELDRIM_WINDOWS_FILES/veldrim.exe" "${installed[0]}" ||
  { echo "FAIL: the installed veldrim.exe is not the one built"; fail=1; }
cmp -s "$VELDRIM_WINDOWS_FILES/veldrim.scr" "${installed[2]}" ||
  { echo "FAIL: the installed veldrim.scr is not the one built"; fail=1; }
uninstall=$(wine reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r')
[[ $uninstall == *'C:\Program Files\veldrim\uninstall.exe'* ]] ||
  { echo "FAIL: no uninstaller in Add or Remove Programs: '$uninstall'"; fail=1; }
# The installed program runs from where it was put.
version=$(wine "C:\\Program Files\\veldrim\\veldrim.exe" --version </dev/null 2>&1 | tr -d '\r')
[[ $version == veldrim* ]] || { echo "FAIL: the installed program says '$version'"; fail=1; }
[ $fail -eq 0 ] || exit 1

wine "C:\\Program Files\\veldrim\\uninstall.exe" /S >/dev/null 2>&1
rc=$?
# The uninstaller runs on from a copy of itself, so that it can delete the original.
wineserver -w
[ $rc -eq 0 ] || { echo "FAIL: the silent uninstall exited with $rc"; fail=1; }
for file in "${installed[@]}"; do
  [ ! -e "$file" ] || { echo "FAIL: left behind: ${file#"$drive/"}"; fail=1; }
done
[ ! -e "$drive/Program Files/veldrim" ] || { echo "FAIL: left behind: Program Files/veldrim"; fail=1; }
wine reg query "$key" >/dev/null 2>&1 && { echo "FAIL: the uninstaller's entry is left"; fail=1; }
[ $fail -eq 0 ] && echo "installed and uninstalled silently"
exit $fail
