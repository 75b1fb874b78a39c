#pragma once
// Start-up of the program: options, help path, language texts, owner window, main window and
// the one message loop of the process. The decisions are separate functions so that tests
// can check them one by one against the real registry and text libraries.
#include <windows.h>

#include <string>

#include "app/CommandLine.h"
#include "directory/DirectorySettings.h"

namespace Startup {

// The whole life of the process; always answers 0.
int Run(HINSTANCE instance, const wchar_t* commandLine);

// Options from the wide command line (never the ANSI one: paths outside the code page survive).
pb::StartupOptions ReadOptions(const wchar_t* commandLine);

// -h when given; otherwise, with a phonebook named by -f, the registered help path; blank
// without -f even when the registry holds one.
std::wstring DetermineHelpPath(const pb::StartupOptions& options);

// Folder of the running program's file, with its trailing backslash; empty when it has none.
std::wstring ProgramFolder();

// <folder>Quilo\Language Data\V5.0\<language>\qztxtOL.dll
std::wstring TextLibraryPath(const std::wstring& programFolder, const std::wstring& language);

// Chooses the text library by the user's interface language, or through the printer's driver
// when a printer is named, and loads it for the static text look-ups and into the
// application's text library. Missing libraries leave the built-in English texts in charge.
// Answers the language of the library now in use (the name of its folder, "he-IL"), empty when
// none loaded.
std::wstring LoadTextLibrary(const pb::StartupOptions& options);

// The help pages installed with the program: <folder>Help\<language>\%s.html when that folder
// exists, else the English pages (a language without pages of its own gets those rather than
// none), else blank.
std::wstring InstalledHelpPath(const std::wstring& programFolder, const std::wstring& language);

// The help path of the process: DetermineHelpPath's, and when that is blank (no -h, nothing
// registered, or no -f at all) the installed pages in the language of the texts, so that help
// works out of the box while -h and the registry keep the last word.
std::wstring ChooseHelpPath(const pb::StartupOptions& options, const std::wstring& programFolder,
                            const std::wstring& language);

// With a phonebook named alone (as a double-click names one), or with -m the personal phonebook,
// the window of another start that holds it open for writing is brought to the front: true then,
// and this start has nothing to do.
bool StartsOnHeldPhonebook(const pb::StartupOptions& options);

// Template of the main window: the right-to-left twin for right-to-left languages.
UINT MainWindowTemplate();

// The company directory -f names (ldap://... or ldaps://..., UTF-8): the settings' way of reading
// a directory with that address. The user's saved sign-in goes only to the server the settings
// name: a command line naming another server does not get the user's password.
pb::DirectorySettings DirectorySettingsFor(const std::string& url);

} // namespace Startup
