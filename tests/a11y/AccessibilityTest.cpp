// Every dialog of the program, opened from its real template in English and in its mirrored
// Hebrew twin, read through the accessibility interface the way a screen reader reads it: each
// control that takes the focus must have a name that says what it does and the role of what it
// is, and Tab must visit the controls in the order they are read. The keys that reach commands
// without a mouse are pressed here too.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/help/CAboutDlg.h"
#include "ui/csv/CImportExportDlg.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/NoticeDialog.h"
#include "tests/editors/GroupDialogsFixture.h"
#include "tests/support/DialogInput.h"
#include "tests/support/LayoutFaults.h"
#include "tests/support/OnePersonDirectory.h"
#include "tests/support/ProgramDialogsTest.h"
#include "tests/support/RecordingMainWindow.h"
#include "ui/editors/CEntryNoticeDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/directory/CDirectorySignInDlg.h"
#include "ui/main/CConvertPhonebookDlg.h"
#include "ui/main/CPhoneBookDlg.h"
#include "tests/support/Wait.h"

namespace {

using group_test::Names;
using group_test::Utf8;
using store_test::Text;
using testing_support::Key;
using testing_support::kBothLanguages;
using testing_support::Language;
using testing_support::LanguageName;
using testing_support::LayoutFaults;
using testing_support::OnePersonDirectory;
using testing_support::RecordingMainWindow;

// The interface's id, spelled out: the one that comes with mingw's import library does not
// match the interface and every query with it fails.
const GUID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct AccessibleInfo {
    bool found = false;
    std::wstring name;
    long role = 0;
};

// What a screen reader gets for the control: the name and role of its client object.
AccessibleInfo ReadAccessible(HWND control) {
    AccessibleInfo info;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kAccessibleInterface,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible)
        return info;
    info.found = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (accessible->get_accName(self, &name) == S_OK && name)
        info.name.assign(name, SysStringLen(name));
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        info.role = role.lVal;
    VariantClear(&role);
    accessible->Release();
    return info;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The role that Windows' own proxies give a control of this class and style. Wine has proxies
// for edits only and answers "client" for the rest; the role is then checked against what
// Windows would say, which the class and style decide.
long WindowsRole(HWND control) {
    const std::wstring name = ClassOf(control);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    if (_wcsicmp(name.c_str(), L"Button") == 0) {
        const DWORD type = style & BS_TYPEMASK;
        return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ? ROLE_SYSTEM_CHECKBUTTON
                                                              : ROLE_SYSTEM_PUSHBUTTON;
    }
    if (_wcsicmp(name.c_str(), L"Edit") == 0)
        return ROLE_SYSTEM_TEXT;
    if (_wcsicmp(name.c_str(), L"ComboBox") == 0)
        return ROLE_SYSTEM_COMBOBOX;
    if (_wcsicmp(name.c_str(), L"ListBox") == 0 || _wcsicmp(name.c_str(), WC_LISTVIEWW) == 0)
        return ROLE_SYSTEM_LIST;
    return ROLE_SYSTEM_CLIENT;
}

long RoleOf(HWND control) {
    const long role = ReadAccessible(control).role;
    return role == ROLE_SYSTEM_CLIENT ? WindowsRole(control) : role;
}

// The text of the static control just before `control` in the dialog's order: the label from
// which Windows names an edit, a list or a combo box.
std::wstring LabelBefore(HWND control) {
    HWND previous = GetWindow(control, GW_HWNDPREV);
    if (!previous || _wcsicmp(ClassOf(previous).c_str(), L"Static") != 0)
        return L"";
    return WindowText(previous);
}

// The name a screen reader speaks for the control. Wine names buttons and edits as Windows
// does (the button's text; the label before an edit), but it has no proxy for lists and combo
// boxes and answers their window text (nothing, or a combo box's current choice, which Windows
// gives as the value); Windows names them after the label before them, which is then checked.
std::wstring NameOf(HWND control) {
    const AccessibleInfo info = ReadAccessible(control);
    const long windowsRole = WindowsRole(control);
    const bool noProxy = info.role == ROLE_SYSTEM_CLIENT;
    std::wstring name = noProxy && (windowsRole == ROLE_SYSTEM_LIST || windowsRole == ROLE_SYSTEM_COMBOBOX)
                            ? LabelBefore(control)
                            : info.name;
    std::erase(name, L'&'); // a mnemonic's marker is not spoken
    return name;
}

// The ids of the controls that Tab visits, from the first of the dialog on.
std::vector<int> TabOrder(HWND dialog) {
    std::vector<int> order;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    for (HWND at = first; at && order.size() < 64; at = GetNextDlgTabItem(dialog, at, FALSE)) {
        order.push_back(GetDlgCtrlID(at));
        if (GetNextDlgTabItem(dialog, at, FALSE) == first)
            break;
    }
    return order;
}

// Where Tab goes against the reading of the dialog: from each control to the next, Tab must go
// further along the same row in the reading direction (right to left in a mirrored dialog) or
// down to a lower row. Rows: top edges less than half a control's height apart.
std::vector<std::string> AgainstReading(HWND dialog, const std::vector<int>& order, bool rightToLeft) {
    std::vector<std::string> faults;
    for (size_t i = 1; i < order.size(); ++i) {
        RECT a{}, b{};
        GetWindowRect(GetDlgItem(dialog, order[i - 1]), &a);
        GetWindowRect(GetDlgItem(dialog, order[i]), &b);
        const LONG shorter = std::min(a.bottom - a.top, b.bottom - b.top);
        const bool sameRow = std::abs(b.top - a.top) * 2 < shorter;
        const bool fine = sameRow ? (rightToLeft ? b.right < a.right : b.left > a.left) : b.top > a.top;
        if (!fine)
            faults.push_back(std::to_string(order[i - 1]) + " -> " + std::to_string(order[i]));
    }
    return faults;
}

struct Named {
    int id;
    long role;
    unsigned textId;
};

// A dialog's focusable controls in the order Tab visits them (in the left-to-right layout), each
// with its role and the text that names it; and, where the mirrored twin is read in another
// order, its own order.
struct DialogTable {
    std::vector<Named> controls;
    std::vector<int> rightToLeftOrder = {};
};

// Checks the dialog, as it is now, against its table: names and roles of all its controls,
// enabled or not, and the order in which Tab visits the ones that can take the focus.
void CheckDialog(HWND dialog, const DialogTable& table, bool rightToLeft, const char* what) {
    SCOPED_TRACE(what);
    for (const Named& c : table.controls) {
        HWND control = GetDlgItem(dialog, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_TRUE(ReadAccessible(control).found) << c.id;
        std::wstring expected = Text(c.textId);
        std::erase(expected, L'&');
        EXPECT_FALSE(expected.empty()) << c.id;
        EXPECT_EQ(NameOf(control), expected) << "name of " << c.id;
        EXPECT_EQ(RoleOf(control), c.role) << "role of " << c.id;
    }
    std::vector<int> expected;
    if (rightToLeft && !table.rightToLeftOrder.empty()) {
        expected = table.rightToLeftOrder;
    } else {
        for (const Named& c : table.controls)
            expected.push_back(c.id);
    }
    std::erase_if(expected, [dialog](int id) {
        const auto style = static_cast<DWORD>(GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE));
        return (style & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP)) != (WS_VISIBLE | WS_TABSTOP);
    });
    const std::vector<int> order = TabOrder(dialog);
    EXPECT_EQ(order, expected) << "Tab order";
    EXPECT_EQ(AgainstReading(dialog, order, rightToLeft), std::vector<std::string>{})
        << "Tab against the reading";
    // Whatever Tab reaches is named, the table's controls or not.
    for (int id : order)
        EXPECT_FALSE(NameOf(GetDlgItem(dialog, id)).empty()) << id;
}

