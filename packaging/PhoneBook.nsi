; The Windows installer of the phonebook editor: a 64-bit, Unicode installer that puts the
; install tree under Program Files, registers the help pages where the program looks for them,
; adds a Start-menu entry that opens the person's own phonebook, registers the phonebook files
; (.qpb, and .pb of the old format) for all users, and adds an uninstaller. An administrator who rolls it out may name the
; company directory on the command line, /DIRECTORY=ldap://host/base-dn (or ldaps://), which
; becomes the machine's directory address. The build passes in:
;   VERSION      the program's version (x.y.z)
;   VERSION4     the same with four parts, for the file's version resource
;   FILES        NSIS lines that install every file of STAGE
;   REMOVE       NSIS lines that remove exactly those files and the folders they made
;   ICON         the program's icon
;   OUTFILE      the installer to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Fax Phonebook"
!define EXE "PhoneBook.exe"
!define UNINSTALLER "Uninstall.exe"
; Where the program reads its help path (the 64-bit view: the program is a 64-bit process).
!define HELP_KEY "Software\Quilo\PhoneBookAppHelpPath"
!define HELP_VALUE "HelpPath"
!define MAKER_KEY "Software\Quilo"
; The machine's company directory settings (the program reads them in the 64-bit view).
!define DIRECTORY_KEY "Software\Quilo\PhoneBookDirectory"
!define DIRECTORY_URL_VALUE "Url"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\FaxPhonebook"
; The Start menu opens the person's own phonebook, ready for changes (the program's -m).
!define START_MENU_OPTIONS '-m "1"'
; The phonebook files, for all users: the current format and the old one, each with a type of
; its own so that removing one never touches what another program made of the other.
!define CLASSES "Software\Classes"
!define NEW_FORMAT_EXTENSION ".qpb"
!define NEW_FORMAT_TYPE "FaxPhonebook.Phonebook"
!define OLD_FORMAT_EXTENSION ".pb"
!define OLD_FORMAT_TYPE "FaxPhonebook.OldPhonebook"
; SHChangeNotify's "an association changed", so that Explorer shows the icon without a restart.
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" ""

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the languages the program does; Windows' interface language picks one,
; and the same choice names the help pages registered below.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Hebrew"

Var HelpLanguage
Var DirectoryUrl
Var DirectoryGiven

; $DirectoryUrl from /DIRECTORY= on the command line, $DirectoryGiven 1 when the option is there.
; FileFunc's GetOptions ends a value at the next "/", which every URL holds; the value here ends
; at a blank (a URL has none) or, given in quotes, at the closing quote.
Function ReadDirectoryOption
  StrCpy $DirectoryUrl ""
  StrCpy $DirectoryGiven 0
  ${GetParameters} $R0
  StrLen $R3 $R0
  StrCpy $R2 0
  ${DoWhile} $R2 < $R3
    StrCpy $R1 $R0 11 $R2
    IntOp $R4 $R2 - 1
    StrCpy $R5 " "
    ${If} $R4 >= 0
      StrCpy $R5 $R0 1 $R4
    ${EndIf}
    ${If} $R1 == "/DIRECTORY="
    ${AndIf} $R5 == " "
      StrCpy $DirectoryGiven 1
      IntOp $R2 $R2 + 11
      StrCpy $R6 " "
      StrCpy $R1 $R0 1 $R2
      ${If} $R1 == '"'
        StrCpy $R6 '"'
        IntOp $R2 $R2 + 1
      ${EndIf}
      ${DoWhile} $R2 < $R3
        StrCpy $R1 $R0 1 $R2
        ${IfThen} $R1 == $R6 ${|} ${ExitDo} ${|}
        StrCpy $DirectoryUrl "$DirectoryUrl$R1"
        IntOp $R2 $R2 + 1
      ${Loop}
      ${ExitDo}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
FunctionEnd

