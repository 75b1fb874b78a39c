// The real PhoneBook.exe, started the way a user or the fax driver starts it. ctest runs this
// executable once per language (LC_ALL set for the whole Wine process tree, which is where Wine
// takes the user's language from) and names the language it meant in PB_TEST_LANGUAGE.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "lang/TextIds.h"
#include "tests/support/LibraryText.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/SavedRegistryKey.h"

namespace {

using testing_support::LanguageText;
using testing_support::ProgramProcess;
using testing_support::SavedRegistryKey;
using testing_support::WindowText;

constexpr DWORD kExitTimeoutMs = 20000;
const wchar_t kEnglish[] = L"en-US";
const wchar_t kHebrew[] = L"he-IL";

std::wstring SizeKey(const std::wstring& language) {
    return L"Software\\Quilo\\" + LanguageText(language, TextId::ApplicationName);
}

bool ReadDword(const std::wstring& key, const wchar_t* name, DWORD& value) {
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

// The user's interface language as the program sees it.
std::wstring UserLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    return name;
}

// The language ctest meant for this run; empty when the executable was started by hand.
std::wstring IntendedLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const DWORD length = GetEnvironmentVariableW(L"PB_TEST_LANGUAGE", name, LOCALE_NAME_MAX_LENGTH);
    return length > 0 && length < LOCALE_NAME_MAX_LENGTH ? name : L"";
}

bool HasRightToLeftLayout(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// The program's window size is the user's own setting: every test here puts it back.
class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring intended = IntendedLanguage();
        if (!intended.empty()) {
            ASSERT_EQ(language, intended) << "the language of this run never reached Wine";
        }
    }

    const std::wstring language = UserLanguage();
    const SavedRegistryKey englishSizeKey{HKEY_CURRENT_USER, SizeKey(kEnglish)};
    const SavedRegistryKey hebrewSizeKey{HKEY_CURRENT_USER, SizeKey(kHebrew)};
};

TEST_F(EndToEnd, StartsInTheUsersLanguageAndClosesWritingItsSize) {
    const bool rightToLeft = language == kHebrew;
    const std::wstring title = LanguageText(language, TextId::MainWindowTitleReadOnly);
    if (language != kEnglish) {
        ASSERT_NE(title, LanguageText(kEnglish, TextId::MainWindowTitleReadOnly)) << "English would pass too";
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, SizeKey(language).c_str());

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    // No phonebook named: the store is read-only, so the read-only title shows.
    EXPECT_EQ(WindowText(main), title);
    EXPECT_EQ(HasRightToLeftLayout(main), rightToLeft);

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 12345;
    ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, exitCode))
        << "the program did not end after its close request";
    EXPECT_EQ(exitCode, 0u);

    DWORD width = 0;
    DWORD height = 0;
    ASSERT_TRUE(ReadDword(SizeKey(language), L"InitSize_X", width));
    ASSERT_TRUE(ReadDword(SizeKey(language), L"InitSize_Y", height));
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
}

} // namespace