constexpr long kButton = ROLE_SYSTEM_PUSHBUTTON;
constexpr long kEdit = ROLE_SYSTEM_TEXT;
constexpr long kList = ROLE_SYSTEM_LIST;
constexpr long kCombo = ROLE_SYSTEM_COMBOBOX;
constexpr long kCheckBox = ROLE_SYSTEM_CHECKBUTTON;

const DialogTable kMainWindow = {{
    {IDC_SEARCH_EDIT, kEdit, TextId::SearchHint},
    {IDC_MENU_BUTTON, kButton, TextId::MenuButton},
    {IDC_ENTRY_LIST, kList, TextId::EntryListLabel},
    {IDC_HELP_BUTTON, kButton, TextId::Help},
    {IDC_NEW_ENTRY_BUTTON, kButton, TextId::NewEntryTitle},
    {IDC_NEW_GROUP_BUTTON, kButton, TextId::NewGroup},
    {IDC_EDIT_BUTTON, kButton, TextId::EditItemButton},
    {IDC_DELETE_BUTTON, kButton, TextId::DeleteItemsButton},
}};

// Started read-only, as the fax driver starts it: the copy into the target phonebook stays.
const DialogTable kMainWindowReadOnly = {{
    {IDC_SEARCH_EDIT, kEdit, TextId::SearchHint},
    {IDC_MENU_BUTTON, kButton, TextId::MenuButton},
    {IDC_ENTRY_LIST, kList, TextId::EntryListLabel},
    {IDC_HELP_BUTTON, kButton, TextId::Help},
    {IDC_COPY_TO_TARGET_BUTTON, kButton, TextId::AddToPersonalPhonebook},
}};

