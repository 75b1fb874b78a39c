// A whole working session with the real PhoneBook.exe, from start to close, driven from outside
// the way a person works through its window and dialogs: a new phonebook, three entries and a
// group, a search, one entry changed, an export to CSV, an import of that file into a second new
// phonebook. The two phonebooks must then list the same entries, as pbtool reads them.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemoteListView.h"
#include "tests/support/Wait.h"

namespace {

using testing_support::PbtoolOutput;
using testing_support::ProgramProcess;
using testing_support::RemoteListRows;
using testing_support::SelectRemoteRows;
using testing_support::WaitFor;
using testing_support::WindowText;

constexpr DWORD kExitTimeoutMs = 20000;
// The file name box of the system's file dialogs: a combo box whose edit takes the name.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

using Rows = std::vector<std::wstring>;

// The visible dialog of the program other than its main window, once one is up.
HWND WaitForDialog(const ProgramProcess& program, HWND main) {
    struct Search {
        DWORD processId;
        HWND main;
        HWND found;
    };
    HWND dialog = nullptr;
    WaitFor([&] {
        Search search{program.ProcessId(), main, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD processId = 0;
                GetWindowThreadProcessId(window, &processId);
                wchar_t className[16] = {};
                GetClassNameW(window, className, 16);
                if (processId == s->processId && window != s->main && IsWindowVisible(window) &&
                    wcscmp(className, L"#32770") == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        dialog = search.found;
        return dialog != nullptr;
    });
    return dialog;
}

// Puts a text into a control of another process; the control tells its dialog as typing would.
void SetText(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Presses a dialog's button and waits until the dialog has gone.
bool PressAndWaitGone(HWND dialog, int button) {
    PostMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

// A menu command of the main window, as its keys give it.
void Command(HWND main, int command) {
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The file dialog that a command brings up, answered with a path.
bool ChooseFile(const ProgramProcess& program, HWND main, int command, const std::wstring& path) {
    Command(main, command);
    const HWND dialog = WaitForDialog(program, main);
    if (!dialog)
        return false;
    HWND name = GetDlgItem(dialog, kFileNameCombo);
    if (!name)
        name = GetDlgItem(dialog, kFileNameEdit);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    return PressAndWaitGone(dialog, IDOK);
}

// The entry editor that a command brings up, filled in and confirmed. Empty texts are left as
// they are.
bool EditEntry(const ProgramProcess& program, HWND main, int command,
               const std::vector<std::wstring>& texts) {
    Command(main, command);
    const HWND editor = WaitForDialog(program, main);
    if (!editor)
        return false;
    const int fields[] = {IDC_ENTRY_NAME,  IDC_ENTRY_FAX,   IDC_ENTRY_ORGANIZATION,
                          IDC_ENTRY_PHONE, IDC_ENTRY_EMAIL, IDC_ENTRY_MAILBOX};
    for (size_t i = 0; i < texts.size() && i < std::size(fields); ++i)
        if (!texts[i].empty())
            SetText(editor, fields[i], texts[i]);
    // OK comes on once the person leaves the name or the fax number: Tab on through the fields.
    for (int step = 0; step < 8 && !IsWindowEnabled(GetDlgItem(editor, IDOK)); ++step) {
        PostMessageW(editor, WM_NEXTDLGCTL, 0, FALSE);
        WaitFor([&] { return IsWindowEnabled(GetDlgItem(editor, IDOK)) != FALSE; },
                std::chrono::milliseconds(500));
    }
    const bool gone = PressAndWaitGone(editor, IDOK);
    if (!gone) {
        const HWND other = WaitForDialog(program, main);
        ADD_FAILURE() << "the editor \"" << testing::PrintToString(WindowText(editor)) << "\" stayed; OK "
                      << (IsWindowEnabled(GetDlgItem(editor, IDOK)) ? "enabled" : "disabled")
                      << "; a dialog up: " << testing::PrintToString(WindowText(other));
    }
    return gone;
}

// The CSV dialog that a command brings up, confirmed with a file and its defaults.
bool RunCsv(const ProgramProcess& program, HWND main, int command, const std::wstring& path) {
    Command(main, command);
    const HWND dialog = WaitForDialog(program, main);
    if (!dialog)
        return false;
    SetText(dialog, IDC_CSV_PATH, path);
    return PressAndWaitGone(dialog, IDOK);
}

std::wstring FromUtf8(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The entries `pbtool list` prints, without their ids (two phonebooks number them apart),
// sorted; groups are left out.
Rows ListedEntries(const std::wstring& book) {
    std::istringstream lines(PbtoolOutput(L"list \"" + book + L"\""));
    Rows entries;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("entry\t", 0) != 0)
            continue;
        const size_t afterId = line.find('\t', 6);
        const std::string rest = afterId == std::string::npos ? line : line.substr(afterId + 1);
        entries.push_back(FromUtf8(rest));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(FullSession, NewPhonebookEntriesGroupSearchEditExportAndImportIntoAnother) {
    // Latin letters only: ctest runs this with a language whose C library locale the machine may
    // lack, and Wine then cannot name files in other scripts.
    store_test::TempFolder folder(true);
    const std::wstring first = folder.File(L"clients.qpb");
    const std::wstring second = folder.File(L"copy of clients.qpb");
    const std::wstring csv = folder.File(L"clients export.csv");

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L""));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    const HWND list = GetDlgItem(main, IDC_ENTRY_LIST);

    ASSERT_TRUE(ChooseFile(program, main, ID_CMD_NEW_PHONEBOOK, first)) << "no new phonebook";
    ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW(first.c_str()) != INVALID_FILE_ATTRIBUTES; }));

    const std::vector<std::vector<std::wstring>> people = {
        {L"Ana Souza", L"+55 11 5555 0101", L"Souza & Filhos", L"+55 11 5555 0201", L"ana@souza.example",
         L"12"},
        {L"Björn Ström", L"+46 8 555 0102", L"Ström AB", L"", L"bjorn@strom.example", L""},
        {L"Chen Jing", L"+86 10 5555 0103", L"", L"+86 10 5555 0203", L"", L"7"},
    };
    for (const auto& person : people)
        ASSERT_TRUE(EditEntry(program, main, ID_CMD_NEW_ENTRY, person)) << "entry editor for a new entry";
    ASSERT_TRUE(WaitFor([&] {
        return RemoteListRows(list) == Rows{L"Ana Souza", L"Björn Ström", L"Chen Jing"};
    })) << "the three entries are not listed";

    // A group of the first two, which are selected as it is made.
    ASSERT_TRUE(SelectRemoteRows(list, {0, 1}));
    Command(main, ID_CMD_NEW_GROUP);
    const HWND groupEditor = WaitForDialog(program, main);
    ASSERT_NE(groupEditor, nullptr) << "no group editor";
    SetText(groupEditor, IDC_GROUP_NAME, L"Nordic and Brazil");
    ASSERT_TRUE(PressAndWaitGone(groupEditor, IDOK));
    ASSERT_TRUE(WaitFor([&] { return RemoteListRows(list).size() == 4; })) << "the group is not listed";

    // A search narrows the list; clearing it brings everything back.
    SetText(main, IDC_SEARCH_EDIT, L"str");
    EXPECT_TRUE(WaitFor([&] { return RemoteListRows(list) == Rows{L"Björn Ström"}; }))
        << "the search for \"str\" does not list exactly Björn Ström";
    SetText(main, IDC_SEARCH_EDIT, L"");
    ASSERT_TRUE(WaitFor([&] { return RemoteListRows(list).size() == 4; }));

    // Chen Jing changes organisation.
    const Rows rows = RemoteListRows(list);
    const auto chen = std::find(rows.begin(), rows.end(), L"Chen Jing");
    ASSERT_NE(chen, rows.end());
    ASSERT_TRUE(SelectRemoteRows(list, {static_cast<int>(chen - rows.begin())}));
    ASSERT_TRUE(EditEntry(program, main, ID_CMD_EDIT_ITEM, {L"", L"", L"Jing Trading Co."}));

    ASSERT_TRUE(RunCsv(program, main, ID_CMD_EXPORT_CSV, csv)) << "the export did not finish";
    ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW(csv.c_str()) != INVALID_FILE_ATTRIBUTES; }));

    ASSERT_TRUE(ChooseFile(program, main, ID_CMD_NEW_PHONEBOOK, second)) << "no second phonebook";
    ASSERT_TRUE(WaitFor([&] { return RemoteListRows(list).empty(); })) << "the new phonebook is not empty";
    ASSERT_TRUE(RunCsv(program, main, ID_CMD_IMPORT_CSV, csv)) << "the import did not finish";
    EXPECT_TRUE(WaitFor([&] {
        return RemoteListRows(list) == Rows{L"Ana Souza", L"Björn Ström", L"Chen Jing"};
    })) << "the imported entries are not listed";

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 12345;
    ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, exitCode))
        << "the program did not end after its close request";
    EXPECT_EQ(exitCode, 0u);

    const Rows original = ListedEntries(first);
    ASSERT_EQ(original.size(), 3u) << "the first phonebook, as pbtool lists it";
    EXPECT_NE(
        std::find_if(original.begin(), original.end(),
                     [](const std::wstring& e) { return e.find(L"Jing Trading Co.") != std::wstring::npos; }),
        original.end())
        << "the changed organisation was not stored";
    EXPECT_EQ(ListedEntries(second), original);
}

} // namespace
