// The real PhoneBook.exe started on a phonebook, its list read through the window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/TextIds.h"
#include "resources/ResourceIds.h"
#include "store/PhonebookDB.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/LibraryText.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemoteListView.h"
#include "tests/support/SavedRegistryKey.h"
#include "tests/support/Wait.h"

namespace {

using testing_support::LanguageText;
using testing_support::ProgramProcess;
using testing_support::RemoteListRows;
using testing_support::SavedRegistryKey;
using testing_support::WaitFor;

TEST(MainWindowProgram, ListsThePhonebookNamedOnTheCommandLineSorted) {
    // The program stores its window size under its own name when it closes.
    const SavedRegistryKey sizeKey(HKEY_CURRENT_USER,
                                   L"Software\\Quilo\\" + LanguageText(L"en-US", TextId::ApplicationName));
    store_test::TempFolder folder(true);
    const std::wstring book = folder.File(L"program.qpb");
    {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(book));
        for (const wchar_t* name : {L"Mallory", L"alice", L"Bob"})
            ASSERT_EQ(store_test::AddTestEntry(db, name, L"555 0100"), PB_OK);
    }
    ProgramProcess program;
    ASSERT_TRUE(program.Start(L"-f \"" + book + L"\""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    const HWND list = GetDlgItem(main, IDC_ENTRY_LIST);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3; }));
    EXPECT_EQ(RemoteListRows(list), (std::vector<std::wstring>{L"alice", L"Bob", L"Mallory"}));

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
