// The real PhoneBook.exe as the fax driver starts it on a company directory: -f names the
// directory (ldap://...), -p the target phonebook, -^ read-only. The person types into the search
// edit, selects rows and presses the copy button; the target then holds the chosen recipients,
// a group with its members, read back through the store.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TextConversion.h"
#include "store/PhonebookDB.h"
#include "tests/directory-ui/DirectoryUiServers.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemoteListView.h"
#include "tests/support/Wait.h"

namespace directory_ui_test {
namespace {

using testing_support::ProgramProcess;
using testing_support::RemoteListRows;
using testing_support::WaitFor;
using Names = std::vector<std::wstring>;

constexpr int kSearchEdit = 1027;
constexpr int kList = 1045;
constexpr int kCopyButton = 1410;

// Types over the search edit's text, key by key, as the keyboard delivers characters.
void TypeInto(HWND edit, const std::wstring& text) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text)
        PostMessageW(edit, WM_CHAR, c, 1);
}

// What the target holds: its names (groups in brackets), sorted, and a group's members.
Names TargetNames(const std::wstring& target) {
    PhonebookDB db;
    db.isNewFormat = 1;
    if (!db.Open(target, 0, true))
        return {L"<the target does not open>"};
    Names names = store_test::ListNames(db);
    std::sort(names.begin(), names.end());
    return names;
}

Names Members(const std::wstring& target, const std::wstring& group) {
    PhonebookDB db;
    db.isNewFormat = 1;
    if (!db.Open(target, 0, true))
        return {L"<the target does not open>"};
    return store_test::MemberNames(db, store_test::IdOf(db, group));
}

TEST(DirectoryProgram, TheFaxDriversDirectoryCopiesAGroupWithItsMembersAndAPersonIntoTheTarget) {
    store_test::TempFolder folder(true);
    const std::wstring target = folder.File(L"fax recipients.qpb");
    {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(target));
    }
    const std::wstring url = pb::FromUtf8(DirectoryUiServers::Open().Url());

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L"-f \"" + url + L"\" -p \"" + target + L"\" -^ \"1\""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the directory window never appeared";
    EXPECT_EQ(testing_support::WindowText(main), L"Company Directory - 127.0.0.1 (dc=example,dc=com)");
    const HWND list = GetDlgItem(main, kList);
    const HWND edit = GetDlgItem(main, kSearchEdit);
    const HWND copy = GetDlgItem(main, kCopyButton);
    ASSERT_TRUE(WaitFor([&] {
        return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) ==
               static_cast<LRESULT>(kPeopleWithFax + kListedGroups);
    })) << "everybody was not listed";
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(IsWindowVisible(copy)) << "the fax driver's target has its copy button";

    // A group: the target gets it with its members that have a fax number.
    TypeInto(edit, L"Sales");
    ASSERT_TRUE(WaitFor([&] { return RemoteListRows(list) == Names{L"[Sales]"}; }));
    ASSERT_TRUE(testing_support::SelectRemoteRows(list, {0}));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(copy) != FALSE; })) << "the copy button stayed disabled";
    SendMessageW(copy, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return TargetNames(target).size() == 3; })) << "the group did not arrive";
    EXPECT_EQ(TargetNames(target), (Names{L"Ada Lovelace", L"Dr. Alan Turing", L"[Sales]"}));
    EXPECT_EQ(Members(target, L"[Sales]"), (Names{L"Ada Lovelace", L"Dr. Alan Turing"}));

    // A person, with the texts the directory gives.
    TypeInto(edit, L"Grace");
    ASSERT_TRUE(WaitFor([&] { return RemoteListRows(list) == Names{L"Grace Hopper"}; }));
    ASSERT_TRUE(testing_support::SelectRemoteRows(list, {0}));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(copy) != FALSE; }));
    SendMessageW(copy, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return TargetNames(target).size() == 4; })) << "the person did not arrive";
    EXPECT_EQ(TargetNames(target), (Names{L"Ada Lovelace", L"Dr. Alan Turing", L"Grace Hopper", L"[Sales]"}));
    const std::string listed = testing_support::PbtoolOutput(L"list \"" + target + L"\"");
    EXPECT_NE(listed.find("+1 202 555 0103"), std::string::npos) << listed;

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(20000, exitCode));
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
} // namespace directory_ui_test
