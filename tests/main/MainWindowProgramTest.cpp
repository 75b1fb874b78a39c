// The real PhoneBook.exe started on a phonebook, its list read through the window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/PhonebookDB.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/Wait.h"

namespace {

using testing_support::ProgramProcess;
using testing_support::WaitFor;

// The first column of every row of another process's list view: the item record and the text
// buffer must live in that process.
std::vector<std::wstring> RowsOf(HWND list, DWORD processId) {
    std::vector<std::wstring> rows;
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return rows;
    constexpr int kChars = 260;
    auto* remote = static_cast<char*>(VirtualAllocEx(
        process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.cchTextMax = kChars;
        item.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(LVITEMW));
        WriteProcessMemory(process, remote, &item, sizeof(item), nullptr);
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
        wchar_t text[kChars] = {};
        ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof(text) - sizeof(wchar_t), nullptr);
        rows.push_back(text);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return rows;
}

TEST(MainWindowProgram, ListsThePhonebookNamedOnTheCommandLineSorted) {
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
    const HWND list = GetDlgItem(main, 1045);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3; }));
    EXPECT_EQ(RowsOf(list, program.ProcessId()), (std::vector<std::wstring>{L"alice", L"Bob", L"Mallory"}));

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
