// The real main window, made in-process from the program's own template 103, over phonebooks
// that the real engine writes in the test. Modal dialogs and message boxes are answered by the
// UI driver on the test's own thread.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "directory/win/DirectoryRegistry.h"
#include "ui/Application.h"
#include "ui/help/HelpTopic.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ListInput.h"
#include "tests/support/SavedRegistryKey.h"
#include "tests/support/ShownMenu.h"
#include "tests/support/UiDriver.h"
#include "tests/support/Wait.h"
#include "ui/main/CPhoneBookDlg.h"
#include "toolkit/ActivityProgress.h"

namespace {

using store_test::TempFolder;
using store_test::Text;
using testing_support::ClickRow;
using testing_support::Held;
using testing_support::PressKey;
using testing_support::SavedRegistryKey;
using testing_support::SeenDialog;
using testing_support::UiDriver;
using testing_support::WaitFor;
using Rows = std::vector<std::wstring>;

// The windows made here store their size under this name, not the program's own.
const wchar_t kApplicationName[] = L"PhoneBook main window test";

// Ids of the explorer file dialog's file-name box (a combo box or an edit, by version).
constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

// Posts Escape to this process's popup menu once it is up, as a person dismisses it; gives up
// after a bound so that a menu that never shows cannot hang the test.
void DismissPopupMenuSoon() {
    const DWORD process = GetCurrentProcessId();
    std::thread([process] {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (GetTickCount64() < deadline) {
            for (HWND popup = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); popup;
                 popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(popup, &owner);
                if (owner == process && IsWindowVisible(popup)) {
                    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
                    return;
                }
            }
            Sleep(10); // polling for the popup, bounded by the deadline
        }
    }).detach();
}

// The main window, with a look at the progress dialog of a conversion while it is up, and at
// the popup menu of the menu button.
class MainWindow : public CPhoneBookDlg {
public:
    std::wstring progressCaption;
    HWND progressWindow = nullptr;

    std::vector<testing_support::ShownMenu> shownMenus;
    int menuAnswer = 0;      // the command a person picks; 0 dismisses the menu
    bool realMenu = false;   // show the real popup menu and dismiss it with Escape
    bool menuFails = false;  // showing the menu throws, as a handler's fault would
    std::wstring personalFolder; // the profile folder the personal phonebook lies below

protected:
    std::wstring PersonalFolder() const override { return personalFolder; }

    int TrackItemMenu(HMENU menu, POINT at, UINT flags) override {
        if (menuFails)
            throw std::runtime_error("menu");
        shownMenus.push_back(testing_support::DescribeMenu(menu, at, flags));
        if (!realMenu)
            return menuAnswer;
        DismissPopupMenuSoon();
        return CPhoneBookDlg::TrackItemMenu(menu, at, flags);
    }

    void ConversionStarting(ActivityProgress& progress) override {
        // The program does not pump messages while it converts, so neither does this wait.
        const ULONGLONG deadline = GetTickCount64() + 20000;
        while (!IsWindowVisible(progress.GetDialogWindow()) && GetTickCount64() < deadline)
            WaitForSingleObject(GetCurrentProcess(), 10); // a bounded poll, not a fixed pause
        progressWindow = progress.GetDialogWindow();
        wchar_t caption[256] = {};
        GetWindowTextW(progressWindow, caption, 256);
        progressCaption = caption;
    }

    void ConversionWritten(const std::wstring& newPath) override {
        if (onConversionWritten)
            onConversionWritten(newPath);
    }

public:
    std::function<void(const std::wstring&)> onConversionWritten;
};

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    return message;
}

// A step for a file dialog: type the path into its file-name box and press OK.
UiDriver::Step ChooseFile(const std::wstring& path) {
    return [path](HWND dialog) {
        for (int id : {kFileNameCombo, kFileNameEdit})
            if (HWND box = GetDlgItem(dialog, id))
                SetWindowTextW(box, path.c_str());
        UiDriver::Press(dialog, IDOK);
    };
}

// A real drop of files, as the shell hands it over.
HDROP MakeDrop(const std::vector<std::wstring>& files) {
    size_t chars = 1;
    for (const auto& f : files)
        chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(drop + 1);
    for (const auto& f : files) {
        wcscpy(out, f.c_str());
        out += f.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Scripted answers for the dialogs of one command. Whenever a modal dialog ends, the system
// activates its owner, the main window; the UI driver takes every activated dialog window for
// one to answer, so the script passes the main window over and keeps its answers for the real
// dialogs, in order.
class Script {
public:
    Script(UiDriver& driver, const HWND& mainWindow) : driver_(driver), mainWindow_(mainWindow) {}
    void Then(UiDriver::Step step) {
        actions_.push_back(std::move(step));
        driver_.Then(Dispatcher());
    }
    void ThenPress(int controlId) {
        Then([controlId](HWND dialog) { UiDriver::Press(dialog, controlId); });
    }
    bool Done() const { return actions_.empty(); }
    // What the driver saw, without the main window.
    std::vector<SeenDialog> Dialogs() const {
        std::vector<SeenDialog> dialogs;
        for (const auto& seen : driver_.Seen())
            if (seen.caption != Text(TextId::MainWindowTitle) &&
                seen.caption != Text(TextId::MainWindowTitleReadOnly))
                dialogs.push_back(seen);
        return dialogs;
    }

private:
    UiDriver::Step Dispatcher() {
        return [this](HWND dialog) {
            if (dialog == mainWindow_) {
                driver_.Then(Dispatcher());
                return;
            }
            if (actions_.empty())
                return;
            UiDriver::Step action = std::move(actions_.front());
            actions_.pop_front();
            action(dialog);
        };
    }
    UiDriver& driver_;
    const HWND& mainWindow_;
    std::deque<UiDriver::Step> actions_;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        store_test::UseEnglishTexts();
        Application& app = Application::Current();
        app.instance = GetModuleHandleW(nullptr);
        app.applicationName = kApplicationName;
        RegDeleteTreeW(HKEY_CURRENT_USER, SizeKey().c_str()); // every test starts without a stored size
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                app.instance, nullptr);
        app.ownerWindow = owner;
    }

    ~MainWindowTest() override {
        dialog.reset();
        DestroyWindow(owner);
        Application::Current().ownerWindow = nullptr;
    }

    static std::wstring SizeKey() { return std::wstring(L"Software\\Quilo\\") + kApplicationName; }

    void TearDown() override {
        for (const auto& seen : guard.Seen())
            ADD_FAILURE() << "a dialog no step expected came up: " << seen.caption << ": " << seen.Message();
    }

    // A phonebook written by the real engine, holding entries with these names.
    std::wstring MakeBook(const std::wstring& name, const Rows& names, bool oldFormat = false) {
        const std::wstring path = folder.File(name);
        PhonebookDB db;
        if (oldFormat)
            EXPECT_TRUE(store_test::CreateOldFormatFile(path));
        else
            EXPECT_TRUE(db.Create(path));
        db.Close();
        db.isNewFormat = 1;
        EXPECT_TRUE(db.Open(path, 0, false));
        int fax = 100;
        for (const auto& n : names)
            EXPECT_EQ(store_test::AddTestEntry(db, n, L"555 0" + std::to_wstring(++fax)), PB_OK);
        db.Close();
        return path;
    }

    // `prepare` sees the window object before it is created (and opens its phonebook).
    MainWindow& Start(const std::wstring& path = L"", bool readOnly = false, bool rightToLeft = false,
                      const std::function<void(MainWindow&)>& prepare = {}) {
        dialog = std::make_unique<MainWindow>();
        if (prepare)
            prepare(*dialog);
        dialog->phonebookPath = path;
        dialog->openReadOnly = readOnly;
        dialog->rightToLeft = rightToLeft;
        window = dialog->Create(GetModuleHandleW(nullptr), IDD_MAIN, owner);
        EXPECT_NE(window, nullptr);
        // Left hidden: a visible main window is activated again after each modal dialog, and the
        // UI driver would take it for one more dialog to answer.
        return *dialog;
    }

    HWND Item(int id) const { return GetDlgItem(window, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    HWND List() const { return Item(IDC_ENTRY_LIST); }

    Rows ListRows() const {
        Rows rows;
        const int count = ListView_GetItemCount(List());
        for (int row = 0; row < count; ++row) {
            wchar_t text[260] = {};
            ListView_GetItemText(List(), row, 0, text, 260);
            rows.push_back(text);
        }
        return rows;
    }

    Rows SelectedRows() const {
        Rows rows;
        for (int row = ListView_GetNextItem(List(), -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(List(), row, LVNI_SELECTED))
            rows.push_back(ListRows()[static_cast<size_t>(row)]);
        return rows;
    }

    void Select(std::initializer_list<int> rows) {
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
        for (int row : rows)
            ListView_SetItemState(List(), row, LVIS_SELECTED, LVIS_SELECTED);
    }

    // Any notification of the list, as the list itself sends it.
    void ListNotifies(UINT code = NM_CLICK) {
        NMHDR header{List(), IDC_ENTRY_LIST, code};
        SendMessageW(window, WM_NOTIFY, IDC_ENTRY_LIST, reinterpret_cast<LPARAM>(&header));
    }

    void ClickColumn(int column) {
        NMLISTVIEW click{};
        click.hdr = {List(), IDC_ENTRY_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageW(window, WM_NOTIFY, IDC_ENTRY_LIST, reinterpret_cast<LPARAM>(&click));
    }

    void Command(int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    void TypeSearch(const std::wstring& text) { SetWindowTextW(Item(IDC_SEARCH_EDIT), text.c_str()); }

    SavedRegistryKey sizeKey{HKEY_CURRENT_USER, SizeKey()}; // first member: made first, put back last
    TempFolder folder{true};
    HWND owner = nullptr;
    std::unique_ptr<MainWindow> dialog;
    HWND window = nullptr;
    UiDriver guard; // cancels and reports what no step foresaw
};

const Rows kNames{L"Carol", L"alice", L"Bob"};
const Rows kSorted{L"alice", L"Bob", L"Carol"};

TEST_F(MainWindowTest, WithoutPhonebookNothingCanBeEditedAndTheCopyButtonWaitsForTheList) {
    MainWindow& main = Start();
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_EDIT_BUTTON, IDC_DELETE_BUTTON})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {IDC_HELP_BUTTON, IDC_MENU_BUTTON})
        EXPECT_TRUE(Enabled(id)) << id;
    // The list may already have spoken while the window was set up (how often is the list's
    // business); the copy button is there either way.
    EXPECT_NE(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr);
    EXPECT_EQ(main.phonebookLocation, 0);

    // Window texts: the hint in the search edit (which did not filter) and the buttons' names.
    EXPECT_EQ(TextOf(Item(IDC_SEARCH_EDIT)), Text(TextId::SearchHint));
    EXPECT_TRUE(main.model->filterText.empty());
    EXPECT_EQ(TextOf(Item(IDC_EDIT_BUTTON)), Text(TextId::EditItemButton));
    EXPECT_EQ(TextOf(Item(IDC_COPY_TO_TARGET_BUTTON)), Text(TextId::AddToPersonalPhonebook));
    EXPECT_EQ(SendMessageW(Item(IDC_SEARCH_EDIT), EM_GETLIMITTEXT, 0, 0), 100);

    // The About item at the end of the system menu.
    HMENU systemMenu = GetSystemMenu(window, FALSE);
    const int last = GetMenuItemCount(systemMenu) - 1;
    EXPECT_EQ(GetMenuItemID(systemMenu, last), static_cast<UINT>(ID_SYSMENU_ABOUT));
    wchar_t about[128] = {};
    GetMenuStringW(systemMenu, ID_SYSMENU_ABOUT, about, 128, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(about), Text(TextId::AboutMenuItem));

    // Nothing is selected when the list first speaks: copying has nothing to copy. The store is
    // read-only, so the button stays.
    ListNotifies();
    ASSERT_NE(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr);
    EXPECT_FALSE(Enabled(IDC_COPY_TO_TARGET_BUTTON));

    // Closing lets go of list and model first, then stores the size and asks the owner to end.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(main.model, nullptr);
    EXPECT_EQ(main.listControl, nullptr);
    DWORD width = 0, size = sizeof(width);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, SizeKey().c_str(), L"InitSize_X", RRF_RT_REG_DWORD, nullptr,
                           &width, &size),
              ERROR_SUCCESS);
    EXPECT_GT(width, 0u);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, owner, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "the owner was asked to close";
    ListNotifies(); // a late notification must not reach the deleted list
}

