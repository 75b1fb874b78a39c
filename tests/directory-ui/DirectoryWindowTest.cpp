// The company directory's real window, made in-process from the phonebook window's template over
// the private slapd the test starts (wldap32 under Wine), typed into and clicked as a person does.
// Its message boxes and dialogs are answered by the UI driver on the test's own thread. The
// window is left hidden: a shown one is activated again after each dialog. The drivers are made
// after the window (a window's first focus activates it, and a driver takes every dialog
// activated since it was made for one to answer).
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "directory/win/DirectoryRegistry.h"
#include "lang/TextIds.h"
#include "model/ListViewUIControl.h"
#include "platform/TextConversion.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "tests/directory-ui/DirectoryUiServers.h"
#include "tests/directory-ui/GatedConnection.h"
#include "tests/directory-win/ServerSockets.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ListInput.h"
#include "tests/support/SavedRegistryKey.h"
#include "tests/support/ShownMenu.h"
#include "tests/support/UiDriver.h"
#include "tests/support/Wait.h"
#include "ui/Application.h"
#include "ui/directory/CDirectoryDlg.h"
#include "ui/help/HelpTopic.h"
#include "ui/main/CPhoneBookDlg.h"

namespace directory_ui_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using store_test::TempFolder;
using store_test::Text;
using testing_support::SavedRegistryKey;
using testing_support::SeenDialog;
using testing_support::UiDriver;
using testing_support::WaitFor;
using Rows = std::vector<std::wstring>;

const wchar_t kApplicationName[] = L"PhoneBook directory window test";
const wchar_t kHebrewName[] = L"\u05d3\u05dc\u05d9\u05d4 \u05db\u05d4\u05df";
const wchar_t kStarName[] = L"Star (Test) Back\\slash*";
constexpr auto kSearchTime = 20s;

std::wstring Wide(const std::string& utf8) {
    return pb::FromUtf8(utf8);
}

// The window, with its connection gated when a test asks for it, the menu it would show
// recorded instead of shown, and the personal phonebook below a folder of the test's own.
class TestDirectoryWindow : public CDirectoryDlg {
public:
    using CDirectoryDlg::CDirectoryDlg;

    std::shared_ptr<Gate> gate;
    std::wstring personalFolder;
    std::vector<testing_support::ShownMenu> shownMenus;
    int menuAnswer = 0;

protected:
    std::unique_ptr<pb::DirectoryConnection> MakeConnection() override {
        auto real = CDirectoryDlg::MakeConnection();
        if (!gate)
            return real;
        return std::make_unique<GatedConnection>(std::move(real), gate);
    }
    int TrackItemMenu(HMENU menu, POINT, UINT) override {
        shownMenus.push_back(testing_support::DescribeMenu(menu));
        return menuAnswer;
    }
    std::wstring PersonalFolder() const override { return personalFolder; }
};