Function .onInit
  SetShellVarContext all
  SetRegView 64

  ; /DIRECTORY=: only an ldap:// or ldaps:// URL; anything else ends the install before it
  ; changes anything, as a mistyped address in a roll-out script would otherwise go unnoticed.
  Call ReadDirectoryOption
  ${If} $DirectoryGiven == 1
    StrCpy $R1 $DirectoryUrl 7
    StrCpy $R2 $DirectoryUrl 8
    ${If} $R1 != "ldap://"
    ${AndIf} $R2 != "ldaps://"
      MessageBox MB_ICONSTOP "/DIRECTORY= needs an ldap:// or ldaps:// address, not $\"$DirectoryUrl$\"." /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

; Registers one file type: the extension names the type, the type has the program's icon and an
; "Open" that hands the file to the program as -f, the way the program takes a phonebook.
!macro RegisterFileType EXTENSION TYPE
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}" "" "${TYPE}"
  WriteRegStr HKLM "${CLASSES}\${TYPE}" "" "${PRODUCT}"
  WriteRegStr HKLM "${CLASSES}\${TYPE}\DefaultIcon" "" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${CLASSES}\${TYPE}\shell\open\command" "" '"$INSTDIR\${EXE}" -f "%1"'
!macroend

; Takes back one file type, but only as far as it is still ours: a type whose "Open" now starts
; another program (another copy installed elsewhere, or a program that took the type over)
; stays, and so does an extension that now names another type.
!macro UnregisterFileType EXTENSION TYPE
  ReadRegStr $R0 HKLM "${CLASSES}\${TYPE}\shell\open\command" ""
  ${If} $R0 == '"$INSTDIR\${EXE}" -f "%1"'
    DeleteRegKey HKLM "${CLASSES}\${TYPE}"
    ReadRegStr $R1 HKLM "${CLASSES}\${EXTENSION}" ""
    ${If} $R1 == "${TYPE}"
      DeleteRegValue HKLM "${CLASSES}\${EXTENSION}" ""
      ; Other programs' entries under the extension (their "Open with") stay.
      DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}"
    ${EndIf}
  ${EndIf}
!macroend

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ${If} $LANGUAGE == ${LANG_HEBREW}
    StrCpy $HelpLanguage "he-IL"
  ${Else}
    StrCpy $HelpLanguage "en-US"
  ${EndIf}
  ; %s is where the program puts the topic of the window that asks for help.
  WriteRegStr HKLM "${HELP_KEY}" "${HELP_VALUE}" "$INSTDIR\Help\$HelpLanguage\%s.html"

  ${If} $DirectoryUrl != ""
    WriteRegStr HKLM "${DIRECTORY_KEY}" "${DIRECTORY_URL_VALUE}" "$DirectoryUrl"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" '${START_MENU_OPTIONS}' "$INSTDIR\${EXE}" 0

  !insertmacro RegisterFileType "${NEW_FORMAT_EXTENSION}" "${NEW_FORMAT_TYPE}"
  !insertmacro RegisterFileType "${OLD_FORMAT_EXTENSION}" "${OLD_FORMAT_TYPE}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there and nothing else: phonebooks a user kept in the program's
; folder stay, and so does the folder that holds them. The maker's registry key goes only when
; nothing else of the maker's lives in it.
Section "Uninstall"
  !include "${REMOVE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  !insertmacro UnregisterFileType "${NEW_FORMAT_EXTENSION}" "${NEW_FORMAT_TYPE}"
  !insertmacro UnregisterFileType "${OLD_FORMAT_EXTENSION}" "${OLD_FORMAT_TYPE}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  DeleteRegValue HKLM "${HELP_KEY}" "${HELP_VALUE}"
  DeleteRegKey /ifempty HKLM "${HELP_KEY}"
  ; The directory's machine settings go with the program (the users' own sign-ins stay theirs).
  DeleteRegKey HKLM "${DIRECTORY_KEY}"
  DeleteRegKey /ifempty HKLM "${MAKER_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