TEST_F(MainWindowTest, WritablePhonebookFromTheCommandLineIsListedSortedAndEditable) {
    const std::wstring book = MakeBook(L"writable.qpb", kNames);
    MainWindow& main = Start(book);
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_EQ(ListView_GetSelectedCount(List()), 0u);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitle));
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_EQ(main.phonebookLocation, 1);
    EXPECT_TRUE(main.editable);
    EXPECT_TRUE(Enabled(IDC_NEW_ENTRY_BUTTON));
    EXPECT_TRUE(Enabled(IDC_NEW_GROUP_BUTTON));
    // Filling the list notified the window: a writable phonebook has no use for the copy button.
    EXPECT_EQ(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr);

    struct Case {
        std::initializer_list<int> rows;
        bool edit, remove;
    } const cases[] = {{{}, false, false}, {{1}, true, true}, {{0, 2}, false, true}};
    for (const auto& c : cases) {
        Select(c.rows);
        EXPECT_EQ(Enabled(IDC_EDIT_BUTTON), c.edit) << c.rows.size() << " selected";
        EXPECT_EQ(Enabled(IDC_DELETE_BUTTON), c.remove) << c.rows.size() << " selected";
    }

    // A phonebook that someone else holds for writing opens read-only: not editable, and the
    // copy button does not come back.
    const std::wstring held = MakeBook(L"held.qpb", {L"Dora", L"Ed"});
    PhonebookDB writer;
    ASSERT_TRUE(writer.Open(held, 0, false));
    ASSERT_TRUE(main.OpenPhonebookFile(held));
    EXPECT_EQ(ListRows(), (Rows{L"Dora", L"Ed"}));
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    EXPECT_FALSE(main.editable);
    Select({0, 1});
    EXPECT_EQ(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr);
    for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_EDIT_BUTTON, IDC_DELETE_BUTTON})
        EXPECT_FALSE(Enabled(id)) << id;
}

// The tooltip controls of the test's own thread that `owner` owns.
std::vector<HWND> TooltipsOwnedBy(HWND owner) {
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t name[64] = {};
            GetClassNameW(candidate, name, 64);
            if (GetWindow(candidate, GW_OWNER) == s->owner && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
                s->found.push_back(candidate);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The tip a tooltip control holds for a button.
std::wstring TipOf(HWND tooltip, HWND button) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = button;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The buttons' tooltip control is made when the mouse first comes over the window, not on the
// way to the first paint: one control holds the tip of every button, named as the button is.
TEST_F(MainWindowTest, ButtonTooltipsComeWithTheMouse) {
    Start(MakeBook(L"tips.qpb", kNames));
    EXPECT_TRUE(TooltipsOwnedBy(window).empty()) << "no tooltip control before the mouse comes";

    // A button passes the question of its cursor to its dialog, as each mouse move over it does.
    const LPARAM mouseMove = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(IDC_HELP_BUTTON)), mouseMove);
    const std::vector<HWND> tooltips = TooltipsOwnedBy(window);
    ASSERT_EQ(tooltips.size(), 1u) << "one tooltip control owned by the main window";
    const int buttons[] = {IDC_HELP_BUTTON, IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON,
                           IDC_EDIT_BUTTON, IDC_DELETE_BUTTON,    IDC_MENU_BUTTON};
    for (int id : buttons) {
        EXPECT_FALSE(TextOf(Item(id)).empty()) << id;
        EXPECT_EQ(TipOf(tooltips[0], Item(id)), TextOf(Item(id))) << id;
    }
    // The copy button went with the first word of the list about a writable phonebook.
    EXPECT_EQ(SendMessageW(tooltips[0], TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(std::size(buttons)));

    // Later moves find the control there and make no other.
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(IDC_MENU_BUTTON)), mouseMove);
    EXPECT_EQ(TooltipsOwnedBy(window), tooltips);
}

