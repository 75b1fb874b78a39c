// The hand-over as the fax driver uses the program: the real PhoneBook.exe started on a phonebook
// read-only with a target phonebook; the person selects recipients and presses the copy button;
// the target then holds exactly those recipients and the phonebook itself is untouched.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/PhonebookDB.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemoteListView.h"
#include "tests/support/Wait.h"

namespace {

using testing_support::PbtoolOutput;
using testing_support::ProgramProcess;
using testing_support::TestFolder;
using testing_support::WaitFor;

constexpr int kList = 1045;
constexpr int kCopyButton = 1410;

TEST(FaxDriverHandOver, TwoSelectedRecipientsArriveInTheTargetAndTheSourceStaysAsItWas) {
    store_test::TempFolder folder(true);
    const std::wstring source = folder.File(L"company book.qpb");
    const std::wstring target = folder.File(L"fax recipients.qpb");
    {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(target));
        ASSERT_TRUE(db.Create(source));
        ASSERT_EQ(store_test::AddTestEntry(db, L"Anna Berg", L"+49 30 1111"), PB_OK);
        ASSERT_EQ(store_test::AddTestEntry(db, L"Bruno Costa", L"+351 21 2222"), PB_OK);
        ASSERT_EQ(store_test::AddTestEntry(db, L"Chen Wei", L"+86 10 3333"), PB_OK);
    }
    const std::string sourceBefore = store_test::ReadBytes(source);
    ASSERT_EQ(PbtoolOutput(L"list \"" + target + L"\"").find("Anna"), std::string::npos);

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L"-f \"" + source + L"\" -p \"" + target + L"\" -^ \"1\""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    const HWND list = GetDlgItem(main, kList);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3; }));

    // Rows are sorted by name: Anna Berg, Bruno Costa, Chen Wei. The person picks the first and
    // the last; the copy button comes alive with the selection.
    ASSERT_TRUE(testing_support::SelectRemoteRows(list, {0, 2}));
    const HWND copy = GetDlgItem(main, kCopyButton);
    ASSERT_NE(copy, nullptr) << "a read-only window keeps the copy button";
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(copy) != FALSE; })) << "the copy button stayed disabled";
    SendMessageW(copy, BM_CLICK, 0, 0);

    std::string listed;
    ASSERT_TRUE(WaitFor([&] {
        listed = PbtoolOutput(L"list \"" + target + L"\"");
        return listed.find("Chen Wei") != std::string::npos;
    })) << listed;
    EXPECT_NE(listed.find("Anna Berg"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Bruno Costa"), std::string::npos) << listed;
    {
        PhonebookDB db;
        db.isNewFormat = 1;
        ASSERT_TRUE(db.Open(target, 0, true));
        EXPECT_EQ(store_test::ListNames(db), (std::vector<std::wstring>{L"Anna Berg", L"Chen Wei"}));
    }

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(store_test::ReadBytes(source), sourceBefore) << "the phonebook itself was changed";
}

} // namespace
