; The per-user installer of danse: the program and its picture in the user's own
; programs folder, a Start-menu shortcut, and an uninstaller that removes all of it.
;   makensis -DVERSION=0.1 -DVERSION_QUAD=0.1.0.0 -DFILES=DIR -DICON=FILE.ico -DOUTFILE=FILE danse.nsi
; DIR holds danse.exe and mademoiselle.bmp. No administrator rights are asked for.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"

!ifndef VERSION | VERSION_QUAD | FILES | ICON | OUTFILE
  !error "give VERSION, VERSION_QUAD, FILES, ICON and OUTFILE with -D"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\danse"
!define PUBLISHER "danse maintainers"

Name "danse"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\danse"
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "danse"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de danse"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "© 2026 ${PUBLISHER}"

Section
  SetOutPath "$INSTDIR"
  File "${FILES}/danse.exe"
  File "${FILES}/mademoiselle.bmp"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the last SetOutPath: the program reads
  ; mademoiselle.bmp from there.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\danse.lnk" "$INSTDIR\danse.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "danse"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\danse.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\danse.exe"
  Delete "$INSTDIR\mademoiselle.bmp"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: whatever the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\danse.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