class DirectoryWindowTest : public ::testing::Test {
protected:
    DirectoryWindowTest() {
        store_test::UseEnglishTexts();
        Application& app = Application::Current();
        app.instance = GetModuleHandleW(nullptr);
        app.applicationName = kApplicationName;
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                app.instance, nullptr);
        app.ownerWindow = owner;
        // No address nor sign-in of the machine's or the user's reaches these windows unasked.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, pb::kDirectoryRegistryKey);
    }

    ~DirectoryWindowTest() override {
        // A search held at the gate would keep the window's end waiting.
        gate->OpenAll();
        directory.reset();
        DestroyWindow(owner);
        Application::Current().ownerWindow = nullptr;
    }

    void TearDown() override {
        if (guard)
            for (const auto& seen : guard->Seen())
                ADD_FAILURE() << "a dialog no step expected came up: " << pb::ToUtf8(seen.caption) << ": "
                              << pb::ToUtf8(seen.Message());
    }

    static pb::DirectorySettings SettingsFor(const std::string& url) {
        pb::DirectorySettings settings;
        settings.url = url;
        return settings;
    }

    // The window over `settings`, its first search (of everybody) started. `prepare` sees the
    // object before its window is made.
    TestDirectoryWindow& Open(const pb::DirectorySettings& settings, const std::wstring& copyTarget = L"",
                              const std::function<void(TestDirectoryWindow&)>& prepare = {}) {
        directory = std::make_unique<TestDirectoryWindow>(settings, copyTarget);
        directory->rightToLeft = false;
        if (prepare)
            prepare(*directory);
        // A guard of the window before goes first: drivers nest, the newest on top.
        guard.reset();
        window = directory->Create(GetModuleHandleW(nullptr), owner);
        EXPECT_NE(window, nullptr);
        guard = std::make_unique<UiDriver>();
        return *directory;
    }
    TestDirectoryWindow& OpenServer(const std::wstring& copyTarget = L"") {
        return Open(SettingsFor(DirectoryUiServers::Open().Url()), copyTarget);
    }

    HWND Item(int id) const { return GetDlgItem(window, id); }
    HWND List() const { return Item(IDC_ENTRY_LIST); }
    // Whether the control shows with its window (which the test leaves hidden).
    bool Shown(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    std::wstring Status() const { return testing_support::TextOf(window, IDC_STATUS_TEXT); }

    Rows Column(int column) const {
        Rows rows;
        const int count = ListView_GetItemCount(List());
        for (int row = 0; row < count; ++row) {
            wchar_t text[260] = {};
            ListView_GetItemText(List(), row, column, text, 260);
            rows.push_back(text);
        }
        return rows;
    }
    Rows ListRows() const { return Column(0); }

    // Types over the search edit's text as a person does, key by key ("\b" empties it).
    void TypeSearch(const std::wstring& text) { testing_support::Type(window, IDC_SEARCH_EDIT, text); }

    // Waits for the newest search's end, its pages handled as they come.
    bool SearchEnds() {
        return WaitFor([&] { return !directory->SearchUnderWay(); }, kSearchTime);
    }

    Rows Search(const std::wstring& text) {
        TypeSearch(text);
        EXPECT_TRUE(SearchEnds()) << "the search for \"" << pb::ToUtf8(text) << "\" did not end";
        return ListRows();
    }

    // Clicks the row, as the mouse does; the window hears of the selection.
    void ClickRow(int row) { ASSERT_TRUE(testing_support::ClickRow(List(), row)) << row; }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::unique_ptr<UiDriver> guard; // catches and cancels what no step expected
    HWND owner = nullptr;
    HWND window = nullptr;
    std::unique_ptr<TestDirectoryWindow> directory;
    // Whatever the machine had there comes back after the test.
    SavedRegistryKey machineSettings{HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey};
    SavedRegistryKey userSettings{HKEY_CURRENT_USER, pb::kDirectoryRegistryKey};
};

// ---- Searching ----------------------------------------------------------------------------------

TEST_F(DirectoryWindowTest, EmptyTextListsEverybodySortedAsThePhonebookWindowSorts) {
    OpenServer();
    ASSERT_TRUE(SearchEnds());
    const Rows rows = ListRows();
    // Every person with a fax number and every group with such a member: the server's size limit
    // of 50 is no limit to a search that pages.
    ASSERT_EQ(rows.size(), kPeopleWithFax + kListedGroups);
    EXPECT_EQ(Status(), L"") << "nothing was cut";
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_LE(ListViewUIControl::CompareSortKeys(ListViewUIControl::SortKey(rows[i - 1]),
                                                     ListViewUIControl::SortKey(rows[i])),
                  0)
            << pb::ToUtf8(rows[i - 1]) << " before " << pb::ToUtf8(rows[i]);
    const Rows first(rows.begin(), rows.begin() + 4);
    EXPECT_EQ(first, (Rows{L"[Accounts]", L"Ada Lovelace", L"Dr. Alan Turing", L"Grace Hopper"}));
    EXPECT_EQ(Column(1)[1], L"+44 20 7946 0001");
    EXPECT_EQ(Column(1)[0], L"") << "a group has no fax number";
    // The title names the directory.
    EXPECT_EQ(testing_support::WindowText(window), L"Company Directory - 127.0.0.1 (dc=example,dc=com)");

    // Emptying the search edit lists everybody again.
    EXPECT_EQ(Search(L"lovelace").size(), 1u);
    EXPECT_EQ(Search(L"\b").size(), rows.size());
}

struct Typed {
    const char* label;
    std::wstring text;
    Rows expected;
};