TEST_F(MainWindowTest, ReadOnlyStartOffersNoConversionAndKeepsTheCopyButton) {
    const std::wstring book = MakeBook(L"driver.pb", kNames, true);
    MainWindow& main = Start(book, true);
    EXPECT_TRUE(guard.Seen().empty()) << "no conversion prompt";
    EXPECT_FALSE(store_test::Exists(folder.File(L"driver.qpb")));
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    EXPECT_EQ(main.phonebookLocation, 2);
    EXPECT_FALSE(main.editable);

    Select({0, 2});
    ASSERT_NE(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr);
    EXPECT_TRUE(Enabled(IDC_COPY_TO_TARGET_BUTTON));
    for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_EDIT_BUTTON, IDC_DELETE_BUTTON})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST(PhonebookLocation, NetworkDrivesPathsAndReadOnlyWindowsAreRemote) {
    struct Case {
        const wchar_t* path;
        bool readOnly;
        int location;
    } const cases[] = {
        {L"C:\\books\\a.qpb", false, 1},
        {L"f:\\a.qpb", false, 1},
        {L"G:\\a.qpb", false, 2},
        {L"z:\\a.qpb", false, 2},
        {L"\\\\server\\share\\a.qpb", false, 2},
        {L"\\a.qpb", false, 1},
        {L"a.qpb", false, 1},
        {L"C:\\a.qpb", true, 2},
        {L"1:\\a.qpb", false, 1},
        {L"[:\\a.qpb", false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPhoneBookDlg::LocationOf(c.path, c.readOnly), c.location) << c.path;
}

// Wine shows the whole Unix file system as drive Z:, a letter of the network range, and as the
// network-style path \\?\unix\...; both reach the temporary folder. The store opens the
// phonebook read-write there, yet the window does not let it be changed.
std::wstring UnixPathOf(const std::wstring& path) {
    using ToUnix = char* (*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    char* unix = toUnix(path.c_str());
    if (!unix)
        return {};
    std::wstring result;
    for (const char* p = unix; *p; ++p)
        result += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

TEST_F(MainWindowTest, PhonebookOnANetworkDriveOrPathIsNotEditable) {
    const std::wstring unixPath = UnixPathOf(MakeBook(L"remote.qpb", kNames));
    if (unixPath.empty())
        GTEST_SKIP() << "needs Wine's drive Z: (on Windows, map a network drive by hand)";
    for (const std::wstring& path : {L"Z:" + unixPath, L"\\\\?\\unix" + unixPath}) {
        MainWindow& main = Start(path);
        EXPECT_EQ(ListRows(), kSorted) << path.c_str();
        EXPECT_FALSE(main.model->store.readOnly);
        EXPECT_EQ(main.phonebookLocation, 2);
        EXPECT_FALSE(main.editable);
        Select({1});
        for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_EDIT_BUTTON, IDC_DELETE_BUTTON})
            EXPECT_FALSE(Enabled(id)) << id;
        dialog.reset();
    }
}

TEST_F(MainWindowTest, TypingFiltersAtOnceAndColumnClicksAlternate) {
    MainWindow& main = Start(MakeBook(L"search.qpb", kNames));
    EXPECT_EQ(ListRows(), kSorted) << "the hint text did not filter";

    TypeSearch(L"bo");
    EXPECT_EQ(ListRows(), (Rows{L"Bob"}));
    EXPECT_EQ(main.model->filterText, L"bo");
    TypeSearch(L"");
    EXPECT_EQ(ListRows().size(), 3u);

    // Sorted ascending at the start, so the first click turns the order round.
    ClickColumn(0);
    EXPECT_EQ(ListRows(), (Rows{L"Carol", L"Bob", L"alice"}));
    ClickColumn(0);
    EXPECT_EQ(ListRows(), kSorted);
}

TEST_F(MainWindowTest, ColumnsShareTheClientWidthLessTheMargin) {
    MainWindow& main = Start();
    struct Case {
        int columns, clientWidth, columnWidth;
    } const cases[] = {{2, 500, 238}, {3, 500, 158}, {2, 124, 50}};
    for (const auto& c : cases) {
        while (main.listControl->GetColumnCount() < c.columns)
            main.listControl->InsertColumn(main.listControl->GetColumnCount(), L"extra", 10);
        while (main.listControl->GetColumnCount() > c.columns)
            main.listControl->DeleteColumn(c.columns);
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.clientWidth, 300));
        for (int column = 0; column < c.columns; ++column)
            EXPECT_EQ(ListView_GetColumnWidth(List(), column), c.columnWidth) << c.columns << " columns";
    }
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 580);
    EXPECT_EQ(info.ptMinTrackSize.y, 362);
}

TEST_F(MainWindowTest, OneDroppedFileOpensTwoOpenNothing) {
    const std::wstring first = MakeBook(L"first.qpb", kNames);
    const std::wstring second = MakeBook(L"second.qpb", {L"Zed"});
    MainWindow& main = Start(first);

    const HDROP two = MakeDrop({second, first});
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(two), 0);
    EXPECT_EQ(GlobalSize(two), 0u) << "the drop was released";
    EXPECT_EQ(main.phonebookPath, first);
    EXPECT_EQ(ListRows(), kSorted);

    const HDROP one = MakeDrop({second});
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(one), 0);
    EXPECT_EQ(GlobalSize(one), 0u) << "the drop was released";
    EXPECT_EQ(main.phonebookPath, second);
    EXPECT_EQ(ListRows(), (Rows{L"Zed"}));
}

// A dropped file of contacts starts its import: the import dialog comes up with the file in it,
// for the person to confirm; a window that may not add entries offers none.
TEST_F(MainWindowTest, ADroppedVCardOrCsvFileOpensTheImportWithIt) {
    const std::wstring book = MakeBook(L"drop.qpb", kNames);
    const std::wstring cards = folder.File(L"contacts.VCF");
    const std::wstring table = folder.File(L"contacts.csv");
    ASSERT_TRUE(store_test::WriteBytes(
        cards, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dora\r\nTEL;TYPE=FAX:555 0400\r\nEND:VCARD\r\n"));
    ASSERT_TRUE(store_test::WriteBytes(table, "Dora,555 0400\r\n"));
    const struct {
        std::wstring file;
        unsigned title;
    } drops[] = {{cards, TextId::VCardImportTitle}, {table, TextId::CsvImportTitle}};
    MainWindow& main = Start(book);
    for (const auto& drop : drops) {
        UiDriver driver;
        Script script(driver, window);
        std::wstring shownPath;
        script.Then([&](HWND dialog) {
            shownPath = TextOf(GetDlgItem(dialog, IDC_CSV_PATH));
            UiDriver::Press(dialog, IDCANCEL);
        });
        SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({drop.file})), 0);
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(drop.title));
        EXPECT_EQ(shownPath, drop.file);
        EXPECT_EQ(main.phonebookPath, book) << "the phonebook stays open";
        EXPECT_EQ(ListRows(), kSorted) << "cancelled: nothing imported";
    }
    dialog.reset();

    // Read-only: no dialog (the guard would report one), the phonebook stays.
    MainWindow& reader = Start(book, true);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({cards})), 0);
    EXPECT_EQ(reader.phonebookPath, book);
}

// ---- Old format ------------------------------------------------------------------------------

TEST_F(MainWindowTest, OldPhonebookWithAConvertedNamesakeOpensWithoutAsking) {
    const std::wstring old = MakeBook(L"kept.pb", kNames, true);
    MakeBook(L"kept.qpb", {L"Other"});
    MainWindow& main = Start(old);
    EXPECT_TRUE(guard.Seen().empty());
    EXPECT_EQ(main.phonebookPath, old);
    EXPECT_EQ(main.model->store.isNewFormat, 0);
    EXPECT_EQ(ListRows(), kSorted);
}

TEST_F(MainWindowTest, DecliningTheConversionOpensTheOldFile) {
    for (bool rightToLeft : {false, true}) {
        const std::wstring old = MakeBook(rightToLeft ? L"no-rtl.pb" : L"no.pb", kNames, true);
        UiDriver driver;
        Script script(driver, window);
        script.ThenPress(IDC_CONVERT_NO);
        MainWindow& main = Start(old, false, rightToLeft);
        const auto dialogs = script.Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        const SeenDialog& prompt = dialogs[0];
        EXPECT_EQ(prompt.caption, Text(TextId::ConvertCaption));
        EXPECT_EQ(prompt.rightToLeftLayout, rightToLeft);
        EXPECT_EQ(prompt.Control(IDC_CONVERT_TEXT_HEADING)->text, Text(TextId::ConvertPromptHeading));
        EXPECT_EQ(prompt.Control(IDC_CONVERT_TEXT_QUESTION)->text, Text(TextId::ConvertPromptQuestion));
        EXPECT_EQ(prompt.Control(IDC_CONVERT_YES)->text, Text(TextId::ConvertYesButton));
        EXPECT_EQ(prompt.Control(IDC_CONVERT_NO)->text, Text(TextId::ConvertNoButton));
        EXPECT_FALSE(prompt.Control(IDC_CONVERT_PICTURE)->visible);
        EXPECT_TRUE(prompt.Control(IDC_CONVERT_HELP)->visible);

        EXPECT_EQ(main.phonebookPath, old);
        EXPECT_EQ(main.model->store.isNewFormat, 0);
        EXPECT_TRUE(main.editable);
        EXPECT_EQ(ListRows(), kSorted);
        EXPECT_FALSE(store_test::Exists(PhonebookDB::NewFormatPath(old)));
        dialog.reset();
    }
}

TEST_F(MainWindowTest, AcceptingTheConversionShowsProgressAndOpensTheNewFileWritable) {
    const std::wstring old = MakeBook(L"convert.pb", kNames, true);
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDC_CONVERT_YES);
    MainWindow& main = Start(old);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(main.progressCaption, Text(TextId::ConvertProgressCaption));
    EXPECT_FALSE(IsWindow(main.progressWindow)) << "the progress dialog is gone";

    const std::wstring converted = folder.File(L"convert.qpb");
    EXPECT_EQ(main.phonebookPath, converted);
    EXPECT_EQ(main.model->store.isNewFormat, 1);
    EXPECT_EQ(main.model->store.readOnly, 0);
    EXPECT_TRUE(main.editable);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitle));
    EXPECT_EQ(ListRows(), kSorted);
}