const DialogTable kEntryEditor = {{
    {IDC_ENTRY_NAME, kEdit, TextId::NameLabel},
    {IDC_ENTRY_FAX, kEdit, TextId::FaxNumberLabel},
    {IDC_ENTRY_ORGANIZATION, kEdit, TextId::OrganizationLabel},
    {IDC_ENTRY_PHONE, kEdit, TextId::PhoneLabel},
    {IDC_ENTRY_EMAIL, kEdit, TextId::EmailLabel},
    {IDC_ENTRY_MAILBOX, kEdit, TextId::MailboxLabel},
    {IDC_ENTRY_HELP, kButton, TextId::Help},
    {IDC_ENTRY_PREVIOUS, kButton, TextId::PreviousEntryButton},
    {IDC_ENTRY_NEXT, kButton, TextId::NextEntryButton},
    {IDOK, kButton, TextId::OkDialogButton},
    {IDCANCEL, kButton, TextId::CancelButton},
}};

// An entry of a remote phonebook, shown read-only with the offer to copy it.
const DialogTable kEntryViewer = {{
    {IDC_ENTRY_NAME, kEdit, TextId::NameLabel},
    {IDC_ENTRY_FAX, kEdit, TextId::FaxNumberLabel},
    {IDC_ENTRY_ORGANIZATION, kEdit, TextId::OrganizationLabel},
    {IDC_ENTRY_PHONE, kEdit, TextId::PhoneLabel},
    {IDC_ENTRY_EMAIL, kEdit, TextId::EmailLabel},
    {IDC_ENTRY_MAILBOX, kEdit, TextId::MailboxLabel},
    {IDC_ENTRY_PERSONAL_COPY, kCheckBox, TextId::AddToPersonalPhonebook},
    {IDC_ENTRY_HELP, kButton, TextId::Help},
    {IDC_ENTRY_PREVIOUS, kButton, TextId::PreviousEntryButton},
    {IDC_ENTRY_NEXT, kButton, TextId::NextEntryButton},
    {IDOK, kButton, TextId::OkDialogButton},
    {IDCANCEL, kButton, TextId::CancelButton},
}};