TEST_F(DirectoryWindowTest, TypingListsExactlyTheMatchingPeopleAndGroups) {
    const Typed cases[] = {
        {"a surname", L"lovelace", {L"Ada Lovelace"}},
        {"the display name before the common name", L"Turing", {L"Dr. Alan Turing"}},
        {"a Hebrew surname", L"\u05db\u05d4\u05df", {kHebrewName}},
        {"a Japanese given name", L"\u7531\u7d00", {L"\u5c71\u7530 \u7531\u7d00"}},
        {"a Greek given name",
         L"\u0395\u03bb\u03ad\u03bd\u03b7",
         {L"\u0395\u03bb\u03ad\u03bd\u03b7 "
          L"\u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf\u03cd\u03bb\u03bf\u03c5"}},
        // The filter's own characters are text to find, never the filter's syntax.
        {"* ( \\ as three words", L"* ( \\", {kStarName}},
        {"a parenthesis in a word", L"(Test)", {kStarName}},
        {"*(\\, held by nobody in a row", L"*(\\", {}},
        {"each word somewhere", L"ada analytical", {L"Ada Lovelace"}},
        // A group, without its members as rows of their own: they did not match.
        {"a group", L"Sales", {L"[Sales]"}},
        {"a person without a fax number", L"Norbert", {}},
        {"one of the generated", L"Person 00005", {L"Person 00005"}},
    };
    OpenServer();
    ASSERT_TRUE(SearchEnds());
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Search(c.text), c.expected);
        EXPECT_EQ(Status(), c.expected.empty() ? Text(TextId::DirectoryNoMatchText) : L"");
    }
}

// Each key starts a search and the window answers at once: the server's work is the search
// thread's. What stays is the last text's result.
TEST_F(DirectoryWindowTest, FastTypingKeepsTheWindowAnsweringAndTheLastTextsRowsStay) {
    OpenServer();
    HWND edit = Item(IDC_SEARCH_EDIT);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"Person 00017")) {
        const auto before = Clock::now();
        SendMessageW(edit, WM_CHAR, c, 1);
        EXPECT_LT(Clock::now() - before, 100ms) << "a key waited for the server";
    }
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(ListRows(), Rows{L"Person 00017"});
    EXPECT_EQ(Column(1), Rows{L"+1 555 00017"});
}

// The pages of one search are listed as they come, while the search thread still waits for the
// next: the window answers all the while.
TEST_F(DirectoryWindowTest, RowsComeAsPagesArrive) {
    gate->Allow(1);
    Open(SettingsFor(DirectoryUiServers::Open().Url()), L"", [&](TestDirectoryWindow& w) { w.gate = gate; });
    // The search thread waits for its second page; the first is listed meanwhile.
    ASSERT_TRUE(WaitFor([&] { return !ListRows().empty(); }, kSearchTime)) << "the first page was not listed";
    ASSERT_TRUE(gate->WaitForCalls(2)) << "the search thread did not ask for a second page";
    EXPECT_LT(ListRows().size(), kPeopleWithFax);
    EXPECT_TRUE(directory->SearchUnderWay());
    EXPECT_EQ(Status(), Text(TextId::DirectorySearchingText));

    gate->OpenAll();
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(ListRows().size(), kPeopleWithFax + kListedGroups);
    EXPECT_EQ(Status(), L"");
}

// A page of a search typed over that reaches the window after the newer search began is
// dropped: it never shows, even for a moment.
TEST_F(DirectoryWindowTest, APageOfASearchTypedOverIsNotShown) {
    gate->Allow(1);
    Open(SettingsFor(DirectoryUiServers::Open().Url()), L"", [&](TestDirectoryWindow& w) { w.gate = gate; });
    // The first page of everybody is posted (the thread waits for its second), not yet handled.
    ASSERT_TRUE(gate->WaitForCalls(2));
    TypeSearch(L"lovelace");
    // The thread lets the old search go at its next page and takes up the newest text, which
    // waits at the gate; meanwhile the window handles what was posted to it.
    gate->Allow(1);
    ASSERT_TRUE(gate->WaitForCalls(3));
    ASSERT_TRUE(WaitFor([&] {
        MSG message;
        return !PeekMessageW(&message, window, CDirectoryDlg::kDeliveryMessage,
                             CDirectoryDlg::kDeliveryMessage, PM_NOREMOVE);
    }));
    EXPECT_EQ(ListRows(), Rows{}) << "a page of the search typed over was shown";
    gate->OpenAll();
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(ListRows(), Rows{L"Ada Lovelace"});
}