TEST_F(MainWindowTest, OldPhonebookThatOpensOnlyReadOnlyIsNotOfferedTheConversion) {
    const std::wstring old = MakeBook(L"locked.pb", kNames, true);
    // Another program lets nobody write the file, so the conversion could not take it.
    HANDLE reader = CreateFileW(old.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    MainWindow& main = Start(old);
    EXPECT_TRUE(guard.Seen().empty()) << "no conversion prompt";
    EXPECT_EQ(main.phonebookPath, old);
    EXPECT_EQ(main.model->store.isNewFormat, 0);
    EXPECT_EQ(main.model->store.readOnly, 1);
    EXPECT_FALSE(main.editable);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_FALSE(store_test::Exists(PhonebookDB::NewFormatPath(old)));
    dialog.reset();
    CloseHandle(reader);
}

TEST_F(MainWindowTest, FailedConversionSaysSoAndReopensTheOldPhonebook) {
    const std::wstring old = MakeBook(L"clash.pb", kNames, true);
    ASSERT_TRUE(store_test::AddClashingOldFormatGroups(old)); // the conversion stops part-way
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDC_CONVERT_YES);
    script.ThenPress(IDOK);
    MainWindow& main = Start(old);
    // The prompt, then a warning under the same caption that says why nothing was converted.
    // (The main window, reactivated between the two while its title is not yet set, may pass
    // through the driver too.)
    std::vector<std::wstring> messages;
    for (const SeenDialog& seen : script.Dialogs())
        if (seen.caption == Text(TextId::ConvertCaption))
            messages.push_back(seen.Message());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find(Text(TextId::ConvertPromptQuestion)), std::wstring::npos);
    EXPECT_EQ(messages[1], Text(TextId::ConversionNotWrittenMessage));

    EXPECT_EQ(main.phonebookPath, old);
    EXPECT_EQ(main.model->store.path, old);
    EXPECT_EQ(main.model->store.isNewFormat, 0);
    EXPECT_EQ(main.model->store.readOnly, 0);
    EXPECT_TRUE(main.editable);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitle));
    EXPECT_EQ(ListRows(), (Rows{L"[A]", L"[[A]]", L"alice", L"Bob", L"Carol"}));
    EXPECT_FALSE(store_test::Exists(PhonebookDB::NewFormatPath(old)));
}

// A new file that was written but will not open: one message that names it (so it is not left
// in the way of a later conversion unknown), and the old phonebook open as it was.
TEST_F(MainWindowTest, ConvertedFileThatWillNotOpenIsNamedInOneMessage) {
    const std::wstring old = MakeBook(L"unopened.pb", kNames, true);
    const std::wstring converted = folder.File(L"unopened.qpb");
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDC_CONVERT_YES);
    script.ThenPress(IDOK);
    HANDLE holder = INVALID_HANDLE_VALUE;
    MainWindow& main = Start(old, false, false, [&](MainWindow& created) {
        // Another program takes the new file the moment it is written, sharing it with nobody.
        created.onConversionWritten = [&](const std::wstring& newPath) {
            holder = CreateFileW(newPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        };
    });
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> messages;
    for (const SeenDialog& seen : script.Dialogs())
        if (seen.caption == Text(TextId::ConvertCaption) || seen.caption == Text(TextId::MessageCaptionPhonebook))
            messages.push_back(seen.Message());
    ASSERT_EQ(messages.size(), 2u) << "the prompt, then one message";
    EXPECT_EQ(messages[1], pb::FormatW(Text(TextId::ConvertedButNotOpenedFormat), {converted}));
    EXPECT_EQ(main.phonebookPath, old);
    EXPECT_EQ(main.model->store.isNewFormat, 0);
    EXPECT_EQ(ListRows(), kSorted);
    CloseHandle(holder);
    EXPECT_TRUE(store_test::Exists(converted)) << "written, and named in the message";
}

// ---- New, Open, Save As ------------------------------------------------------------------------

TEST_F(MainWindowTest, CancellingAFileDialogChangesNothing) {
    const std::wstring book = MakeBook(L"stay.qpb", kNames);
    MainWindow& main = Start(book);
    TypeSearch(L"a");
    const Rows filtered = ListRows();
    struct Case {
        int command;
        unsigned title;
    } const cases[] = {{ID_CMD_NEW_PHONEBOOK, TextId::NewPhonebookDialogTitle},
                       {ID_CMD_OPEN_PHONEBOOK, TextId::OpenPhonebookDialogTitle},
                       {ID_CMD_SAVE_PHONEBOOK_AS, TextId::SaveAsDialogTitle}};
    for (const auto& c : cases) {
        UiDriver driver;
        Script script(driver, window);
        script.ThenPress(IDCANCEL);
        Command(c.command);
        const auto dialogs = script.Dialogs();
        ASSERT_EQ(dialogs.size(), 1u) << c.command;
        EXPECT_EQ(dialogs[0].caption, Text(c.title));
        EXPECT_EQ(TextOf(Item(IDC_SEARCH_EDIT)), L"a");
        EXPECT_EQ(main.phonebookPath, book);
        EXPECT_EQ(ListRows(), filtered);
        EXPECT_TRUE(main.model->IsOpen());
    }
}

TEST_F(MainWindowTest, NewCreatesAnEmptyPhonebookOrReopensThePreviousOne) {
    const std::wstring book = MakeBook(L"before.qpb", kNames);
    MainWindow& main = Start(book);
    TypeSearch(L"b");

    UiDriver driver;
    Script script(driver, window);
    script.Then(ChooseFile(folder.File(L"fresh.qpb")));
    Command(ID_CMD_NEW_PHONEBOOK);
    const std::wstring fresh = folder.File(L"fresh.qpb");
    EXPECT_EQ(_wcsicmp(main.phonebookPath.c_str(), fresh.c_str()), 0) << main.phonebookPath.c_str();
    EXPECT_TRUE(store_test::Exists(fresh));
    EXPECT_EQ(main.model->store.isNewFormat, 1);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(TextOf(Item(IDC_SEARCH_EDIT)), Text(TextId::SearchHint));
    EXPECT_TRUE(main.model->filterText.empty());
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitle));
    EXPECT_TRUE(Enabled(IDC_NEW_ENTRY_BUTTON));

    // A file that nobody may touch cannot be created: the previous phonebook comes back.
    const std::wstring locked = folder.File(L"locked.qpb");
    HANDLE holder =
        CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    main.OpenPhonebookFile(book);
    UiDriver failingDriver;
    Script failing(failingDriver, window);
    failing.Then(ChooseFile(locked)); // the open form asks nothing about an existing file
    Command(ID_CMD_NEW_PHONEBOOK);
    CloseHandle(holder);
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_TRUE(main.model->IsOpen());
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_TRUE(failing.Done());
}

TEST_F(MainWindowTest, OpenThroughTheDialogAndSaveAsCopies) {
    const std::wstring book = MakeBook(L"source.qpb", kNames);
    const std::wstring other = MakeBook(L"other.qpb", {L"Zed"});
    MainWindow& main = Start(book);

    UiDriver driver;
    Script script(driver, window);
    script.Then(ChooseFile(other));
    Command(ID_CMD_OPEN_PHONEBOOK);
    EXPECT_EQ(main.phonebookPath, other);
    EXPECT_EQ(ListRows(), (Rows{L"Zed"}));

    const std::wstring copy = folder.File(L"copy.qpb");
    script.Then(ChooseFile(copy));
    Command(ID_CMD_SAVE_PHONEBOOK_AS);
    EXPECT_EQ(main.phonebookPath, copy);
    EXPECT_TRUE(main.model->IsOpen());
    EXPECT_EQ(ListRows(), (Rows{L"Zed"}));
    EXPECT_TRUE(store_test::ReadBytes(copy) == store_test::ReadBytes(other)) << "a byte-for-byte copy";
    EXPECT_TRUE(script.Done());
}

