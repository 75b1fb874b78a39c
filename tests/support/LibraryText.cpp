/*
 * Reads one string resource directly from a text library that is mapped as data, so a test can
 * compare it with what the program shows.
 */
#include "tests/support/LibraryText.h"

#include <windows.h>

#include "tests/support/ProgramProcess.h"

namespace testing_support {

std::wstring LibraryText(const std::wstring& path, unsigned id) {
    HMODULE library =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!library)
        return L"<no library " + path + L">";
    const wchar_t* text = nullptr;
    // With a buffer size of zero, LoadStringW stores a pointer to the resource's own text in
    // `text` and returns its length. That text has no terminator, so the length bounds the copy.
    const int length = LoadStringW(library, id, reinterpret_cast<LPWSTR>(&text), 0);
    std::wstring result(text ? text : L"", static_cast<size_t>(length > 0 ? length : 0));
    // The copy is made before the library is freed, because `text` points into the mapped image.
    FreeLibrary(library);
    return result;
}

std::wstring LanguageText(const std::wstring& language, unsigned id) {
    return LibraryText(TestFolder() + L"Quilo\\Language Data\\V5.0\\" + language + L"\\qztxtOL.dll", id);
}

} // namespace testing_support
