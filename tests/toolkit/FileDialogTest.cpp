/*
 * Tests the file selection dialog wrapper in three ways: the filter buffer that MakeFilter builds
 * from pairs of a label resource id and a pattern, the flags the dialog keeps, and Run against the
 * real common dialog. FilterStrings turns a filter buffer back into its strings so the test can
 * compare them. In the Run tests, the UiDriver is told how to answer before Run is called, because
 * Run blocks until the modal dialog closes. The driver then records each dialog it saw.
 */
#include "platform/TextResourceLoader.h"
#include "tests/support/UiDriver.h"
#include "toolkit/UIFileSelectionDialog.h"

#include <cderr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::UiDriver;

// Labels of the program's file filters.
constexpr unsigned kPhonebooks = 1585;
constexpr unsigned kAllFiles = 3682;

// The strings of a filter buffer, up to its final zero character; `terminated` tells whether
// that final zero is there, right at the end of the buffer.
std::vector<std::wstring> FilterStrings(const ByteBuffer& buffer, bool& terminated) {
    std::vector<std::wstring> strings;
    const wchar_t* p = buffer.AsWideChars();
    // The buffer holds wide characters, so the count is its size in bytes divided by two; an odd
    // trailing byte is dropped.
    const size_t count = buffer.Size() / sizeof(wchar_t);
    size_t i = 0;
    terminated = false;
    while (i < count) {
        if (p[i] == L'\0') {
            // An empty string ends the list. The buffer counts as terminated only if this zero is
            // its very last character. For "a\0b\0\0", the count is 5: reading "a" leaves i at 2,
            // reading "b" leaves i at 4, p[4] is zero, and 4 + 1 == 5.
            terminated = i + 1 == count;
            break;
        }
        std::wstring s;
        while (i < count && p[i] != L'\0')
            s += p[i++];
        // This skips the string's own zero. If the buffer ends in the middle of a string, i
        // reaches count, the loop ends and terminated stays false.
        ++i; // its zero
        strings.push_back(s);
    }
    return strings;
}

TEST(UIFileSelectionDialog, FilterOfThreePairsHoldsSixStringsAndAFinalZero) {
    const ByteBuffer filter = UIFileSelectionDialog::MakeFilter(
        {{kPhonebooks, L"*.qpb; *.pb"}, {kAllFiles, L"*.*"}, {kPhonebooks, L"*.qpb"}});
    bool terminated = false;
    const auto strings = FilterStrings(filter, terminated);
    const std::wstring phonebooks = TextResourceLoader::LoadStringW(kPhonebooks);
    const std::wstring allFiles = TextResourceLoader::LoadStringW(kAllFiles);
    // An empty label would be read as the end of the list, so the labels must load before they are
    // compared.
    ASSERT_FALSE(phonebooks.empty());
    ASSERT_FALSE(allFiles.empty());
    const std::vector<std::wstring> expected{phonebooks, L"*.qpb; *.pb", allFiles,
                                             L"*.*",     phonebooks,     L"*.qpb"};
    EXPECT_EQ(strings, expected);
    EXPECT_TRUE(terminated);
    // An empty list of pairs gives an empty buffer, not a lone zero.
    EXPECT_TRUE(UIFileSelectionDialog::MakeFilter({}).IsEmpty());
}

TEST(UIFileSelectionDialog, AlwaysUsesTheExplorerStyle) {
    UIFileSelectionDialog dialog(false, L"qpb", L"", OFN_FILEMUSTEXIST, ByteBuffer(), nullptr);
    // OFN_EXPLORER is added both at construction and by SetFlags. SetFlags replaces the other
    // flags rather than adding to them, so OFN_FILEMUSTEXIST is gone afterwards.
    EXPECT_EQ(dialog.GetFlags(), DWORD(OFN_FILEMUSTEXIST | OFN_EXPLORER));
    dialog.SetFlags(OFN_OVERWRITEPROMPT);
    EXPECT_EQ(dialog.GetFlags(), DWORD(OFN_OVERWRITEPROMPT | OFN_EXPLORER));
    EXPECT_EQ(dialog.GetPath(), L"") << "nothing chosen yet";
}

// The real dialog, answered with Cancel the way a user would.
TEST(UIFileSelectionDialog, CancelledRunGivesNoPath) {
    // The open and the save forms are each cancelled.
    for (bool isSave : {false, true}) {
        UiDriver driver;
        driver.ThenPress(IDCANCEL);
        UIFileSelectionDialog dialog(isSave, L"qpb", L"previous.qpb", OFN_HIDEREADONLY,
                                     UIFileSelectionDialog::MakeFilter({{kPhonebooks, L"*.qpb"}}), nullptr);
        dialog.title = L"Choose a phonebook";
        // The error starts nonzero, so the later check shows that Run wrote zero into it.
        DWORD error = 12345;
        EXPECT_FALSE(dialog.Run(error));
        EXPECT_EQ(error, 0u) << "a cancel is no error";
        EXPECT_EQ(dialog.GetPath(), L"");
        // Exactly one dialog came up and was answered.
        ASSERT_EQ(driver.Seen().size(), 1u) << "the file dialog came up";
        EXPECT_EQ(driver.Seen()[0].caption, L"Choose a phonebook");
    }
}

// The real dialog, given a file name and OK.
TEST(UIFileSelectionDialog, ChosenFileIsThePath) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns the folder with a trailing backslash, so appending the name gives a
    // full path.
    const std::wstring path = std::wstring(folder) + L"toolkit-chosen.qpb";
    UiDriver driver;
    driver.Then([&](HWND dialog) {
        // The explorer form's file-name box is a combo box (1148) or an edit (1152).
        for (int id : {1148, 1152})
            if (HWND box = GetDlgItem(dialog, id))
                SetWindowTextW(box, path.c_str());
        UiDriver::Press(dialog, IDOK);
    });
    UIFileSelectionDialog dialog(true, L"qpb", L"", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, ByteBuffer(),
                                 nullptr);
    DWORD error = 12345;
    // The test is in save mode with only OFN_PATHMUSTEXIST set, so the file need not exist.
    EXPECT_TRUE(dialog.Run(error));
    EXPECT_EQ(error, 0u);
    // Windows paths ignore case, so the comparison does too.
    EXPECT_EQ(_wcsicmp(dialog.GetPath().c_str(), path.c_str()), 0) << dialog.GetPath().c_str();
    EXPECT_EQ(dialog.GetFileTitle(), L"toolkit-chosen.qpb");
}

} // namespace