// A target that another program holds without letting anyone write: the copy fails with the
// system's own words, and the phonebook that was open comes back.
TEST_F(MainWindowTest, SaveAsOntoAWriteProtectedFileShowsTheSystemsMessage) {
    const std::wstring book = MakeBook(L"mine.qpb", kNames);
    const std::wstring target = folder.File(L"protected.qpb");
    HANDLE holder =
        CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    MainWindow& main = Start(book);

    UiDriver driver;
    Script script(driver, window);
    script.Then(ChooseFile(target));
    script.ThenPress(IDYES); // replace the existing file?
    script.ThenPress(IDOK);  // the copy error
    Command(ID_CMD_SAVE_PHONEBOOK_AS);
    CloseHandle(holder);
    const auto dialogs = script.Dialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    const SeenDialog& box = dialogs[2];
    EXPECT_EQ(box.Message(), SystemMessage(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_TRUE(main.model->IsOpen());
    EXPECT_EQ(main.model->store.readOnly, 0);
    EXPECT_EQ(ListRows(), kSorted);
}

// A window that the fax driver started read-only stays read-only whatever fails.
TEST_F(MainWindowTest, ReadOnlyWindowReopensItsPhonebookReadOnly) {
    const std::wstring book = MakeBook(L"driver.qpb", kNames);
    const std::wstring garbage = folder.File(L"garbage.qpb");
    HANDLE file = CreateFileW(garbage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "not a phonebook at all", 22, &written, nullptr);
    CloseHandle(file);
    const std::wstring target = folder.File(L"protected.qpb");
    HANDLE holder =
        CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    MainWindow& main = Start(book, true);

    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDC_STORE_NOTICE_BUTTON); // the store's open failure
    EXPECT_FALSE(main.OpenPhonebookFile(garbage));
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_EQ(main.model->store.readOnly, 1);
    EXPECT_EQ(ListRows(), kSorted);

    script.Then(ChooseFile(target));
    script.ThenPress(IDYES);
    script.ThenPress(IDOK);
    Command(ID_CMD_SAVE_PHONEBOOK_AS);
    CloseHandle(holder);
    EXPECT_EQ(script.Dialogs().size(), 4u);
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_EQ(main.model->store.readOnly, 1);
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    Select({0});
    EXPECT_NE(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr) << "the driver's copy button stays";

    // A copy that succeeds is opened read-only too.
    const std::wstring copy = folder.File(L"copy.qpb");
    script.Then(ChooseFile(copy));
    Command(ID_CMD_SAVE_PHONEBOOK_AS);
    EXPECT_EQ(main.phonebookPath, copy);
    EXPECT_EQ(main.model->store.readOnly, 1);
    Select({0});
    EXPECT_NE(Item(IDC_COPY_TO_TARGET_BUTTON), nullptr) << "the driver's copy button stays";
}

// ---- Item commands and the menu button --------------------------------------------------------

TEST(MainWindowKeys, AcceleratorTableAsShipped) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    ACCEL keys[16] = {};
    const int count = CopyAcceleratorTableW(table, keys, 16);
    std::vector<std::tuple<int, int, int>> shipped;
    for (int i = 0; i < count; ++i)
        shipped.emplace_back(keys[i].fVirt & ~0x80, keys[i].key, keys[i].cmd); // 0x80 marks the last entry
    // Virtual keys without inversion, the first seven with Ctrl.
    constexpr int kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
    const std::vector<std::tuple<int, int, int>> expected = {
        {kCtrl, 'D', ID_CMD_DELETE_ITEMS},      {kCtrl, 'G', ID_CMD_NEW_GROUP},      {kCtrl, 'R', ID_CMD_NEW_ENTRY},
        {kCtrl, 'E', ID_CMD_EDIT_ITEM},         {kCtrl, 'N', ID_CMD_NEW_PHONEBOOK}, {kCtrl, 'O', ID_CMD_OPEN_PHONEBOOK},
        {kCtrl, 'S', ID_CMD_SAVE_PHONEBOOK_AS}, {FVIRTKEY | FNOINVERT, VK_F1, ID_CMD_HELP},
    };
    EXPECT_EQ(shipped, expected);
    DestroyAcceleratorTable(table);
}

// The company directory's settings as a case needs them, under guards that put back what the
// machine had (an installed program's directory).
class DirectorySettingsGuard {
public:
    DirectorySettingsGuard() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, pb::kDirectoryRegistryKey);
    }
    // The address under the machine's or the user's key; empty removes it.
    static void SetUrl(HKEY root, const std::wstring& url) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, pb::kDirectoryRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        if (url.empty())
            RegDeleteValueW(key, L"Url");
        else
            RegSetValueExW(key, L"Url", 0, REG_SZ, reinterpret_cast<const BYTE*>(url.c_str()),
                           static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

private:
    SavedRegistryKey machine_{HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey};
    SavedRegistryKey user_{HKEY_CURRENT_USER, pb::kDirectoryRegistryKey};
};

TEST_F(MainWindowTest, MenuItemsAreGrayedByTheWindowsState) {
    const DirectorySettingsGuard noDirectory;
    const std::wstring book = MakeBook(L"menu.qpb", kNames);
    const std::wstring empty = MakeBook(L"empty.qpb", {});
    struct Case {
        const char* label;
        std::wstring path;
        bool readOnly, fixed;
        // new, open, save as, import, export, company directory
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"no phonebook", L"", false, false, {true, true, false, false, false, false}},
        {"writable with entries", book, false, false, {true, true, true, true, true, false}},
        {"writable and empty", empty, false, false, {true, true, true, true, false, false}},
        {"read-only", book, true, false, {false, true, true, false, true, false}},
        {"phonebook fixed", book, false, true, {false, false, false, true, true, false}},
    };
    const std::vector<UINT> order = {ID_CMD_NEW_PHONEBOOK, ID_CMD_OPEN_PHONEBOOK, ID_CMD_SAVE_PHONEBOOK_AS,
                                     ID_CMD_IMPORT_CSV,    ID_CMD_EXPORT_CSV,     ID_CMD_COMPANY_DIRECTORY};
    const std::vector<std::wstring> texts = {Text(TextId::NewMenuItem),    Text(TextId::OpenMenuItem),
                                             Text(TextId::SaveAsMenuItem), Text(TextId::ImportMenuItem),
                                             Text(TextId::ExportMenuItem), Text(TextId::CompanyDirectoryMenuItem)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MainWindow& main = Start(c.path, c.readOnly);
        main.phonebookFixed = c.fixed;
        Command(IDC_MENU_BUTTON); // dismissed: nothing runs
        ASSERT_EQ(main.shownMenus.size(), 1u);
        EXPECT_EQ(main.shownMenus[0].commands, order);
        EXPECT_EQ(main.shownMenus[0].texts, texts);
        EXPECT_EQ(main.shownMenus[0].enabled, c.enabled);
        dialog.reset();
    }
}

// The company directory's item is there when an address is set, the machine's or the user's
// own, whatever the phonebook (a read-only one of the fax driver's too); it is read again each
// time the menu opens, so that an address set meanwhile counts.
TEST_F(MainWindowTest, CompanyDirectoryItemFollowsTheDirectorySettings) {
    const DirectorySettingsGuard settings;
    const std::wstring book = MakeBook(L"directory.qpb", kNames);
    struct Case {
        const char* label;
        std::wstring machineUrl, userUrl;
        bool enabled;
    } const cases[] = {
        {"none set", L"", L"", false},
        {"the machine's", L"ldap://directory.example.com/dc=example,dc=com", L"", true},
        {"the user's own", L"", L"ldaps://ldap.example.org/o=Example", true},
        {"both", L"ldap://a.example.com/dc=a", L"ldap://b.example.com/dc=b", true},
    };
    MainWindow& main = Start(book, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DirectorySettingsGuard::SetUrl(HKEY_LOCAL_MACHINE, c.machineUrl);
        DirectorySettingsGuard::SetUrl(HKEY_CURRENT_USER, c.userUrl);
        main.shownMenus.clear();
        Command(IDC_MENU_BUTTON);
        ASSERT_EQ(main.shownMenus.size(), 1u);
        const auto& shown = main.shownMenus[0];
        ASSERT_EQ(shown.commands.back(), static_cast<UINT>(ID_CMD_COMPANY_DIRECTORY));
        EXPECT_EQ(shown.enabled.back(), c.enabled);
    }
}

TEST_F(MainWindowTest, MenuHangsBelowItsButtonAndRunsOnlyWhatIsChosen) {
    const std::wstring book = MakeBook(L"menu.qpb", kNames);
    MainWindow& main = Start(book);
    RECT button{};
    GetWindowRect(Item(IDC_MENU_BUTTON), &button);
    // Dismissed: no command runs, so no file dialog comes up (the guard would report one). The
    // position follows the reading direction (one window, its direction switched).
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        main.rightToLeft = rightToLeft;
        main.shownMenus.clear();
        Command(IDC_MENU_BUTTON);
        ASSERT_EQ(main.shownMenus.size(), 1u);
        const auto& shown = main.shownMenus[0];
        EXPECT_EQ(shown.at.x, rightToLeft ? button.right : button.left);
        EXPECT_EQ(shown.at.y, button.bottom);
        EXPECT_TRUE(shown.flags & TPM_RETURNCMD) << "the command comes back instead of being posted";
        EXPECT_EQ((shown.flags & TPM_RIGHTALIGN) != 0, rightToLeft);
        EXPECT_EQ((shown.flags & TPM_LAYOUTRTL) != 0, rightToLeft);
    }
    main.rightToLeft = false;

    // The real popup menu, dismissed with Escape as a person would: nothing runs. Showing it
    // activates the main window, which the driver must pass over; anything else is cancelled
    // and counted.
    {
        UiDriver menuDriver;
        int otherDialogs = 0;
        std::function<void(HWND)> passOver = [&](HWND shown) {
            if (shown == window) {
                menuDriver.Then(passOver);
                return;
            }
            ++otherDialogs;
            UiDriver::Press(shown, IDCANCEL);
        };
        menuDriver.Then(passOver);
        main.realMenu = true;
        Command(IDC_MENU_BUTTON);
        main.realMenu = false;
        EXPECT_EQ(otherDialogs, 0);
    }
    EXPECT_EQ(main.phonebookPath, book);
    EXPECT_EQ(ListRows(), kSorted);

    // Chosen: Save As shows its file dialog (cancelled here).
    main.menuAnswer = ID_CMD_SAVE_PHONEBOOK_AS;
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDCANCEL);
    Command(IDC_MENU_BUTTON);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::SaveAsDialogTitle));
    EXPECT_EQ(main.phonebookPath, book);
}

