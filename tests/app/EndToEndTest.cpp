// The real PhoneBook.exe, started the way a user or the fax driver starts it. ctest runs this
// executable once per language (LC_ALL set for the whole Wine process tree, which is where Wine
// takes the user's language from) and names the language it meant in PB_TEST_LANGUAGE.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lang/BuiltinTexts.h"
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
using testing_support::SelectRemoteRows;
using testing_support::WaitFor;
using testing_support::WindowText;

constexpr DWORD kExitTimeoutMs = 20000;
// How long a command that shows nothing may take to come back.
constexpr UINT kCommandTimeoutMs = 20000;
const wchar_t kEnglish[] = L"en-US";
const wchar_t kHebrew[] = L"he-IL";
const wchar_t kDialogClass[] = L"#32770";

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

std::wstring BuiltinText(unsigned id) {
    const char16_t* text = pb::FindBuiltinText(id);
    return text ? std::wstring(reinterpret_cast<const wchar_t*>(text)) : L"<no built-in text>";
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

// ---- Starts with the fax driver's options ------------------------------------------------------

struct DriverStart {
    const char* what;
    const wchar_t* options; // after -f "<phonebook>"; <target> stands for a second phonebook
    bool builtinTexts;      // English texts compiled into the program, whatever the user's language
    bool readOnly;          // read-only title; nothing can be added, changed or deleted
    bool newShowsDialog;    // the New command brings up its file dialog
    bool openShowsDialog;   // the Open command brings up its file dialog
    // The copy-to-target button shows once a row is selected; unset: not looked at.
    std::optional<bool> copyButton;
};

void PrintTo(const DriverStart& start, std::ostream* os) {
    *os << start.what;
}

// A window that cannot edit its phonebook creates none either, and a fixed phonebook is never
// swapped for another. The unknown printer's row has its teeth in the Hebrew run: in English the
// built-in texts and the user's library say the same.
const DriverStart kDriverStarts[] = {
    {"plain", L"", false, false, true, true, false},
    {"read-only", L"-^ \"1\"", false, true, false, true, std::nullopt},
    {"fixed phonebook", L"-t \"1\"", false, false, false, false, false},
    {"read-only with a target", L"-^ \"1\" -p \"<target>\"", false, true, false, true, true},
    {"unknown printer", L"-n \"Some Unknown Printer\"", true, false, true, true, false},
};

class DriverStarts : public EndToEnd, public testing::WithParamInterface<DriverStart> {
protected:
    // A text as this start shows it.
    std::wstring Shown(unsigned id) const {
        return GetParam().builtinTexts ? BuiltinText(id) : LanguageText(language, id);
    }

    // A visible dialog of the program other than its main window.
    HWND OtherDialog(const ProgramProcess& program, HWND main) const {
        struct Search {
            DWORD processId;
            HWND main;
            HWND found;
        } search{program.ProcessId(), main, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD processId = 0;
                GetWindowThreadProcessId(window, &processId);
                wchar_t className[32] = {};
                GetClassNameW(window, className, 32);
                if (processId == s->processId && window != s->main && IsWindowVisible(window) &&
                    wcscmp(className, kDialogClass) == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Gives the command as the program's shortcut keys do and checks whether its file dialog,
    // with this title, comes up; a dialog that came up is cancelled.
    void ExpectFileDialog(const ProgramProcess& program, HWND main, int command, unsigned title,
                          bool shows) const {
        if (!shows) {
            // A command that shows a file dialog returns only once the dialog has gone.
            DWORD_PTR result = 0;
            EXPECT_NE(SendMessageTimeoutW(main, WM_COMMAND, MAKEWPARAM(command, 0), 0, SMTO_NORMAL,
                                          kCommandTimeoutMs, &result),
                      0)
                << "command " << command << " did not come back: it waits for a dialog";
            if (const HWND dialog = OtherDialog(program, main)) {
                ADD_FAILURE() << "command " << command << " brought up \"" << WindowText(dialog) << "\"";
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the dialog did not go";
            }
            return;
        }
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dialog = OtherDialog(program, main)) != nullptr; }))
            << "no file dialog came up for command " << command;
        EXPECT_EQ(WindowText(dialog), Shown(title));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); })) << "the file dialog did not go";
    }
};

TEST_P(DriverStarts, ShowWhatTheOptionsAllow) {
    const DriverStart& start = GetParam();
    store_test::TempFolder folder(true);
    const std::wstring book = folder.File(L"driver.qpb");
    const std::wstring target = folder.File(L"target.qpb");
    for (const std::wstring& path : {book, target}) {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(path));
        for (const wchar_t* name : {L"Bert", L"Anna"})
            ASSERT_EQ(store_test::AddTestEntry(db, name, L"555 0100"), PB_OK);
    }
    std::wstring options = start.options;
    if (const size_t at = options.find(L"<target>"); at != std::wstring::npos)
        options.replace(at, wcslen(L"<target>"), target);
    if (start.builtinTexts && language != kEnglish) {
        ASSERT_NE(BuiltinText(TextId::MainWindowTitle), LanguageText(language, TextId::MainWindowTitle))
            << "the user's language would pass too";
    }

    ProgramProcess program;
    ASSERT_TRUE(program.Start(L"-f \"" + book + L"\" " + options));
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    const HWND list = GetDlgItem(main, IDC_ENTRY_LIST);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }))
        << "the list never filled";
    EXPECT_EQ(RemoteListRows(list), (std::vector<std::wstring>{L"Anna", L"Bert"}));

    EXPECT_EQ(WindowText(main),
              Shown(start.readOnly ? TextId::MainWindowTitleReadOnly : TextId::MainWindowTitle));
    EXPECT_EQ(HasRightToLeftLayout(main), !start.builtinTexts && language == kHebrew);

    // One row selected, as a click selects it: editing is offered exactly where it is allowed.
    ASSERT_TRUE(SelectRemoteRows(list, {0}));
    for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_EDIT_BUTTON, IDC_DELETE_BUTTON})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(main, id)) != FALSE, !start.readOnly) << "button " << id;
    if (start.copyButton) {
        const HWND copy = GetDlgItem(main, IDC_COPY_TO_TARGET_BUTTON);
        EXPECT_EQ(copy != nullptr && IsWindowVisible(copy), *start.copyButton);
        if (*start.copyButton) {
            EXPECT_TRUE(IsWindowEnabled(copy));
        }
    }

    ExpectFileDialog(program, main, ID_CMD_NEW_PHONEBOOK, TextId::NewPhonebookDialogTitle,
                     start.newShowsDialog);
    ExpectFileDialog(program, main, ID_CMD_OPEN_PHONEBOOK, TextId::OpenPhonebookDialogTitle,
                     start.openShowsDialog);

    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = 12345;
    ASSERT_TRUE(program.WaitForExit(kExitTimeoutMs, exitCode))
        << "the program did not end after its close request";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(FaxDriver, DriverStarts, testing::ValuesIn(kDriverStarts), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
});

} // namespace