const DialogTable kGroupEditor = {
    {
        {IDC_GROUP_NAME, kEdit, TextId::GroupNameLabel},
        {IDC_GROUP_MEMBERS, kList, TextId::MembersLabel},
        {IDC_GROUP_ADD, kButton, TextId::AddMembersButton},
        {IDC_GROUP_REMOVE, kButton, TextId::RemoveMembersButton},
        {IDC_GROUP_SHOW_MEMBER, kButton, TextId::ShowMemberButton},
        {IDC_GROUP_HELP, kButton, TextId::Help},
        {IDOK, kButton, TextId::OkDialogButton},
        {IDCANCEL, kButton, TextId::CancelButton},
    },
    // The mirrored row holds remove first, then add.
    {IDC_GROUP_NAME, IDC_GROUP_MEMBERS, IDC_GROUP_REMOVE, IDC_GROUP_ADD, IDC_GROUP_SHOW_MEMBER,
     IDC_GROUP_HELP, IDOK, IDCANCEL},
};

const DialogTable kMemberPicker = {{
    {IDC_PICKER_SEARCH, kEdit, TextId::SearchHint},
    {IDC_PICKER_CANDIDATES, kList, TextId::CandidatesLabel},
    {IDC_PICKER_ADD, kButton, TextId::AddToGroupButton},
    {IDC_PICKER_SHOW_CANDIDATE, kButton, TextId::ShowEntryButton},
    {IDC_PICKER_CHOSEN, kList, TextId::MembersLabel},
    {IDC_PICKER_REMOVE, kButton, TextId::RemoveMembersButton},
    {IDC_PICKER_SHOW_CHOSEN, kButton, TextId::ShowEntryButton},
    {IDC_PICKER_HELP, kButton, TextId::Help},
    {IDOK, kButton, TextId::OkDialogButton},
    {IDCANCEL, kButton, TextId::CancelButton},
}};

const DialogTable kCsvDialog = {{
    {IDC_CSV_PATH, kEdit, TextId::FileLabel},
    {IDC_CSV_BROWSE, kButton, TextId::BrowseButton},
    {IDC_CSV_RECORD_DELIMITER, kCombo, TextId::RecordDelimiterLabel},
    {IDC_CSV_CUSTOM_RECORD_DELIMITER, kEdit, TextId::CustomRecordDelimiterLabel},
    {IDC_CSV_FIELD_DELIMITER, kCombo, TextId::FieldDelimiterLabel},
    {IDC_CSV_CUSTOM_FIELD_DELIMITER, kEdit, TextId::CustomFieldDelimiterLabel},
    {IDC_CSV_FIELDS, kList, TextId::FieldsLabel},
    {IDC_CSV_MOVE_UP, kButton, TextId::MoveFieldUpButton},
    {IDC_CSV_MOVE_DOWN, kButton, TextId::MoveFieldDownButton},
    {IDC_CSV_HEADINGS, kCheckBox, TextId::CsvWriteHeadingsCheckBox},
    {IDC_CSV_UTF8, kCheckBox, TextId::Utf8CheckBox},
    {IDC_CSV_HELP, kButton, TextId::Help},
    {IDOK, kButton, TextId::OkDialogButton},
    {IDCANCEL, kButton, TextId::CancelButton},
}};

const DialogTable kConvertPrompt = {{
    {IDC_CONVERT_HELP, kButton, TextId::Help},
    {IDC_CONVERT_YES, kButton, TextId::ConvertYesButton},
    {IDC_CONVERT_NO, kButton, TextId::ConvertNoButton},
}};

// The company directory's window with the fax driver's target and a person selected: the
// phonebook window's controls, its editing buttons grayed, the edit button showing the person.
const DialogTable kDirectoryWindow = {{
    {IDC_SEARCH_EDIT, kEdit, TextId::SearchHint},
    {IDC_MENU_BUTTON, kButton, TextId::MenuButton},
    {IDC_ENTRY_LIST, kList, TextId::DirectoryListLabel},
    {IDC_HELP_BUTTON, kButton, TextId::Help},
    {IDC_NEW_ENTRY_BUTTON, kButton, TextId::NewEntryTitle},
    {IDC_NEW_GROUP_BUTTON, kButton, TextId::NewGroup},
    {IDC_EDIT_BUTTON, kButton, TextId::ShowEntryButton},
    {IDC_DELETE_BUTTON, kButton, TextId::DeleteItemsButton},
    {IDC_COPY_TO_TARGET_BUTTON, kButton, TextId::AddToPersonalPhonebook},
}};