// A command whose handler fails half-way: the person is told once (the same failure again is
// not told twice; the guard would report a second box), and the window goes on with its
// phonebook.
TEST_F(MainWindowTest, ACommandThatFailsIsToldOnceAndTheWindowGoesOn) {
    MainWindow& main = Start(MakeBook(L"fails.qpb", kNames));
    main.menuFails = true;
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDOK);
    Command(IDC_MENU_BUTTON);
    Command(IDC_MENU_BUTTON);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::DialogFailedCaption));
    EXPECT_EQ(script.Dialogs()[0].Message(), Text(TextId::WindowActionFailedMessage));

    main.menuFails = false;
    ASSERT_TRUE(IsWindow(window));
    TypeSearch(L"bo");
    EXPECT_EQ(ListRows(), (Rows{L"Bob"}));
    Command(IDC_MENU_BUTTON);
    EXPECT_EQ(main.shownMenus.size(), 1u);
}

// Delete from the key and from the button: on a writable phonebook after the confirmation; on
// a read-only one neither the disabled button nor the key deletes anything.
TEST_F(MainWindowTest, DeleteByKeyAndButtonObeysTheButtonsAvailability) {
    struct Source {
        const char* label;
        WPARAM command;
    };
    const Source sources[] = {
        {"Ctrl+D", MAKEWPARAM(ID_CMD_DELETE_ITEMS, 1)},
        {"delete button", MAKEWPARAM(IDC_DELETE_BUTTON, BN_CLICKED)},
    };
    int n = 0;
    for (const Source& source : sources)
        for (bool readOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << source.label << (readOnly ? ", read-only" : ", writable"));
            const std::wstring book = MakeBook(L"delete" + std::to_wstring(++n) + L".qpb", kNames);
            MainWindow& main = Start(book, readOnly);
            Select({1});
            ListNotifies(LVN_ITEMCHANGED);
            EXPECT_EQ(Enabled(IDC_DELETE_BUTTON), !readOnly);
            UiDriver driver;
            Script script(driver, window);
            if (!readOnly)
                script.ThenPress(IDOK);
            SendMessageW(window, WM_COMMAND, source.command,
                         reinterpret_cast<LPARAM>(HIWORD(source.command) == BN_CLICKED ? Item(IDC_DELETE_BUTTON) : nullptr));
            EXPECT_EQ(script.Dialogs().size(), readOnly ? 0u : 1u);
            EXPECT_EQ(ListRows(), readOnly ? kSorted : (Rows{L"alice", L"Carol"}));
            main.model->Refresh(true);
            EXPECT_EQ(ListRows(), readOnly ? kSorted : (Rows{L"alice", L"Carol"})) << "as the file holds it";
            dialog.reset();
        }
}

// A range selected after a search runs from the row the search left selected, not from the row
// number a click chose before the list was refilled; and the window sees all of the range: the
// selected count, the buttons a selection enables, and a delete that takes exactly its rows from
// the list and the file.
TEST_F(MainWindowTest, ARangeSelectedAfterASearchRunsFromItsFirstRowAndTheWindowSeesAllOfIt) {
    const Rows names{L"Ada", L"Bea Bell", L"Ben Bold", L"Bo Best", L"Cy", L"Di", L"Ed Burr", L"Flo"};
    const Rows found{L"Bea Bell", L"Ben Bold", L"Bo Best", L"Ed Burr"};
    const auto without = [](Rows rows, const Rows& gone) {
        std::erase_if(rows, [&](const std::wstring& row) {
            return std::find(gone.begin(), gone.end(), row) != gone.end();
        });
        return rows;
    };
    struct Case {
        const char* what;
        bool readOnly; // the copy button instead of the delete button
        std::function<bool(HWND)> range;
        Rows selected;
    };
    const Case cases[] = {
        {"shift+click",
         false,
         [](HWND list) { return ClickRow(list, 2, Held::Shift); },
         {L"Bea Bell", L"Ben Bold", L"Bo Best"}},
        {"shift+End", false, [](HWND list) { return PressKey(list, VK_END, Held::Shift), true; }, found},
        {"shift+Down",
         false,
         [](HWND list) { return PressKey(list, VK_DOWN, Held::Shift), true; },
         {L"Bea Bell", L"Ben Bold"}},
        {"shift+click, read-only",
         true,
         [](HWND list) { return ClickRow(list, 2, Held::Shift); },
         {L"Bea Bell", L"Ben Bold", L"Bo Best"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow& main = Start(MakeBook(L"range" + std::to_wstring(++n) + L".qpb", names), c.readOnly);
        // A click into the list activates the window, and the window manager may activate it again
        // later; the fixture's guard would take this window, made after it, for a dialog that no
        // step foresaw. A driver made after the window leaves it alone.
        UiDriver driver;
        ASSERT_TRUE(ClickRow(List(), 6)) << "Ed Burr, the seventh row before the search";
        TypeSearch(L"b");
        ASSERT_EQ(ListRows(), found);
        ASSERT_TRUE(c.range(List()));
        EXPECT_EQ(SelectedRows(), c.selected);
        EXPECT_EQ(main.model->GetSelectedCount(), static_cast<int>(c.selected.size()));
        EXPECT_FALSE(Enabled(IDC_EDIT_BUTTON)) << "more than one row";
        if (c.readOnly) {
            EXPECT_TRUE(Enabled(IDC_COPY_TO_TARGET_BUTTON));
            dialog.reset();
            continue;
        }
        EXPECT_TRUE(Enabled(IDC_DELETE_BUTTON));
        driver.ThenPress(IDOK);
        Command(IDC_DELETE_BUTTON);
        EXPECT_EQ(driver.Seen().size(), 1u) << "the confirmation, and nothing else";
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(ListRows(), without(found, c.selected));
        EXPECT_TRUE(SelectedRows().empty());
        EXPECT_FALSE(Enabled(IDC_DELETE_BUTTON));
        TypeSearch(L"");
        EXPECT_EQ(ListRows(), without(names, c.selected)) << "as the file holds it";
        dialog.reset();
    }
}

TEST_F(MainWindowTest, FullPhonebookRefusesImportAndNewItemsWithTheirMessages) {
    const std::wstring book = folder.File(L"full.qpb");
    {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(book));
        for (int i = 0; i < PhonebookDB::MaxRecords; ++i)
            ASSERT_EQ(store_test::AddTestEntry(db, L"Entry " + std::to_wstring(i), std::to_wstring(100000 + i)),
                      PB_OK);
    }
    MainWindow& main = Start(book);
    ASSERT_EQ(main.model->GetRowCount(), PhonebookDB::MaxRecords);
    const std::wstring fullText = pb::FormatW(Text(TextId::PhonebookFullMessage), {int(PhonebookDB::MaxRecords)});
    struct Case {
        const char* label;
        int command;
        int answer; // the button that closes what comes up
    };
    const Case cases[] = {
        {"import", ID_CMD_IMPORT_CSV, IDOK},
        {"new entry", ID_CMD_NEW_ENTRY, IDC_STORE_NOTICE_BUTTON},
        {"new group", ID_CMD_NEW_GROUP, IDC_STORE_NOTICE_BUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UiDriver driver;
        Script script(driver, window);
        script.ThenPress(c.answer);
        Command(c.command);
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::PhonebookFullCaption));
        EXPECT_NE(script.Dialogs()[0].Message().find(fullText), std::wstring::npos) << script.Dialogs()[0].Message();
    }
    EXPECT_EQ(main.model->GetRowCount(), PhonebookDB::MaxRecords);
}

TEST_F(MainWindowTest, CloseCommandClosesTheWindow) {
    const std::wstring book = MakeBook(L"close.qpb", kNames);
    MainWindow& main = Start(book);
    Command(ID_CMD_CLOSE_WINDOW);
    EXPECT_EQ(main.model, nullptr);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, owner, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "the owner was asked to close";
}

// ---- The entry editor's ways in -----------------------------------------------------------------

