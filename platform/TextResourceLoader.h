#pragma once
// The process-wide source of user-visible texts: a language text library (a resource-only DLL
// with a STRINGTABLE) and, behind it, the built-in English table, so that a text is never blank
// because a library is missing or incomplete. Used from the user-interface thread.
//
// Note: <windows.h> #defines LoadString, not LoadStringW, so the member name below is safe.

#include <windows.h>

#include <string>

class TextResourceLoader {
public:
    // The user's interface language as a locale name such as "en-US" or "he-IL": the level of
    // the text library's path. Never empty ("en-US" when the system cannot tell).
    static std::wstring GetCurrentUserUILanguage();

    // Loads the library at `libraryPath` as resource data (never runs its code). True when it
    // loaded; it then replaces any earlier library. False leaves the earlier state as it was.
    // `reserved` is passed as false by every caller and has no effect.
    static bool Initialize(const std::wstring& libraryPath, bool reserved);
    // The same with the library that GenerateTextDllFilePath derives from the printer.
    static bool Initialize(HANDLE printer, bool reserved);

    // The text library of a printer: the folder of the printer driver's file, then
    // "Quilo\Language Data\V5.0\<user's UI language>\qztxtOL.dll". Empty when the printer or its
    // driver cannot be queried.
    static std::wstring GenerateTextDllFilePath(HANDLE printer);

    // The text of `id` from the loaded library; when the library lacks it (or none is loaded),
    // the built-in English text; empty only when neither has it.
    static std::wstring LoadStringW(unsigned id);

    // True when the loaded library declares right-to-left reading (its text
    // TextId::ReadingOrder is "RTL"). The built-in texts are English: false.
    static bool IsRightToLeftLanguage();

    // Unloads the library; texts come from the built-in table again. For tests.
    static void Reset();
};