TEST_F(DirectoryWindowTest, AResultCutByTheLimitSaysSo) {
    pb::DirectorySettings settings = SettingsFor(DirectoryUiServers::Open().Url());
    settings.limit = 25;
    Open(settings);
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(ListRows().size(), 25u);
    EXPECT_EQ(Status(), L"First 25 shown. Type more to narrow the search.");
    // Narrowed below the limit, the note goes.
    EXPECT_EQ(Search(L"Grace"), Rows{L"Grace Hopper"});
    EXPECT_EQ(Status(), L"");
}

// ---- Faults -------------------------------------------------------------------------------------

struct Fault {
    const char* label;
    std::function<std::string()> url;
    std::function<std::wstring(const std::string& url)> message;
    std::chrono::seconds within;
};

std::wstring Formatted(unsigned id, std::initializer_list<pb::FormatArg> args) {
    return pb::FormatW(Text(id), args);
}

// "ldap://127.0.0.1:389" of "ldap://127.0.0.1:389/dc=example,dc=com": the server as the
// messages name it.
std::string ServerPart(const std::string& url) {
    return url.substr(0, url.find('/', url.find("//") + 2));
}
std::wstring ServerOf(const std::string& url) {
    return Wide(ServerPart(url));
}

// Each way a search can fail is one message naming what happened and the server, within the
// time the settings allow (5 s); the window stays, empty, and typing tries again (and tells again).
TEST_F(DirectoryWindowTest, AFailedSearchIsToldOnceNamingTheServerAndTypingTriesAgain) {
    directory_test::ServerSockets sockets;
    const Fault cases[] = {
        {"nobody listens",
         [&] { return "ldap://127.0.0.1:" + std::to_string(sockets.DeadPort()) + "/dc=example,dc=com"; },
         [](const std::string& url) {
             return Formatted(TextId::DirectoryUnreachableFormat, {ServerOf(url)});
         },
         5s},
        {"the server takes the connection and never answers",
         [&] { return "ldap://127.0.0.1:" + std::to_string(sockets.SilentPort()) + "/dc=example,dc=com"; },
         [](const std::string& url) { return Formatted(TextId::DirectoryTimedOutFormat, {ServerOf(url)}); },
         7s},
        {"no such base", [] { return ServerPart(DirectoryUiServers::Open().Url()) + "/dc=nowhere"; },
         [](const std::string& url) {
             return Formatted(TextId::DirectoryBaseNotFoundFormat, {ServerOf(url), L"dc=nowhere"});
         },
         5s},
        {"a certificate nobody vouches for", [] { return DirectoryUiServers::Open().SecureUrl(); },
         [](const std::string& url) { return Formatted(TextId::DirectoryTlsFailedFormat, {ServerOf(url)}); },
         5s},
        {"not an address", [] { return std::string("ldap://:99999/dc=example"); },
         [](const std::string& url) { return Formatted(TextId::DirectoryBadAddressFormat, {Wide(url)}); },
         5s},
    };
    for (const Fault& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string url = c.url();
        ASSERT_FALSE(url.empty());
        const auto opened = Clock::now();
        Open(SettingsFor(url));
        UiDriver driver;
        std::vector<Clock::duration> toldAfter;
        const auto answer = [&](HWND box) {
            toldAfter.push_back(Clock::now() - opened);
            UiDriver::Press(box, IDOK);
        };
        driver.Then(answer);
        driver.Then(answer);
        ASSERT_TRUE(WaitFor([&] { return driver.Seen().size() == 1; }, 30s)) << "no message came";
        EXPECT_LE(toldAfter[0], c.within);
        ASSERT_TRUE(SearchEnds());
        EXPECT_EQ(ListRows(), Rows{});
        EXPECT_EQ(Status(), L"");
        // The window answers: typing tries the server again, and a second failure is told once more.
        TypeSearch(L"ada");
        ASSERT_TRUE(WaitFor([&] { return driver.Seen().size() == 2; }, 30s)) << "typing did not try again";
        ASSERT_TRUE(SearchEnds());
        for (const SeenDialog& seen : driver.Seen()) {
            EXPECT_EQ(seen.caption, Text(TextId::DirectoryCaption));
            EXPECT_EQ(seen.Message(), c.message(url));
        }
        directory.reset();
        EXPECT_EQ(driver.Seen().size(), 2u) << "one message per failed search";
    }
    // Nothing was written on the way: no settings, no sign-in.
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, pb::kDirectoryRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

// The server went away after the first page: the rows found so far go, one message says so.
TEST_F(DirectoryWindowTest, AServerThatStopsMidSearchIsToldOnce) {
    testing_support::TestLdapServer server;
    testing_support::TestLdapServerOptions options;
    options.people = static_cast<int>(kGeneratedPeople);
    const std::string url = server.Start(options);
    ASSERT_FALSE(url.empty()) << server.Error();
    gate->Allow(1);
    Open(SettingsFor(url), L"", [&](TestDirectoryWindow& w) { w.gate = gate; });
    ASSERT_TRUE(gate->WaitForCalls(2));
    ASSERT_TRUE(WaitFor([&] { return !ListRows().empty(); }, kSearchTime));
    ASSERT_TRUE(server.Stop());
    UiDriver driver;
    driver.ThenPress(IDOK);
    gate->OpenAll();
    ASSERT_TRUE(WaitFor([&] { return driver.Seen().size() == 1; }, 30s)) << "no message came";
    const std::wstring message = driver.Seen()[0].Message();
    EXPECT_TRUE(message == Formatted(TextId::DirectoryConnectionLostFormat, {ServerOf(url)}) ||
                message == Formatted(TextId::DirectoryUnreachableFormat, {ServerOf(url)}))
        << pb::ToUtf8(message);
    EXPECT_EQ(ListRows(), Rows{}) << "half a result stayed listed";
}

// ---- Signing in -----------------------------------------------------------------------------------

// A step for the sign-in: what it showed is checked, then user and password typed, the box set.
UiDriver::Step SignInWith(const std::wstring& user, const std::wstring& password, bool remember,
                          std::vector<std::wstring>* texts = nullptr) {
    return [=](HWND dialog) {
        UiDriver::ShowNow(dialog);
        if (texts)
            texts->push_back(testing_support::TextOf(dialog, IDC_SIGN_IN_TEXT));
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, IDC_SIGN_IN_PASSWORD), GWL_STYLE) & ES_PASSWORD)
            << "the password shows";
        UiDriver::Type(dialog, IDC_SIGN_IN_USER, user);
        UiDriver::Type(dialog, IDC_SIGN_IN_PASSWORD, password);
        CheckDlgButton(dialog, IDC_SIGN_IN_REMEMBER, remember ? BST_CHECKED : BST_UNCHECKED);
        UiDriver::Press(dialog, IDOK);
    };
}