TEST_F(MainWindowTest, EntryEditorOpensFromEveryWayInForExactlyOneEntryRow) {
    const std::wstring book = MakeBook(L"edit.qpb", kNames);
    MainWindow& main = Start(book);
    struct Way {
        const char* label;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"Ctrl+E", [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_EDIT_ITEM, 1), 0); }},
        {"edit button",
         [&] {
             SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_EDIT_BUTTON, BN_CLICKED),
                          reinterpret_cast<LPARAM>(Item(IDC_EDIT_BUTTON)));
         }},
        {"double click", [&] { ListNotifies(NM_DBLCLK); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        Select({1});
        std::wstring shownName;
        UiDriver driver;
        Script script(driver, window);
        script.Then([&](HWND editor) {
            shownName = TextOf(GetDlgItem(editor, IDC_ENTRY_NAME));
            UiDriver::Press(editor, IDCANCEL);
        });
        way.run();
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::EditEntryTitle));
        EXPECT_EQ(shownName, L"Bob");
        EXPECT_EQ(ListRows(), kSorted);
    }

    // No row or two rows selected: Ctrl+E does nothing (the guard would report a dialog).
    for (std::initializer_list<int> rows : {std::initializer_list<int>{}, std::initializer_list<int>{0, 2}}) {
        Select(rows);
        Command(ID_CMD_EDIT_ITEM);
    }
    EXPECT_EQ(main.phonebookPath, book);
}

TEST_F(MainWindowTest, NewEntryKeyOpensTheEditorAndTheNewEntryIsListed) {
    const std::wstring book = MakeBook(L"new.qpb", kNames);
    Start(book);
    UiDriver driver;
    Script script(driver, window);
    script.Then([](HWND editor) {
        UiDriver::Type(editor, IDC_ENTRY_NAME, L"Dora");
        UiDriver::Type(editor, IDC_ENTRY_FAX, L"555 0199");
        UiDriver::Type(editor, IDC_ENTRY_ORGANIZATION, L""); // the fax number is left: OK comes alive
        SendMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
    });
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_NEW_ENTRY, 1), 0);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::NewEntryTitle));
    EXPECT_EQ(ListRows(), (Rows{L"alice", L"Bob", L"Carol", L"Dora"}));
}

// ---- The personal phonebook (the Start menu's start) -------------------------------------------

class PersonalPhonebookTest : public MainWindowTest {
protected:
    std::wstring Profile() const { return folder.File(L"profile"); }
    std::wstring PersonalBook() const { return Profile() + L"\\My Documents\\default.pb"; }

    MainWindow& StartPersonal() {
        return Start(L"", false, false, [this](MainWindow& main) {
            main.openPersonalPhonebook = true;
            main.personalFolder = Profile();
        });
    }

    // What the status line shows: its text while it is shown (the window itself stays hidden).
    std::wstring Status() const {
        const HWND status = Item(IDC_STATUS_TEXT);
        return (GetWindowLongW(status, GWL_STYLE) & WS_VISIBLE) ? TextOf(status) : L"";
    }

    // Adds an entry as the person does: the new entry key, the editor, OK.
    void AddThroughTheEditor(const std::wstring& name, const std::wstring& fax) {
        UiDriver driver;
        Script script(driver, window);
        script.Then([&](HWND editor) {
            UiDriver::Type(editor, IDC_ENTRY_NAME, name);
            UiDriver::Type(editor, IDC_ENTRY_FAX, fax);
            UiDriver::Type(editor, IDC_ENTRY_ORGANIZATION, L"");
            SendMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
        });
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_NEW_ENTRY, 1), 0);
        EXPECT_EQ(script.Dialogs().size(), 1u);
    }

    Rows StoredNames() {
        PhonebookDB db;
        db.isNewFormat = 1;
        EXPECT_TRUE(db.Open(PersonalBook(), 0, true));
        EXPECT_EQ(db.isNewFormat, 1) << "the personal phonebook is not of the current format";
        return store_test::ListNames(db);
    }
};

TEST_F(PersonalPhonebookTest, AMissingOneIsStartedEmptyEditableAndSaidSoOnceAndTheNextStartOpensIt) {
    ASSERT_TRUE(CreateDirectoryW(Profile().c_str(), nullptr)); // a fresh profile: no "My Documents"
    MainWindow& first = StartPersonal();
    ASSERT_TRUE(store_test::Exists(PersonalBook()));
    EXPECT_EQ(first.phonebookPath, PersonalBook());
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitle));
    EXPECT_TRUE(Enabled(IDC_NEW_ENTRY_BUTTON));
    EXPECT_TRUE(Enabled(IDC_NEW_GROUP_BUTTON));
    EXPECT_EQ(Status(), pb::FormatW(Text(TextId::PersonalPhonebookCreatedFormat), {PersonalBook()}));
    EXPECT_EQ(ListRows(), Rows{});

    AddThroughTheEditor(L"Dora", L"555 0199");
    EXPECT_EQ(ListRows(), Rows{L"Dora"});
    dialog.reset(); // the window closes, and with it the phonebook
    EXPECT_EQ(StoredNames(), Rows{L"Dora"});

    // The second start finds what the first stored, and has nothing to announce.
    MainWindow& second = StartPersonal();
    EXPECT_EQ(second.phonebookPath, PersonalBook());
    EXPECT_EQ(ListRows(), Rows{L"Dora"});
    EXPECT_EQ(Status(), L"");
    EXPECT_TRUE(Enabled(IDC_NEW_ENTRY_BUTTON));
}

TEST_F(PersonalPhonebookTest, TheStatusLineGoesWithThePhonebookItWasAbout) {
    ASSERT_TRUE(CreateDirectoryW(Profile().c_str(), nullptr));
    MainWindow& main = StartPersonal();
    ASSERT_NE(Status(), L"");
    EXPECT_TRUE(main.OpenPhonebookFile(MakeBook(L"other.qpb", kNames)));
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_EQ(Status(), L"") << "the line still spoke of the personal phonebook";
}

TEST_F(PersonalPhonebookTest, WithoutTheOptionTheWindowStartsEmptyAndTouchesNoProfile) {
    ASSERT_TRUE(CreateDirectoryW(Profile().c_str(), nullptr));
    Start(L"", false, false, [this](MainWindow& main) { main.personalFolder = Profile(); });
    EXPECT_FALSE(store_test::Exists(PersonalBook()));
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    EXPECT_FALSE(Enabled(IDC_NEW_ENTRY_BUTTON));
    EXPECT_EQ(Status(), L"");
}

TEST_F(PersonalPhonebookTest, APlaceThatCannotBeWrittenGivesTheStoresMessageAndAUsableEmptyWindow) {
    // "My Documents" is a file here: neither the folder nor the phonebook in it can be made.
    ASSERT_TRUE(CreateDirectoryW(Profile().c_str(), nullptr));
    {
        std::ofstream blocker(std::filesystem::path(Profile() + L"\\My Documents"));
        blocker << "not a folder";
    }
    UiDriver driver;
    Script script(driver, window);
    script.ThenPress(IDC_STORE_NOTICE_BUTTON);
    MainWindow& main = StartPersonal();
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::MessageCaptionPhonebook));
    EXPECT_EQ(script.Dialogs()[0].Message(), pb::FormatW(Text(TextId::OpenFailedMessage), {PersonalBook()}));

    EXPECT_TRUE(main.phonebookPath.empty());
    EXPECT_EQ(TextOf(window), Text(TextId::MainWindowTitleReadOnly));
    EXPECT_EQ(Status(), L"");
    EXPECT_FALSE(Enabled(IDC_NEW_ENTRY_BUTTON));
    // Still usable: another phonebook opens in it, editable.
    const std::wstring other = MakeBook(L"other.qpb", kNames);
    EXPECT_TRUE(main.OpenPhonebookFile(other));
    EXPECT_EQ(ListRows(), kSorted);
    EXPECT_TRUE(Enabled(IDC_NEW_ENTRY_BUTTON));
}

// ---- The group editor's ways in ------------------------------------------------------------------

// Adds a group with these members (entries by name) to a phonebook that no window holds.
void AddGroup(const std::wstring& path, std::wstring name, const Rows& members) {
    PhonebookDB db;
    db.isNewFormat = 1;
    ASSERT_TRUE(db.Open(path, 0, false));
    uint16_t id = 0;
    ASSERT_TRUE(db.CreateGroup(name, &id, false));
    for (const auto& member : members)
        ASSERT_EQ(db.EngineAddToGroup(id, store_test::IdOf(db, member)), PB_OK);
}

