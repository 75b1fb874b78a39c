// The real PhoneBook.exe, started the way a user or the fax driver starts it.
#include <windows.h>

#include <gtest/gtest.h>

#include "lang/TextIds.h"
#include "tests/support/ProgramProcess.h"

namespace {

using testing_support::ProgramProcess;
using testing_support::TestFolder;
using testing_support::WindowText;

// A text straight from a built text library, read without the program's own loader.
std::wstring LibraryText(const wchar_t* language, unsigned id) {
    const std::wstring path = TestFolder() + L"Quilo\\Language Data\\V5.0\\" + language + L"\\qztxtOL.dll";
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!library)
        return L"<no library " + path + L">";
    const wchar_t* text = nullptr;
    const int length = LoadStringW(library, id, reinterpret_cast<LPWSTR>(&text), 0);
    std::wstring result(text ? text : L"", static_cast<size_t>(length > 0 ? length : 0));
    FreeLibrary(library);
    return result;
}

std::wstring SizeKey() { return L"Software\\Quilo\\" + LibraryText(L"en-US", TextId::ApplicationName); }

bool ReadDword(const std::wstring& key, const wchar_t* name, DWORD& value) {
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

// The user's interface language as the program sees it: ctest runs this executable once per
// language (LC_ALL set for the whole Wine process tree, which is where Wine takes it from).
std::wstring UserLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    return name;
}

TEST(EndToEnd, StartsInTheUsersLanguageAndClosesWritingItsSize) {
    const std::wstring language = UserLanguage();
    const bool rightToLeft = language == L"he-IL";
    RegDeleteKeyW(HKEY_CURRENT_USER, SizeKey().c_str());

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    // No phonebook named: the store is read-only, so the read-only title shows.
    EXPECT_EQ(WindowText(main), LibraryText(language.c_str(), TextId::MainWindowTitleReadOnly));
    EXPECT_EQ((GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, rightToLeft) << "language " << language.size();

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 12345;
    ASSERT_TRUE(program.WaitForExit(20000, exitCode)) << "the program did not end after its close request";
    EXPECT_EQ(exitCode, 0u);

    DWORD width = 0;
    DWORD height = 0;
    ASSERT_TRUE(ReadDword(SizeKey(), L"InitSize_X", width));
    ASSERT_TRUE(ReadDword(SizeKey(), L"InitSize_Y", height));
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
}

} // namespace
