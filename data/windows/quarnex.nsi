; The Windows installer: the game's folder under Program Files, a Start-menu
; shortcut and an entry in Apps & features, all of which its uninstaller takes
; away again. /S installs and uninstalls silently. scripts/package-windows.sh
; runs makensis in the folder's parent directory with
;   VERSION     the game's version
;   FOLDER_NSH  the folder's files, listed by scripts/lib/windows-package.py nsis
;   ICON        the game's icon (quarnex.ico of the build)
;   OUTFILE     where the installer goes

; Debian's wine64 runs only 64-bit programs, and the game is one anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include "${FOLDER_NSH}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnex"
!define SHORTCUT "$SMPROGRAMS\Quarnex.lnk"

Name "Quarnex"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quarnex"
BrandingText "Quarnex ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Quarnex"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "Quarnex ${VERSION} installer"
VIAddVersionKey CompanyName "Quarnex developers"
VIAddVersionKey LegalCopyright "2026 Quarnex developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; No "run now" on the last page: the installer runs as administrator, and a
; program it starts would too. The game is started from the Start menu, as
; the user.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Windows 10 is what the game is made for (the readme says so), but nothing
; stops it on an older 64-bit Windows, which is what Wine calls itself.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  !insertmacro QuarnexInstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quarnex.exe" "" "$INSTDIR\quarnex.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "Quarnex"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "Quarnex developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\quarnex.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize ${QUARNEX_SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Section Uninstall
  Delete "${SHORTCUT}"
  !insertmacro QuarnexRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
