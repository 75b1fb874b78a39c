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

// A double-click starts the program with the phonebook alone (-f). When another start holds that
// file open for changes, the engine would let the new window only look at it: the holder comes
// to the front instead and the new start ends without a window of its own.
TEST(MainWindowProgram, ASecondStartOnAPhonebookHeldForChangesBringsTheHolderForward) {
    store_test::TempFolder folder(true);
    const std::wstring book = folder.File(L"held.qpb");
    const std::wstring other = folder.File(L"other.qpb");
    for (const std::wstring& path : {book, other}) {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(path));
        ASSERT_EQ(store_test::AddTestEntry(db, L"Anna", L"555 0100"), PB_OK);
    }
    const std::wstring named = L"-f \"" + book + L"\"";
    const struct {
        const char* what;
        std::wstring first;  // the running window's start
        std::wstring second; // the new start
        bool secondHasItsOwnWindow;
    } cases[] = {
        {"the same file", named, named, false},
        {"the same file spelled otherwise", named, L"-f \"" + folder.File(L".\\HELD.QPB") + L"\"", false},
        {"another file", named, L"-f \"" + other + L"\"", true},
        // The fax driver's read-only start needs no writer's place, and gets its own window.
        {"the driver's read-only start", named, named + L" -^ \"1\"", true},
        // A window that only looks at the file holds nothing a second start could be refused.
        {"the running window only looks at it", named + L" -^ \"1\"", named, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramProcess first;
        ASSERT_TRUE(first.Start(c.first));
        const HWND held = first.WaitForMainWindow();
        ASSERT_NE(held, nullptr) << "the first window never appeared";
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(GetDlgItem(held, IDC_ENTRY_LIST), LVM_GETITEMCOUNT, 0, 0) == 1; }));

        ProgramProcess second;
        ASSERT_TRUE(second.Start(c.second));
        DWORD exitCode = 1;
        if (c.secondHasItsOwnWindow) {
            const HWND own = second.WaitForMainWindow();
            EXPECT_NE(own, nullptr) << "the second start showed no window";
            if (own)
                PostMessageW(own, WM_CLOSE, 0, 0);
            EXPECT_TRUE(second.WaitForExit(20000, exitCode));
        } else {
            EXPECT_TRUE(second.WaitForExit(20000, exitCode)) << "the second start stayed";
            EXPECT_EQ(exitCode, 0u);
            EXPECT_EQ(GetForegroundWindow(), held) << "the holder did not come to the front";
        }
        PostMessageW(held, WM_CLOSE, 0, 0);
        EXPECT_TRUE(first.WaitForExit(20000, exitCode));
    }
}

} // namespace