const DialogTable kSignIn = {{
    {IDC_SIGN_IN_USER, kEdit, TextId::SignInUserLabel},
    {IDC_SIGN_IN_PASSWORD, kEdit, TextId::SignInPasswordLabel},
    {IDC_SIGN_IN_REMEMBER, kCheckBox, TextId::SignInRememberCheckBox},
    {IDOK, kButton, TextId::OkDialogButton},
    {IDCANCEL, kButton, TextId::CancelButton},
}};

const DialogTable kStoreNotice = {{{IDC_STORE_NOTICE_BUTTON, kButton, TextId::OkButton}}};
const DialogTable kEntryNotice = {{{IDC_ENTRY_NOTICE_BUTTON, kButton, TextId::OkButton}}};

class AccessibilityTest : public testing_support::ProgramDialogsTest {
protected:
    AccessibilityTest() : ProgramDialogsTest(L"PhoneBook accessibility test") { CoInitialize(nullptr); }
    ~AccessibilityTest() override { CoUninitialize(); }
};

// ---- Names, roles and the tab order, dialog by dialog ------------------------------------------

TEST_P(AccessibilityTest, MainWindow) {
    MakeBook({L"Alice", L"Bob"});
    model->ClosePhonebook();
    for (bool readOnly : {false, true}) {
        auto main = StartMain(readOnly);
        ASSERT_NE(main->window, nullptr);
        CheckDialog(main->window, readOnly ? kMainWindowReadOnly : kMainWindow, RightToLeft(),
                    readOnly ? "read-only" : "writable");
    }
}

TEST_P(AccessibilityTest, DirectoryWindowAndItsSignIn) {
    pb::DirectorySettings settings;
    settings.url = "ldap://directory.example.com/dc=example,dc=com";
    {
        // The window's first focus activates it, and the driver takes it for a dialog: nothing to
        // answer there.
        driver.Then([](HWND) {});
        OnePersonDirectory::Window directory(settings, L"C:\\target.qpb");
        directory.rightToLeft = RightToLeft();
        ASSERT_NE(directory.Create(GetModuleHandleW(nullptr), host.Window()), nullptr);
        ASSERT_TRUE(testing_support::WaitFor(
            [&] { return !directory.SearchUnderWay() && driver.PendingSteps() == 0; }));
        // The first row, the person, is selected as a new listing's first row is.
        ASSERT_EQ(ListView_GetSelectedCount(GetDlgItem(directory.window, IDC_ENTRY_LIST)), 1u);
        CheckDialog(directory.window, kDirectoryWindow, RightToLeft(), "directory window");
        EXPECT_EQ(LayoutFaults(directory.window), std::vector<std::string>{}) << "directory window";
    }
    CDirectorySignInDlg signIn(host.Window(), L"ldap://directory.example.com:389", false,
                               L"cn=reader,dc=example,dc=com");
    RunModal([&] { return signIn.Run(RightToLeft()); },
             [&](HWND dialog) {
                 CheckDialog(dialog, kSignIn, RightToLeft(), "sign-in");
                 EXPECT_EQ(LayoutFaults(dialog), std::vector<std::string>{}) << "sign-in";
             });
}

TEST_P(AccessibilityTest, EntryEditor) {
    MakeBook({L"Alice", L"Bob", L"Carol"});
    SelectInMain({L"Bob"});
    {
        CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
        RunModal([&] { return editor.Run(RightToLeft()); },
                 [&](HWND dialog) { CheckDialog(dialog, kEntryEditor, RightToLeft(), "an entry"); });
    }
    SelectInMain({L"Carol"});
    CPhonebookEntryDlg viewer(host.Window(), false, true, model.get(), true);
    RunModal(
        [&] { return viewer.Run(RightToLeft()); },
        [&](HWND dialog) { CheckDialog(dialog, kEntryViewer, RightToLeft(), "a remote phonebook's entry"); });
}

