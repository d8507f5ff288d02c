; The Windows installer of QuelmRandomizer, built by scripts/package-windows with makensis:
;   makensis -DVERSION=x.y.z.w -DSTAGE=<folder with the files> -DOUTFILE=<installer.exe> installer.nsi
; Installs both programs for all users (in Program Files, with the Start menu shortcuts in the
; all-users Start menu) and an uninstaller; "Open with" for .smc and .sfc files is an optional
; section. The uninstaller removes everything the installer or the programs wrote outside the
; user's documents: the programs, shortcuts and registry entries, and the cache folder an earlier
; version of the command line kept; the form's saved settings stay unless the user ticks "remove settings".
Target amd64-unicode  ; a 64-bit installer for the 64-bit programs
!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "QuelmRandomizer ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\QuelmRandomizer"
InstallDirRegKey HKLM "Software\QuelmRandomizer" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "QuelmRandomizer"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "QuelmRandomizer installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "the QuelmRandomizer developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuelmRandomizer"
; Where the desktop program keeps its settings (HKEY_CURRENT_USER).
!define SETTINGS_KEY "Software\Local AppWizard-Generated Applications\QuelmRandomizer"
!define SETTINGS_PARENT_KEY "Software\Local AppWizard-Generated Applications"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENCE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; An installation for all users: shortcuts go to the all-users Start menu, and the uninstaller
; removes them from there.
Function .onInit
  SetShellVarContext all
FunctionEnd

Section "QuelmRandomizer (required)" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\QuelmRandomizer.exe"
  File "${STAGE}\quelm-randomizer.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENCE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "Software\QuelmRandomizer" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "QuelmRandomizer"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the QuelmRandomizer developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\QuelmRandomizer.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Start menu shortcut" SecShortcut
  CreateDirectory "$SMPROGRAMS\QuelmRandomizer"
  CreateShortcut "$SMPROGRAMS\QuelmRandomizer\QuelmRandomizer.lnk" "$INSTDIR\QuelmRandomizer.exe"
  CreateShortcut "$SMPROGRAMS\QuelmRandomizer\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
SectionEnd

; Offers QuelmRandomizer under "Open with" for ROM files, without taking over their default program.
Section /o "Open with for .smc and .sfc files" SecOpenWith
  WriteRegStr HKLM "Software\Classes\Applications\QuelmRandomizer.exe\shell\open\command" "" '"$INSTDIR\QuelmRandomizer.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\QuelmRandomizer.exe\SupportedTypes" ".smc" ""
  WriteRegStr HKLM "Software\Classes\Applications\QuelmRandomizer.exe\SupportedTypes" ".sfc" ""
  WriteRegStr HKLM "Software\Classes\.smc\OpenWithList\QuelmRandomizer.exe" "" ""
  WriteRegStr HKLM "Software\Classes\.sfc\OpenWithList\QuelmRandomizer.exe" "" ""
SectionEnd

Section "Uninstall"
  SectionIn RO
  Delete "$INSTDIR\QuelmRandomizer.exe"
  Delete "$INSTDIR\quelm-randomizer.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENCE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\QuelmRandomizer\QuelmRandomizer.lnk"
  Delete "$SMPROGRAMS\QuelmRandomizer\Uninstall.lnk"
  RMDir "$SMPROGRAMS\QuelmRandomizer"
  DeleteRegKey HKLM "Software\Classes\Applications\QuelmRandomizer.exe"
  DeleteRegKey HKLM "Software\Classes\.smc\OpenWithList\QuelmRandomizer.exe"
  DeleteRegKey HKLM "Software\Classes\.sfc\OpenWithList\QuelmRandomizer.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\QuelmRandomizer"
  ; The cache of patch bases an earlier version of the command line kept in the user's local
  ; application data (this version writes nothing there).
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\QuelmRandomizer\Cache"
  RMDir "$LOCALAPPDATA\QuelmRandomizer"
  SetShellVarContext all
SectionEnd

; Unticked: the user's choices in the form, the recent files and the window's place stay for a
; later installation.
Section /o "un.Remove settings" SecRemoveSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${SETTINGS_PARENT_KEY}"
SectionEnd

; A silent uninstallation removes the settings too when given /RemoveSettings.
Function un.onInit
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RemoveSettings" $R1
  IfErrors +2
  SectionSetFlags ${SecRemoveSettings} ${SF_SELECTED}
FunctionEnd
