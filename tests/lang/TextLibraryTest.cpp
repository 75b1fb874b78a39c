// The text libraries as built: loaded the way the program loads a language library
// and read with the system's LoadStringW, each must give every text exactly as its
// source has it. Comparing the Hebrew texts proves the resource compiler read the
// UTF-8 sources right.
#include "SourceTexts.h"

#include "lang/TextIds.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::wstring LibraryPath(const char* language) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    path.erase(path.find_last_of(L'\\') + 1);
    path += L"Quilo\\Language Data\\V5.0\\";
    for (const char* c = language; *c; ++c)
        path += static_cast<wchar_t>(*c);
    return path + L"\\qztxtOL.dll";
}

// The text as stored, or nothing when the library lacks the id (LoadStringW with a
// zero-length buffer hands out a pointer into the resource and the text's length).
std::u16string LoadText(HMODULE library, unsigned id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(library, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length));
}

} // namespace

TEST(TextLibrary, GivesEveryTextOfItsSourceUnchanged) {
    for (const auto& lang : pb::test::Languages()) {
        const std::wstring path = LibraryPath(lang.name);
        HMODULE library =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(library, nullptr) << lang.name << ": cannot load the library, error " << GetLastError();

        for (unsigned id : pb::test::DeclaredIds()) {
            const auto source = lang.texts.find(id);
            ASSERT_NE(source, lang.texts.end()) << lang.name << " source lacks text " << id;
            EXPECT_EQ(LoadText(library, id), source->second) << lang.name << " text " << id;
        }
        EXPECT_EQ(LoadText(library, TextId::ReadingOrder), lang.readingOrder) << lang.name;
        FreeLibrary(library);
    }
}