TEST_P(AccessibilityTest, GroupEditorAndMemberPicker) {
    MakeBook({L"Alice", L"Bob", L"Carol"}, {{L"Sales", {L"Alice", L"Bob"}}});
    RunEditor(
        L"Sales",
        [&](HWND dialog) {
            group_test::SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Bob"});
            CheckDialog(dialog, kGroupEditor, RightToLeft(), "group editor");
            Nested([&] { testing_support::Click(dialog, IDC_GROUP_ADD); },
                   [&](HWND picker) {
                       group_test::SelectRows(picker, IDC_PICKER_CANDIDATES, {L"Carol"});
                       group_test::SelectRows(picker, IDC_PICKER_CHOSEN, {L"Alice"});
                       CheckDialog(picker, kMemberPicker, RightToLeft(), "member picker");
                   });
        },
        RightToLeft());
}

TEST_P(AccessibilityTest, CsvDialog) {
    MakeBook({L"Alice"});
    CImportExportDlg csv(host.Window(), CImportExportDlg::kModeExport, model.get(), true);
    RunModal([&] { return csv.Run(RightToLeft()); },
             [&](HWND dialog) {
                 ShowCustomDelimiterEdits(dialog);
                 SendDlgItemMessageW(dialog, IDC_CSV_FIELDS, LB_SETCURSEL, 1, 0);
                 SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CSV_FIELDS, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CSV_FIELDS)));
                 CheckDialog(dialog, kCsvDialog, RightToLeft(), "CSV export");
             });
}

TEST_P(AccessibilityTest, PromptAndNotices) {
    CConvertPhonebookDlg prompt(nullptr, host.Window());
    RunModal([&] { return prompt.Run(RightToLeft()); },
             [&](HWND dialog) { CheckDialog(dialog, kConvertPrompt, RightToLeft(), "conversion prompt"); });

    NoticeDialog notice(L"Caption", L"Message", Text(TextId::OkButton));
    RunModal([&] { return notice.Run(host.Window(), RightToLeft()); },
             [&](HWND dialog) { CheckDialog(dialog, kStoreNotice, RightToLeft(), "store notice"); });

    CEntryNoticeDlg entryNotice(TextId::MissingInformationCaption, TextId::NameMissingMessage,
                                TextId::OkButton);
    RunModal([&] { return entryNotice.Run(host.Window(), RightToLeft()); },
             [&](HWND dialog) { CheckDialog(dialog, kEntryNotice, RightToLeft(), "entry notice"); });
}

// ---- Commands from the keyboard ---------------------------------------------------------------

// The main window on its own (no UI driver: it would take the window for a dialog to answer),
// over a phonebook that the real engine writes.
class MainWindowKeysTest : public ::testing::TestWithParam<Language> {
protected:
    MainWindowKeysTest() {
        Application::Current().instance = GetModuleHandleW(nullptr);
        Application::Current().applicationName = L"PhoneBook accessibility test";
        EXPECT_TRUE(testing_support::UseLanguage(GetParam()));
        const std::wstring book = folder.File(L"keys.qpb");
        PhonebookDB db;
        EXPECT_TRUE(db.Create(book));
        db.Close();
        db.isNewFormat = 1;
        EXPECT_TRUE(db.Open(book, 0, false));
        EXPECT_EQ(store_test::AddTestEntry(db, L"Alice", L"555 0101"), PB_OK);
        db.Close();
        main.phonebookPath = book;
        main.rightToLeft = GetParam().rightToLeft;
        window =
            main.Create(GetModuleHandleW(nullptr), GetParam().rightToLeft ? IDD_MAIN_RTL : IDD_MAIN, nullptr);
    }
    ~MainWindowKeysTest() override { store_test::UseEnglishTexts(); }

    void Focus(int id) {
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window, id)), TRUE);
    }

    store_test::TempFolder folder;
    RecordingMainWindow main;
    HWND window = nullptr;
};