TEST_F(MainWindowTest, GroupEditorOpensFromEveryWayInForAGroupRowAndForANewGroup) {
    const std::wstring book = MakeBook(L"groups.qpb", kNames);
    AddGroup(book, L"Team", {L"Bob"});
    Start(book);
    const Rows listed{L"alice", L"Bob", L"Carol", L"[Team]"};
    ASSERT_EQ(ListRows(), listed);
    struct Way {
        const char* label;
        std::function<void()> run;
    };
    const auto press = [&](int id) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    };
    const Way editWays[] = {
        {"Ctrl+E", [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_EDIT_ITEM, 1), 0); }},
        {"edit button", [&] { press(IDC_EDIT_BUTTON); }},
        {"double click", [&] { ListNotifies(NM_DBLCLK); }},
    };
    for (const Way& way : editWays) {
        SCOPED_TRACE(way.label);
        Select({3});
        std::wstring shownName;
        UiDriver driver;
        Script script(driver, window);
        script.Then([&](HWND editor) {
            shownName = TextOf(GetDlgItem(editor, IDC_GROUP_NAME));
            UiDriver::Press(editor, IDCANCEL);
        });
        way.run();
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::EditGroupTitle));
        EXPECT_EQ(shownName, L"Team");
        EXPECT_EQ(ListRows(), listed);
    }

    const Way newWays[] = {
        {"Ctrl+G", [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_NEW_GROUP, 1), 0); }},
        {"new group button", [&] { press(IDC_NEW_GROUP_BUTTON); }},
    };
    int groups = 0;
    for (const Way& way : newWays) {
        SCOPED_TRACE(way.label);
        Select({0, 2});
        const std::wstring name = L"Crew " + std::to_wstring(++groups);
        UiDriver driver;
        Script script(driver, window);
        script.Then([&](HWND editor) {
            UiDriver::Type(editor, IDC_GROUP_NAME, name);
            UiDriver::Press(editor, IDOK);
        });
        way.run();
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::NewGroup));
        const Rows rows = ListRows();
        EXPECT_NE(std::find(rows.begin(), rows.end(), L"[" + name + L"]"), rows.end());
    }
    PhonebookDB db;
    ASSERT_TRUE(db.Open(book, 0, true));
    EXPECT_EQ(store_test::MemberNames(db, store_test::IdOf(db, L"[Crew 1]")), (Rows{L"Carol", L"alice"}));
}

TEST_F(MainWindowTest, ListSearchAndSortAreAsBeforeOnceTheGroupEditorAndItsPickerHaveClosed) {
    const std::wstring book = MakeBook(L"restore.qpb", kNames);
    AddGroup(book, L"Bobcats", {L"Bob"});
    MainWindow& main = Start(book);
    TypeSearch(L"bo");
    const Rows before{L"Bob", L"[Bobcats]"};
    ASSERT_EQ(ListRows(), before);
    for (int pickerButton : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(pickerButton);
        Select({1});
        UiDriver driver;
        Script script(driver, window);
        script.Then([](HWND editor) {
            // The member list sorts by its own column clicks.
            NMLISTVIEW click{};
            click.hdr = {GetDlgItem(editor, IDC_GROUP_MEMBERS), IDC_GROUP_MEMBERS,
                         static_cast<UINT>(LVN_COLUMNCLICK)};
            click.iItem = -1;
            SendMessageW(editor, WM_NOTIFY, IDC_GROUP_MEMBERS, reinterpret_cast<LPARAM>(&click));
            // The picker runs inside the click, answered by the next step.
            SendMessageW(GetDlgItem(editor, IDC_GROUP_ADD), BM_CLICK, 0, 0);
            UiDriver::Press(editor, IDOK);
        });
        script.Then([pickerButton](HWND picker) {
            // A search of the picker's own, which the main window must not keep.
            UiDriver::Type(picker, IDC_PICKER_SEARCH, L"car");
            ListView_SetItemState(GetDlgItem(picker, IDC_PICKER_CANDIDATES), 0, LVIS_SELECTED, LVIS_SELECTED);
            SendMessageW(GetDlgItem(picker, IDC_PICKER_ADD), BM_CLICK, 0, 0);
            UiDriver::Press(picker, pickerButton);
        });
        Command(ID_CMD_EDIT_ITEM);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(ListRows(), before);
        EXPECT_EQ(main.model->filterText, L"bo");
        EXPECT_EQ(TextOf(Item(IDC_SEARCH_EDIT)), L"bo");
        EXPECT_EQ(main.model->entryList, main.listControl.get());
        EXPECT_TRUE(main.model->entryListActive);
        EXPECT_EQ(main.model->secondList, nullptr);
    }
    // The main list's own sort order was not touched: its first click still turns it round.
    ClickColumn(0);
    EXPECT_EQ(ListRows(), (Rows{L"[Bobcats]", L"Bob"}));
    PhonebookDB db;
    ASSERT_TRUE(db.Open(book, 0, true));
    EXPECT_EQ(store_test::MemberNames(db, store_test::IdOf(db, L"[Bobcats]")), (Rows{L"Bob", L"Carol"}));
}

// ---- CSV import and export -------------------------------------------------------------------

TEST_F(MainWindowTest, CsvImportAndExportRunFromTheMenuAndTheListFollows) {
    const std::wstring book = MakeBook(L"csv.qpb", kNames);
    Start(book);
    const std::wstring imported = folder.File(L"in.csv");
    {
        std::ofstream out(std::filesystem::path(imported), std::ios::binary);
        out << "Dora,555 0199\r\nDaniel,555 0198\r\n";
    }
    const std::wstring exported = folder.File(L"out.csv");
    const struct {
        const char* what;
        int command;
        const wchar_t* search;
        std::wstring path;
        unsigned caption;
    } cases[] = {
        {"import", ID_CMD_IMPORT_CSV, L"", imported, TextId::CsvImportTitle},
        {"export with a search in effect", ID_CMD_EXPORT_CSV, L"d", exported, TextId::CsvExportTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypeSearch(c.search);
        UiDriver driver;
        Script script(driver, window);
        script.Then([&](HWND csvDialog) {
            UiDriver::Type(csvDialog, IDC_CSV_PATH, c.path);
            SendMessageW(GetDlgItem(csvDialog, IDOK), BM_CLICK, 0, 0);
        });
        Command(c.command);
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(c.caption));
    }
    // The import's entries were listed once the dialog closed; the export wrote what the search
    // left in the list.
    EXPECT_EQ(ListRows(), (Rows{L"Daniel", L"Dora"}));
    EXPECT_EQ(store_test::ReadBytes(exported), "Daniel,555 0198,,,,\r\nDora,555 0199,,,,\r\n");
}

// ---- Help and about from every source ---------------------------------------------------------

std::vector<std::wstring> gOpenedHelp;

TEST_F(MainWindowTest, HelpAndAboutFromEverySource) {
    const std::wstring book = MakeBook(L"help.qpb", kNames);
    Application& app = Application::Current();
    const std::wstring savedHelpPath = app.helpPath;
    app.helpPath = L"C:\\Fax\\Help\\%s.html";
    gOpenedHelp.clear();
    const HelpTopic::Services saved = HelpTopic::ReplaceServices(
        {[](const std::wstring& target) { gOpenedHelp.push_back(target); }, [] { return false; }});
    MainWindow& main = Start(book);

    // F1 and the help button.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CMD_HELP, 1), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_HELP_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_HELP_BUTTON)));
    EXPECT_EQ(gOpenedHelp, (std::vector<std::wstring>{L"C:\\Fax\\Help\\wi_fax_phonebook.html",
                                                      L"C:\\Fax\\Help\\wi_fax_phonebook.html"}));

    // The about box from the system menu (its item recognised with the low four bits masked off)
    // and from its command; it ends with its close box.
    struct Source {
        const char* label;
        UINT message;
        WPARAM wParam;
    };
    const Source sources[] = {
        {"system menu", WM_SYSCOMMAND, ID_SYSMENU_ABOUT | 0x3},
        {"about command", WM_COMMAND, MAKEWPARAM(ID_CMD_ABOUT, 0)},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.label);
        UiDriver driver;
        Script script(driver, window);
        script.Then([](HWND about) { SendMessageW(about, WM_CLOSE, 0, 0); });
        SendMessageW(window, source.message, source.wParam, 0);
        ASSERT_EQ(script.Dialogs().size(), 1u);
        EXPECT_EQ(script.Dialogs()[0].caption, Text(TextId::AboutCaption));
    }
    EXPECT_EQ(main.phonebookPath, book);
    HelpTopic::ReplaceServices(saved);
    app.helpPath = savedHelpPath;
}

TEST_F(MainWindowTest, ConversionPromptsHelpButtonOpensItsTopic) {
    const std::wstring old = MakeBook(L"help.pb", kNames, true);
    Application& app = Application::Current();
    const std::wstring savedHelpPath = app.helpPath;
    app.helpPath = L"https://help.example/%s?lang=en%20US";
    gOpenedHelp.clear();
    const HelpTopic::Services saved = HelpTopic::ReplaceServices(
        {[](const std::wstring& target) { gOpenedHelp.push_back(target); }, [] { return false; }});
    UiDriver driver;
    Script script(driver, window);
    script.Then([](HWND prompt) {
        SendMessageW(GetDlgItem(prompt, IDC_CONVERT_HELP), BM_CLICK, 0, 0);
        UiDriver::Press(prompt, IDC_CONVERT_NO);
    });
    Start(old);
    EXPECT_EQ(gOpenedHelp, std::vector<std::wstring>{L"https://help.example/db_convert_book?lang=en%20US"});
    HelpTopic::ReplaceServices(saved);
    app.helpPath = savedHelpPath;
}

} // namespace
