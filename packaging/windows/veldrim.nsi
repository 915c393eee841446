; The installer of veldrim for 64-bit Windows, made with NSIS (scripts/windows_package.sh runs
; makensis with the files and the version defined):
;   makensis -DVERSION=x.y.z -DPROGRAM=veldrim.exe -DSAVER=veldrim.scr -DLICENSE_FILE=LICENSE.txt
;            -DOUTPUT=veldrim-setup.exe veldrim.nsi
; It puts the program in the Program Files folder, the screensaver in the system folder (where the
; Screen Saver settings list it), a Start menu entry for every user, and an uninstaller that Add or
; Remove Programs lists and that takes all of them away again. /S installs or uninstalls silently.

!ifndef VERSION | PROGRAM | SAVER | LICENSE_FILE | OUTPUT
  !error "define VERSION, PROGRAM, SAVER, LICENSE_FILE and OUTPUT (see the top of this file)"
!endif

; A 64-bit installer: it sees the 64-bit system folder and Program Files as they are, with no file
; system or registry redirection between it and them.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\veldrim"

Name "veldrim ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\veldrim"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "veldrim"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "veldrim installer"
VIAddVersionKey "LegalCopyright" "MIT licence"

PageEx license
  LicenseData "${LICENSE_FILE}"
PageExEnd
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "veldrim"
  SetOutPath "$INSTDIR"
  File "/oname=veldrim.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The Screen Saver settings list the .scr files of the system folder.
  SetOutPath "$SYSDIR"
  File "/oname=veldrim.scr" "${SAVER}"
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\veldrim.lnk" "$INSTDIR\veldrim.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "veldrim"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "veldrim developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veldrim.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\veldrim.lnk"
  Delete "$SYSDIR\veldrim.scr"
  Delete "$INSTDIR\veldrim.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