std::vector<BYTE> UserValue(const wchar_t* name, DWORD& type) {
    std::vector<BYTE> data(4096);
    DWORD size = static_cast<DWORD>(data.size());
    type = REG_NONE;
    if (RegGetValueW(HKEY_CURRENT_USER, pb::kDirectoryRegistryKey, name, RRF_RT_ANY, &type, data.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    data.resize(size);
    return data;
}

bool Holds(const std::vector<BYTE>& data, const void* bytes, size_t size) {
    const auto* begin = static_cast<const BYTE*>(bytes);
    return std::search(data.begin(), data.end(), begin, begin + size) != data.end();
}

TEST_F(DirectoryWindowTest, ARefusedBindAsksForASignInAndTheReadersSearches) {
    const std::string url = DirectoryUiServers::ReaderOnly().Url();
    const std::wstring server = ServerOf(url);
    std::vector<std::wstring> said;
    Open(SettingsFor(url));
    {
        UiDriver driver;
        // A wrong password first: asked again, told it was refused; then cancelled.
        driver.Then(SignInWith(kReaderDnWide, L"wrong", false, &said));
        driver.Then([&](HWND dialog) {
            said.push_back(testing_support::TextOf(dialog, IDC_SIGN_IN_TEXT));
            EXPECT_EQ(testing_support::TextOf(dialog, IDC_SIGN_IN_USER), kReaderDnWide)
                << "the user is offered again";
            UiDriver::Press(dialog, IDCANCEL);
        });
        ASSERT_TRUE(WaitFor([&] { return driver.Seen().size() == 2 && !directory->SearchUnderWay(); }, 30s));
        EXPECT_EQ(said, (std::vector<std::wstring>{Formatted(TextId::SignInAskedFormat, {server}),
                                                   Formatted(TextId::SignInRefusedFormat, {server})}));
        // Cancelled: the window is empty, says nothing more, and answers.
        EXPECT_EQ(ListRows(), Rows{});
        EXPECT_EQ(Status(), L"");

        // Typing asks again; the reader's sign-in, remembered, finds the people.
        driver.Then(SignInWith(kReaderDnWide, kReaderPasswordWide, true));
        TypeSearch(L"lovelace");
        ASSERT_TRUE(WaitFor([&] { return driver.Seen().size() == 3; }, 30s)) << "typing did not ask again";
        ASSERT_TRUE(SearchEnds());
        EXPECT_EQ(ListRows(), Rows{L"Ada Lovelace"});
        EXPECT_EQ(driver.Seen().size(), 3u);

        // Stored for this Windows user: the DN as text, the password only encrypted.
        DWORD type = REG_NONE;
        const std::vector<BYTE> dn = UserValue(L"BindDn", type);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_TRUE(Holds(dn, kReaderDnWide, sizeof(kReaderDnWide) - sizeof(wchar_t)));
        const std::vector<BYTE> password = UserValue(L"Password", type);
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        EXPECT_FALSE(password.empty());
        EXPECT_FALSE(Holds(password, kReaderPassword, sizeof(kReaderPassword) - 1))
            << "the password is in the clear";
        EXPECT_FALSE(Holds(password, kReaderPasswordWide, sizeof(kReaderPasswordWide) - sizeof(wchar_t)))
            << "the password is in the clear";
    }
    directory.reset();

    // The next window of that directory signs in by itself; one named on the command line with
    // another server does not get the password.
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, pb::kDirectoryRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring configured = Wide(url);
        RegSetValueExW(key, L"Url", 0, REG_SZ, reinterpret_cast<const BYTE*>(configured.c_str()),
                       static_cast<DWORD>((configured.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    EXPECT_EQ(Startup::DirectorySettingsFor(url).credentials.bindDn, kReaderDn);
    Open(Startup::DirectorySettingsFor(url));
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(ListRows().size(), kListedGroups + 8 + 108) << "the remembered sign-in was not used";
    const pb::DirectorySettings elsewhere =
        Startup::DirectorySettingsFor("ldap://elsewhere.example.com/dc=x");
    EXPECT_EQ(elsewhere.credentials.bindDn, "");
    EXPECT_EQ(elsewhere.credentials.password, "");
    EXPECT_EQ(elsewhere.url, "ldap://elsewhere.example.com/dc=x");
}

// ---- The rows' commands ----------------------------------------------------------------------------

TEST_F(DirectoryWindowTest, ReadOnlyButtonsAndTheMenu) {
    OpenServer();
    ASSERT_TRUE(SearchEnds());
    for (int id : {IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON, IDC_DELETE_BUTTON})
        EXPECT_FALSE(testing_support::Enabled(window, id)) << id;
    EXPECT_FALSE(Shown(IDC_COPY_TO_TARGET_BUTTON)) << "a copy button without a target to copy into";
    EXPECT_TRUE(Shown(IDC_STATUS_TEXT)) << "the status line";

    // The menu holds the copy into the personal phonebook, grayed without a selection.
    EXPECT_EQ(Search(L"zzzz"), Rows{});
    SendMessageW(window, WM_COMMAND, IDC_MENU_BUTTON, 0);
    EXPECT_EQ(Search(L"lovelace"), Rows{L"Ada Lovelace"});
    ClickRow(0);
    SendMessageW(window, WM_COMMAND, IDC_MENU_BUTTON, 0);
    ASSERT_EQ(directory->shownMenus.size(), 2u);
    for (const auto& shown : directory->shownMenus) {
        EXPECT_EQ(shown.commands, std::vector<UINT>{ID_CMD_COPY_TO_MY_PHONEBOOK});
        EXPECT_EQ(shown.texts, std::vector<std::wstring>{Text(TextId::CopyToMyPhonebookMenuItem)});
    }
    EXPECT_EQ(directory->shownMenus[0].enabled, std::vector<bool>{false});
    EXPECT_EQ(directory->shownMenus[1].enabled, std::vector<bool>{true});
}

std::vector<std::wstring> g_helpOpened;

// The help button and F1 (its command) open the directory's own page.
TEST_F(DirectoryWindowTest, HelpOpensTheDirectorysPage) {
    const HelpTopic::Services saved = HelpTopic::ReplaceServices(
        {[](const std::wstring& target) { g_helpOpened.push_back(target); }, [] { return true; }});
    Application::Current().helpPath = L"C:\\Help\\%s.html";
    g_helpOpened.clear();
    OpenServer();
    testing_support::Click(window, IDC_HELP_BUTTON);
    SendMessageW(window, WM_COMMAND, ID_CMD_HELP, 0);
    HelpTopic::ReplaceServices(saved);
    Application::Current().helpPath.clear();
    EXPECT_EQ(g_helpOpened, (std::vector<std::wstring>(2, L"C:\\Help\\db_company_directory.html")));
}

TEST_F(DirectoryWindowTest, APersonIsShownReadOnlyAndAGroupIsNot) {
    OpenServer();
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(Search(L"lovelace"), Rows{L"Ada Lovelace"});
    ClickRow(0);
    ASSERT_TRUE(testing_support::Enabled(window, IDC_EDIT_BUTTON));
    UiDriver driver;
    const SeenDialog viewer =
        driver.Nested([&] { testing_support::Click(window, IDC_EDIT_BUTTON); },
                      [](HWND dialog) {
                          for (int id : {IDC_ENTRY_NAME, IDC_ENTRY_FAX, IDC_ENTRY_EMAIL})
                              EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY)
                                  << id;
                      });
    const std::pair<int, std::wstring> shown[] = {
        {IDC_ENTRY_NAME, L"Ada Lovelace"},
        {IDC_ENTRY_FAX, L"+44 20 7946 0001"},
        {IDC_ENTRY_ORGANIZATION, L"Analytical Engines"},
        {IDC_ENTRY_PHONE, L"+44 20 7946 0101"},
        {IDC_ENTRY_EMAIL, L"ada@example.com"},
        {IDC_ENTRY_MAILBOX, L""},
    };
    for (const auto& [id, text] : shown) {
        ASSERT_NE(viewer.Control(id), nullptr) << id;
        EXPECT_EQ(viewer.Control(id)->text, text) << id;
    }
    EXPECT_FALSE(viewer.Control(IDC_ENTRY_PREVIOUS)->visible) << "nothing to step through";
    EXPECT_TRUE(viewer.Control(IDC_ENTRY_PERSONAL_COPY)->visible) << "the offer of a copy";

    EXPECT_EQ(Search(L"Sales"), Rows{L"[Sales]"});
    ClickRow(0);
    EXPECT_FALSE(testing_support::Enabled(window, IDC_EDIT_BUTTON)) << "a group has no person to show";
}

TEST_F(DirectoryWindowTest, CopyToMyPhonebookStartsItInAFreshProfileWithTheGroupsMembers) {
    TempFolder profile(true);
    OpenServer();
    directory->personalFolder = profile.Path();
    ASSERT_TRUE(SearchEnds());
    EXPECT_EQ(Search(L"Sales"), Rows{L"[Sales]"});
    ClickRow(0);
    directory->menuAnswer = ID_CMD_COPY_TO_MY_PHONEBOOK;
    UiDriver driver;
    const SeenDialog summary =
        driver.Answer(IDOK, [&] { SendMessageW(window, WM_COMMAND, IDC_MENU_BUTTON, 0); });
    const std::wstring personal = profile.Path() + L"My Documents\\default.pb";
    EXPECT_EQ(summary.caption, Text(TextId::DirectoryCaption));
    EXPECT_EQ(summary.Message(), Formatted(TextId::DirectoryCopiedFormat, {personal, 1, 1, 0}));

    PhonebookDB db;
    db.isNewFormat = 1;
    ASSERT_TRUE(db.Open(personal, 0, true)) << "the personal phonebook was not made";
    std::vector<std::wstring> names = store_test::ListNames(db);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Ada Lovelace", L"Dr. Alan Turing", L"[Sales]"}));
    EXPECT_EQ(store_test::MemberNames(db, store_test::IdOf(db, L"[Sales]")),
              (std::vector<std::wstring>{L"Ada Lovelace", L"Dr. Alan Turing"}));
}

// With the fax driver's target, the copy button copies a person as an entry and a group as a
// group with its members; the target is read back through the store.
TEST_F(DirectoryWindowTest, TheCopyButtonCopiesIntoTheTarget) {
    TempFolder folder(true);
    const std::wstring target = folder.File(L"target.qpb");
    {
        PhonebookDB db;
        ASSERT_TRUE(db.Create(target));
    }
    OpenServer(target);
    ASSERT_TRUE(SearchEnds());
    ASSERT_TRUE(Shown(IDC_COPY_TO_TARGET_BUTTON)) << "the target's copy button";
    EXPECT_EQ(Search(L"Support"), Rows{L"[Support]"});
    ClickRow(0);
    ASSERT_TRUE(testing_support::Enabled(window, IDC_COPY_TO_TARGET_BUTTON));
    testing_support::Click(window, IDC_COPY_TO_TARGET_BUTTON);
    EXPECT_EQ(Search(L"Grace"), Rows{L"Grace Hopper"});
    ClickRow(0);
    // Grace came with her group: a duplicate, which the store says.
    UiDriver driver;
    driver.Answer(IDOK, [&] { testing_support::Click(window, IDC_COPY_TO_TARGET_BUTTON); });
    EXPECT_EQ(Search(L"lovelace"), Rows{L"Ada Lovelace"});
    ClickRow(0);
    testing_support::Click(window, IDC_COPY_TO_TARGET_BUTTON);

    PhonebookDB db;
    db.isNewFormat = 1;
    ASSERT_TRUE(db.Open(target, 0, true));
    std::vector<std::wstring> names = store_test::ListNames(db);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"Ada Lovelace", L"Grace Hopper", L"[Support]", kHebrewName}));
    EXPECT_EQ(store_test::MemberNames(db, store_test::IdOf(db, L"[Support]")),
              (std::vector<std::wstring>{L"Grace Hopper", kHebrewName}));
}

// ---- Opened from the phonebook window -------------------------------------------------------------

class MenuChoosingMainWindow : public CPhoneBookDlg {
protected:
    int TrackItemMenu(HMENU, POINT, UINT) override { return ID_CMD_COMPANY_DIRECTORY; }
};

// Closes the directory window when a key meant to close it did not, so that the test fails
// instead of waiting for ever.
HWND g_windowToClose = nullptr;
bool g_watchdogClosed = false;
void CALLBACK CloseLeftOpenWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    g_watchdogClosed = true;
    PostMessageW(g_windowToClose, WM_CLOSE, 0, 0);
}