// The menu button's menu holds the commands that have no shortcut (import, export): it opens
// from the focused button with Space or Enter, and with the context-menu key.
TEST_P(MainWindowKeysTest, MenuOpensFromTheKeyboard) {
    ASSERT_NE(window, nullptr);
    const struct {
        const char* what;
        int focus;
        UINT key;
    } cases[] = {
        {"Space on the menu button", IDC_MENU_BUTTON, VK_SPACE},
        {"Enter on the menu button", IDC_MENU_BUTTON, VK_RETURN},
    };
    for (const auto& c : cases) {
        Focus(c.focus);
        ASSERT_EQ(testing_support::Focused(), c.focus) << c.what;
        const int before = main.menusShown;
        Key(window, c.key);
        EXPECT_EQ(main.menusShown, before + 1) << c.what;
    }
    // Windows sends this for the context-menu key and Shift+F10 (Wine's list view does not);
    // the list and the buttons hand it on to the window.
    for (int id : {IDC_ENTRY_LIST, IDC_HELP_BUTTON}) {
        const int before = main.menusShown;
        HWND control = GetDlgItem(window, id);
        SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), -1);
        EXPECT_EQ(main.menusShown, before + 1) << "the context-menu key on " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, MainWindowKeysTest,
                         ::testing::ValuesIn(kBothLanguages), LanguageName);

// Enter on an image button that Tab reached presses that button, not the dialog's OK: on help it
// shows the help and the editor stays, with nothing stored.
TEST_P(AccessibilityTest, EnterPressesTheFocusedImageButton) {
    MakeBook({L"Alice"});
    SelectInMain({L"Alice"});
    CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
    std::vector<std::wstring> topics;
    editor.showHelpTopic = [&topics](const std::wstring& topic) { topics.push_back(topic); };
    bool stayed = false;
    DWORD buttonType = 0;
    RunModal([&] { return editor.Run(RightToLeft()); },
             [&](HWND dialog) {
                 SetDlgItemTextW(dialog, IDC_ENTRY_NAME, L"Alicia");
                 SendMessageW(dialog, WM_NEXTDLGCTL,
                              reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_ENTRY_HELP)), TRUE);
                 Key(dialog, VK_RETURN);
                 stayed = IsWindowVisible(dialog) != FALSE;
                 // Made the default while focused, it is still drawn by the program.
                 buttonType =
                     static_cast<DWORD>(GetWindowLongW(GetDlgItem(dialog, IDC_ENTRY_HELP), GWL_STYLE)) &
                     BS_TYPEMASK;
             });
    EXPECT_EQ(topics, std::vector<std::wstring>{CPhonebookEntryDlg::kEntryHelpTopic});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(buttonType, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(Records(), (Names{L"Alice"}));
}

// Enter takes the default answer and Escape the way out, in the dialogs whose answer matters
// most when the person cannot point.
TEST_P(AccessibilityTest, EnterAndEscapeAnswerThePromptAndCloseTheBoxes) {
    const struct {
        const char* what;
        UINT key;
        INT_PTR result;
    } promptCases[] = {
        {"Enter converts", VK_RETURN, IDC_CONVERT_YES},
        {"Escape does not", VK_ESCAPE, IDC_CONVERT_NO},
    };
    for (const auto& c : promptCases) {
        CConvertPhonebookDlg prompt(nullptr, host.Window());
        int focused = 0;
        const INT_PTR result = RunModal([&] { return prompt.Run(RightToLeft()); },
                                        [&](HWND dialog) {
                                            focused = testing_support::Focused();
                                            Key(dialog, c.key);
                                        });
        EXPECT_EQ(focused, IDC_CONVERT_YES) << "the prompt starts at yes";
        EXPECT_EQ(result, c.result) << c.what;
    }
    // The about box has no button: both keys close it.
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        CAboutDlg about;
        bool closed = false;
        RunModal([&] { return about.Run(host.Window(), RightToLeft()); },
                 [&](HWND dialog) {
                     Key(dialog, key);
                     closed = !IsWindow(dialog) || !IsWindowVisible(dialog);
                     if (!closed)
                         EndDialog(dialog, 0);
                 });
        EXPECT_TRUE(closed) << "key " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, AccessibilityTest,
                         ::testing::ValuesIn(kBothLanguages), LanguageName);

} // namespace