TEST_F(DirectoryWindowTest, ThePhonebookWindowsMenuOpensTheDirectoryTheSettingsName) {
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey, 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring url = Wide(DirectoryUiServers::Open().Url());
        RegSetValueExW(key, L"Url", 0, REG_SZ, reinterpret_cast<const BYTE*>(url.c_str()),
                       static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    MenuChoosingMainWindow main;
    HWND mainWindow = main.Create(GetModuleHandleW(nullptr), IDD_MAIN, owner);
    ASSERT_NE(mainWindow, nullptr);
    UiDriver driver;
    std::wstring title;
    size_t rows = 0;
    bool ownerDisabled = false;
    UINT_PTR watchdog = 0;
    driver.Then([&](HWND shown) {
        title = testing_support::WindowText(shown);
        ownerDisabled = !IsWindowEnabled(mainWindow);
        HWND list = GetDlgItem(shown, IDC_ENTRY_LIST);
        WaitFor(
            [&] { return ListView_GetItemCount(list) == static_cast<int>(kPeopleWithFax + kListedGroups); },
            kSearchTime);
        rows = static_cast<size_t>(ListView_GetItemCount(list));
        g_windowToClose = shown;
        watchdog = SetTimer(nullptr, 0, 10000, CloseLeftOpenWindow);
        testing_support::Key(shown, VK_ESCAPE); // closes it, as a dialog over the window
    });
    g_watchdogClosed = false;
    SendMessageW(mainWindow, WM_COMMAND, IDC_MENU_BUTTON, 0);
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(g_watchdogClosed) << "Escape did not close the directory window";
    EXPECT_EQ(title, L"Company Directory - 127.0.0.1 (dc=example,dc=com)");
    EXPECT_EQ(rows, kPeopleWithFax + kListedGroups);
    EXPECT_TRUE(ownerDisabled) << "the phonebook window took input meanwhile";
    EXPECT_TRUE(IsWindowEnabled(mainWindow)) << "the phonebook window stayed disabled";
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the directory window did not come up";
}

} // namespace
} // namespace directory_ui_test
