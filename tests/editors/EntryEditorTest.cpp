// The entry editor, run modally from the program's own templates over phonebooks that the real
// engine writes in the test, and driven as a person would: typing, Tab, Enter, Escape, clicks.
// Notices and message boxes are real; the UI driver answers them on the test's own thread.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "tests/editors/FileTroubles.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/DialogInput.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"
#include "ui/editors/CEntryNoticeDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"

namespace {

using editors_test::DamageUnderTheStore;
using editors_test::HandToAnotherWriter;
using store_test::TempFolder;
using store_test::Text;
using testing_support::Click;
using testing_support::Enabled;
using testing_support::Focused;
using testing_support::Key;
using testing_support::SeenDialog;
using testing_support::TestDialog;
using testing_support::TextOf;
using testing_support::Type;
using testing_support::UiDriver;
using testing_support::Visible;

// Control id of the list view that shows the test's phonebook in the host window; the fixture's
// list and the host's first child both use it.
constexpr int kList = 1045;
// Control id of the second list view, which only the separate reader model in Read fills, so
// reading the personal phonebook never disturbs the main list.
constexpr int kReaderList = 1262;
// Play treats a move whose id equals this as a Tab key, so no field may have this id.
constexpr int kTab = 0; // in a list of moves: press Tab instead of typing

// One phonebook row as the tests compare it; name and fax have no defaults, so {name, fax} is a
// two-field entry with the other four empty. The defaulted == compares all six fields, so a stray
// blank anywhere fails a check.
struct Entry {
    std::wstring name, fax, organization = L"", phone = L"", email = L"", mailbox = L"";
    bool operator==(const Entry&) const = default;
};

// Converts to UTF-8 for gtest messages in two passes: the first call with no buffer returns the
// byte count, the second fills a string of exactly that size. The explicit length keeps the
// terminator out of the result, and an empty text gives an empty string.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// gtest finds this overload by argument lookup and uses it to print an Entry in a failed
// comparison, its six fields separated by " | " in Entry order.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << Utf8(e.name) << " | " << Utf8(e.fax) << " | " << Utf8(e.organization) << " | "
        << Utf8(e.phone) << " | " << Utf8(e.email) << " | " << Utf8(e.mailbox) << "}";
}

// An entry with all six fields filled, mailbox included, so every field is checked when it is
// shown or stored.
const Entry kAlice{L"Alice Archer", L"+1 555 0100",          L"Archer & Co",
                   L"555 0101",     L"alice@archer.example", L"7"};
// An entry with only the two fields the editor requires.
const Entry kBob{L"Bob Baker", L"555 0200"};

// ---- What a person does in the dialog ----------------------------------------------------

struct Move {
    // A control id to type into, or kTab.
    int id; // kTab: press Tab
    // Ignored for a Tab move.
    const wchar_t* text = L"";
};

// Replays the moves in order on the dialog, so a case's list reads like the keys a person presses.
void Play(HWND dialog, const std::vector<Move>& moves) {
    // Order matters: a field's lose-focus rules run only when a later move takes the focus away
    // from it.
    for (const Move& m : moves) {
        if (m.id == kTab)
            Key(dialog, VK_TAB);
        else
            Type(dialog, m.id, m.text);
    }
}

// Fills the six fields of a new entry and leaves the fax number, so that OK is enabled.
void FillAll(HWND dialog, const Entry& e) {
    // The name and fax come first, so typing the organization already takes the focus out of the
    // fax number; the focus ends in the mailbox, which the Enter test checks.
    Play(dialog, {{IDC_ENTRY_NAME, e.name.c_str()},
                  {IDC_ENTRY_FAX, e.fax.c_str()},
                  {IDC_ENTRY_ORGANIZATION, e.organization.c_str()},
                  {IDC_ENTRY_PHONE, e.phone.c_str()},
                  {IDC_ENTRY_EMAIL, e.email.c_str()},
                  {IDC_ENTRY_MAILBOX, e.mailbox.c_str()}});
}

// Pastes `text` into the edit at `caret` (-1: the end) the way the edit's context menu does:
// through the clipboard, so that the edit's limit cuts it.
void Paste(HWND dialog, int id, const std::wstring& text, int caret = -1) {
    // The paste goes to the edit that has the focus, with the selection collapsed at `caret`; the
    // cases rely on -1 putting it at the end.
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, caret, caret);
    // ASSERT_ returns from this void helper, so a clipboard that will not open stops the paste
    // rather than pasting old clipboard contents.
    ASSERT_TRUE(OpenClipboard(dialog));
    EmptyClipboard();
    // The size includes the terminating zero, which CF_UNICODETEXT needs.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData takes a movable global block; once it succeeds the system owns it, which is
    // why nothing here frees it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    // The clipboard is closed before WM_PASTE so the edit can open it itself.
    CloseClipboard();
    // The edit reads the clipboard and applies its own text limit, the cut the paste test checks.
    SendMessageW(edit, WM_PASTE, 0, 0);
}

// Tab from the name through every field and out of the last: each field gets and loses the
// focus (leaving the name enables OK), as a person reading the entry would.
void TabThroughTheFields(HWND dialog) {
    // Starts at the name so each Tab leaves one field in layout order.
    SetFocus(GetDlgItem(dialog, IDC_ENTRY_NAME));
    // One Tab per field; the last one leaves the final field, so every field's lose-focus rule has
    // run.
    for (int field = 0; field < CPhonebookEntryDlg::kFieldCount; ++field)
        Key(dialog, VK_TAB);
}

// Reads the six edits in Entry's field order, so the result compares directly with an expected
// Entry.
Entry Shown(HWND dialog) {
    return {TextOf(dialog, IDC_ENTRY_NAME),         TextOf(dialog, IDC_ENTRY_FAX),
            TextOf(dialog, IDC_ENTRY_ORGANIZATION), TextOf(dialog, IDC_ENTRY_PHONE),
            TextOf(dialog, IDC_ENTRY_EMAIL),        TextOf(dialog, IDC_ENTRY_MAILBOX)};
}

// An editor whose personal phonebook lies below a folder of the test's choosing.
class EditorWithFolder : public CPhonebookEntryDlg {
public:
    // Passes every argument through unchanged; only the folder for the personal phonebook differs
    // from the base editor.
    EditorWithFolder(HWND owner, bool isNew, bool readOnly, CPhonebook* model, bool remote,
                     std::wstring folder)
        : CPhonebookEntryDlg(owner, isNew, readOnly, model, remote), folder_(std::move(folder)) {}

protected:
    // Points the personal copy at the test's own temporary profile, so copying never touches a
    // real folder.
    std::wstring PersonalFolder() const override { return folder_; }

private:
    // Path the override returns; PersonalCopyTest gives the temporary profile.
    std::wstring folder_;
};

// Each test gets a host window with two owner-data list views, a model bound to the first, and a
// UI driver that answers the dialogs; TearDown turns dialogs nobody expected, and expected dialogs
// that never came, into failures.
class EntryEditorTest : public ::testing::Test {
protected:
    // Both lists are owner-data report views, so their rows come from the models through WM_NOTIFY
    // rather than being stored in the controls.
    EntryEditorTest()
        : host({{L"SysListView32", kList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 5, 200, 90, L""},
                {L"SysListView32", kReaderList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 100, 200,
                 90, L""}},
               260, 200) {
        // The expected texts are compared with Text(...), so both sides must read the English
        // texts.
        store_test::UseEnglishTexts();
        // Gives the application the test executable's module as its instance before any dialog is
        // made.
        Application::Current().instance = GetModuleHandleW(nullptr);
        list.Attach(host.Window());
        readerList.Attach(host.Window());
        // Every notification goes to both lists; the host learns whether either one answered,
        // which owner-data list views need when they ask for item texts.
        host.onNotify = [this](int id, NMHDR* header) {
            list.OnNotify(WM_NOTIFY, id, header);
            readerList.OnNotify(WM_NOTIFY, id, header);
            host.notifyAnswered = list.answered || readerList.answered;
        };
        // The model belongs to the fixture and lives for the whole test; MakeBook and Open only
        // close and reopen its store.
        model = std::make_unique<CPhonebook>(host.Window());
        // Bound here so Refresh fills the visible list that Select, SelectedName and Stored read.
        model->BindEntryList(&list);
    }

    // Runs after the test body, so a stray dialog fails the test even when all its expectations
    // passed.
    void TearDown() override {
        for (const auto& seen : driver.Seen())
            if (seen.unexpected)
                ADD_FAILURE() << "a dialog no step expected came up: " << Utf8(seen.caption);
        // A step queued with Answer or ThenPress that no dialog used is also a failure.
        EXPECT_EQ(driver.PendingSteps(), 0u) << "a dialog the test expected never came up";
    }

    // A phonebook holding the entries and groups, opened by the model and listed (sorted by name).
    std::wstring MakeBook(const std::vector<Entry>& entries, const std::vector<std::wstring>& groups = {},
                          bool oldFormat = false) {
        // The counter gives every call a new file, so a loop that calls MakeBook between cases
        // starts each case from an empty phonebook.
        const std::wstring path =
            folder.File(L"book" + std::to_wstring(++books) + (oldFormat ? L".pb" : L".qpb"));
        // Old-format files come from a test helper; new-format ones from the model's own store.
        if (oldFormat)
            EXPECT_TRUE(store_test::CreateOldFormatFile(path));
        else
            EXPECT_TRUE(model->store.Create(path));
        // Opened writable so the entries below can be added.
        Open(path, false);
        // Each entry goes through the real engine, which must accept it.
        for (const auto& e : entries)
            EXPECT_EQ(
                model->AddNewEntry(e.name, e.fax, e.organization, e.phone, e.email, e.mailbox, false, false),
                PB_OK);
        // A name with every other field empty is added as a group; the list later shows it in
        // brackets, as in "[Bees]" in the steps test.
        for (const auto& g : groups)
            EXPECT_EQ(model->AddNewEntry(g, L"", L"", L"", L"", L"", false, false), PB_OK);
        // Lists the rows sorted by name before the test selects any of them.
        model->Refresh(true);
        return path;
    }

    void Open(const std::wstring& path, bool readOnly) {
        // Closing first lets Open be called on a model that already holds a phonebook.
        model->ClosePhonebook();
        // Set before each Open; after Open the store reports the file's own format here, so an
        // old-format book leaves 0, as the viewing test asserts.
        model->store.isNewFormat = 1;
        // Mode 0 and the read-only flag are passed straight to the store; a failed open fails the
        // test but does not stop it.
        EXPECT_TRUE(model->store.Open(path, 0, readOnly));
        model->Refresh(true);
    }

    // Static so both the fixture's model and Read's separate reader can use it with their own
    // list.
    static std::vector<Entry> Rows(CPhonebook& book, ListViewUIControl& rows) {
        std::vector<Entry> found;
        for (int row = 0; row < rows.GetItemCount(); ++row) {
            // A group row has no entry fields, so it is recorded by its shown text, brackets
            // included, with an empty fax.
            if (!book.IsEntryRow(row)) {
                found.push_back({rows.GetItemText(row, 0, 260), L""});
                continue;
            }
            std::wstring mailbox = book.GetRowMailbox(row);
            // Trimming makes both formats compare equal to the same Entry; an all-blank mailbox
            // becomes empty, since find_first_not_of returns npos and erase(0, npos) clears it.
            mailbox.erase(0, mailbox.find_first_not_of(L' ')); // the old format pads it
            found.push_back({book.GetRowName(row), book.GetRowFaxNumber(row), book.GetRowOrganization(row),
                             book.GetRowPhoneNumber(row), book.GetRowEmailAddress(row), mailbox});
        }
        return found;
    }

    // Everything the phonebook holds now, as the model lists it afresh.
    std::vector<Entry> Stored() {
        // Refreshes first, so the rows come from the store and not from what the list showed last.
        model->Refresh(true);
        return Rows(*model, list);
    }

    // What another model reads from that file (the personal phonebook).
    std::vector<Entry> Read(const std::wstring& path, bool* newFormat = nullptr) {
        // A second model on the same host window, bound to the other list so the fixture's list
        // keeps its rows and selection.
        CPhonebook reader(host.Window());
        reader.BindEntryList(&readerList);
        reader.store.isNewFormat = 1;
        // A file that does not exist or will not open reads as no entries, so a missing personal
        // phonebook compares unequal to any expected entry.
        if (!reader.store.Open(path, 0, true))
            return {};
        // Read after Open, so it reports the format the file actually has.
        if (newFormat)
            *newFormat = reader.store.isNewFormat != 0;
        reader.Refresh(true);
        std::vector<Entry> rows = Rows(reader, readerList);
        // Closed before returning, so the file is free for the next copy or byte comparison.
        reader.ClosePhonebook();
        return rows;
    }

    // Matches the first row whose shown name is exactly `name`; a group is shown in brackets, so
    // it is found only by its bracketed text.
    void Select(const std::wstring& name) {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0, 260) == name) {
                model->SelectRow(row);
                return;
            }
        // A failed search is not fatal: the test goes on with whatever row was selected before.
        ADD_FAILURE() << "no row " << Utf8(name);
    }

    // Reads the model's selection, which the editor's Previous and Next change.
    std::wstring SelectedName() const {
        const int row = model->GetSelectedRow();
        // Empty when no row is selected.
        return row < 0 ? L"" : list.GetItemText(row, 0, 260);
    }

    // Runs the editor with the script acting in it; what the script leaves open is cancelled, so
    // that a failed expectation never leaves the test waiting on a dialog.
    INT_PTR Run(CPhonebookEntryDlg& editor, const std::function<void(HWND)>& script,
                bool rightToLeft = false) {
        // Queued before Run because Run blocks in the modal loop; the driver runs the script once
        // the editor's dialog is up.
        driver.ThenAct(script);
        // Returns what closed the editor: IDOK, or IDCANCEL when Escape or the driver's
        // cancellation did.
        return editor.Run(rightToLeft);
    }

    // The dialog that `action` brings up, answered with `button`.
    SeenDialog Answer(int button, const std::function<void()>& action) {
        // The driver performs `action`, presses `button` in the dialog it brings up, and returns
        // what that dialog showed.
        return driver.Answer(button, action);
    }

    // The notice's message sits in a read-only edit, not in a static text.
    static std::wstring NoticeText(const SeenDialog& seen) {
        // A notice without that control yields a marker text, so the comparison fails with a
        // readable value.
        const auto* control = seen.Control(IDC_ENTRY_NOTICE_TEXT);
        return control ? control->text : L"<no message control>";
    }

    TempFolder folder{true}; // old-format paths pass through the ANSI code page: no Greek here
    // Counts the files MakeBook has made, for their names.
    int books = 0;
    // Built first: the lists, the model and every editor use its window as parent or owner.
    TestDialog host;
    // Attached to the host in the constructor and bound to the model there.
    ListViewUIControl list{kList};
    ListViewUIControl readerList{kReaderList};
    // Made in the constructor body, once the host window exists.
    std::unique_ptr<CPhonebook> model;
    UiDriver driver; // made after the host, so the host is never taken for a dialog to answer
};

// ---- Opening in its three ways -------------------------------------------------------------

TEST_F(EntryEditorTest, OpensWithTheTextsAndControlsOfItsMode) {
    // Bob is there so the last check also shows that no case stored anything.
    MakeBook({kAlice, kBob});
    // A new entry shows this placeholder in both the name and the fax number.
    const std::wstring placeholder = Text(TextId::PlaceholderName);
    // One case per way of opening; remote is the flag that shows the personal-copy check box.
    const struct {
        const char* what;
        bool isNew, readOnly, remote;
        unsigned caption;
        Entry shown;
        bool stepsShown, copyShown;
    } cases[] = {
        {"new entry", true, false, false, TextId::NewEntryTitle, {placeholder, placeholder}, false, false},
        {"editing a row", false, false, false, TextId::EditEntryTitle, kAlice, true, false},
        {"viewing from a group dialog", false, true, false, TextId::EditEntryTitle, kAlice, true, false},
        {"editing in a remote phonebook", false, false, true, TextId::EditEntryTitle, kAlice, true, true},
    };
    // Each case reselects Alice, so an edit or view always opens on her row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(kAlice.name);
        // Only the flags differ between cases; the script closes nothing, so Run's cancellation
        // ends each one.
        CPhonebookEntryDlg editor(host.Window(), c.isNew, c.readOnly, model.get(), c.remote);
        Run(editor, [&](HWND dialog) {
            EXPECT_EQ(Shown(dialog), c.shown);
            // In every mode the editor opens with the focus in the name.
            EXPECT_EQ(Focused(), IDC_ENTRY_NAME);
            // OK starts disabled even when the shown entry is complete, because the enabling rule
            // runs only when the focus leaves a field.
            EXPECT_FALSE(Enabled(dialog, IDOK));
            // Previous and Next are shown only when editing or viewing an existing row.
            EXPECT_EQ(Visible(dialog, IDC_ENTRY_PREVIOUS), c.stepsShown);
            EXPECT_EQ(Visible(dialog, IDC_ENTRY_NEXT), c.stepsShown);
            // The check box is shown only for a remote phonebook and always starts unticked.
            EXPECT_EQ(Visible(dialog, IDC_ENTRY_PERSONAL_COPY), c.copyShown);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENTRY_PERSONAL_COPY), BST_UNCHECKED);
            // A read-only view makes every one of the six edits read-only; the other modes make
            // none of them.
            for (int id : {IDC_ENTRY_NAME, IDC_ENTRY_FAX, IDC_ENTRY_ORGANIZATION, IDC_ENTRY_PHONE,
                           IDC_ENTRY_EMAIL, IDC_ENTRY_MAILBOX})
                EXPECT_EQ((GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0, c.readOnly)
                    << id;
        });
        // The editor is the last dialog the driver saw, since the script brought up no other.
        const SeenDialog& seen = driver.Seen().back();
        EXPECT_EQ(seen.caption, Text(c.caption));
        // English texts never give the mirrored layout.
        EXPECT_FALSE(seen.rightToLeftLayout);
        // Every control keeps its text from the text tables even where it is hidden, such as the
        // steps in a new entry.
        const struct {
            int id;
            unsigned text;
        } texts[] = {{IDC_ENTRY_NAME_LABEL, TextId::NameLabel},
                     {IDC_ENTRY_FAX_LABEL, TextId::FaxNumberLabel},
                     {IDC_ENTRY_ORGANIZATION_LABEL, TextId::OrganizationLabel},
                     {IDC_ENTRY_PHONE_LABEL, TextId::PhoneLabel},
                     {IDC_ENTRY_EMAIL_LABEL, TextId::EmailLabel},
                     {IDC_ENTRY_MAILBOX_LABEL, TextId::MailboxLabel},
                     {IDOK, TextId::OkDialogButton},
                     {IDCANCEL, TextId::CancelButton},
                     {IDC_ENTRY_HELP, TextId::Help},
                     {IDC_ENTRY_PREVIOUS, TextId::PreviousEntryButton},
                     {IDC_ENTRY_NEXT, TextId::NextEntryButton},
                     {IDC_ENTRY_PERSONAL_COPY, TextId::AddToPersonalPhonebook}};
        for (const auto& t : texts) {
            // ASSERT_ stops the test here, before the next line would read through a null control.
            ASSERT_NE(seen.Control(t.id), nullptr) << t.id;
            EXPECT_EQ(seen.Control(t.id)->text, Text(t.text)) << t.id;
        }
    }
    // Four runs that were all cancelled leave the phonebook as it was.
    EXPECT_EQ(Stored(), (std::vector<Entry>{kAlice, kBob}));
}

TEST_F(EntryEditorTest, TabFollowsTheLayout) {
    MakeBook({kAlice});
    Select(kAlice.name);
    // Opened as remote so the check box is shown and takes part in the order.
    CPhonebookEntryDlg editor(host.Window(), false, false, model.get(), true);
    Run(editor, [&](HWND dialog) {
        // Down the fields, over the check box, then the buttons from left to right and round.
        std::vector<int> order;
        // Twelve Tabs pass the twelve stops and bring the focus back to the name, which shows the
        // order wraps round.
        for (int i = 0; i < 12; ++i) {
            Key(dialog, VK_TAB);
            order.push_back(Focused());
        }
        EXPECT_EQ(order,
                  (std::vector<int>{IDC_ENTRY_FAX, IDC_ENTRY_ORGANIZATION, IDC_ENTRY_PHONE, IDC_ENTRY_EMAIL,
                                    IDC_ENTRY_MAILBOX, IDC_ENTRY_PERSONAL_COPY, IDC_ENTRY_HELP,
                                    IDC_ENTRY_PREVIOUS, IDC_ENTRY_NEXT, IDOK, IDCANCEL, IDC_ENTRY_NAME}));
    });
}

// ---- Typing: the filters and limits of the six fields ---------------------------------------

TEST_F(EntryEditorTest, EachFieldAcceptsOnlyItsCharactersUpToItsLimit) {
    // An empty phonebook suffices: nothing is stored here.
    MakeBook({});
    // Each case types into one field and names the text that must remain; the limits are 31, 46,
    // 59 and 3.
    const struct {
        const char* what;
        int id;
        std::wstring typed, shown;
    } cases[] = {
        {"name refuses bar and brackets", IDC_ENTRY_NAME, L"a|b[c]d", L"abcd"},
        {"name stops at 31", IDC_ENTRY_NAME, std::wstring(40, L'n'), std::wstring(31, L'n')},
        {"fax takes text 593", IDC_ENTRY_FAX, L"+1 (555) 010-0#*,./|x", L"+1 (555) 010-0#*,./|"},
        {"fax stops at 46", IDC_ENTRY_FAX, std::wstring(50, L'5'), std::wstring(46, L'5')},
        {"organization refuses the bar", IDC_ENTRY_ORGANIZATION, L"Archer | Co [UK]", L"Archer  Co [UK]"},
        {"organization stops at 59", IDC_ENTRY_ORGANIZATION, std::wstring(70, L'o'), std::wstring(59, L'o')},
        {"phone is text 593 without the bar", IDC_ENTRY_PHONE, L"555|0101 ext", L"5550101 "},
        {"e-mail refuses the bar", IDC_ENTRY_EMAIL, L"a|b@c.example", L"ab@c.example"},
        {"mailbox takes digits", IDC_ENTRY_MAILBOX, L"1a2", L"12"},
        {"mailbox stops at 3", IDC_ENTRY_MAILBOX, L"1000", L"100"},
    };
    // One new-entry editor for every case; the expectations rely on Type replacing a field's text
    // rather than adding to it.
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    Run(editor, [&](HWND dialog) {
        for (const auto& c : cases) {
            // Typed key by key, so each character passes the field's filter and its limit.
            Type(dialog, c.id, c.typed);
            EXPECT_EQ(TextOf(dialog, c.id), c.shown) << c.what;
        }
        // Pasted text, which the filter cannot refuse key by key, is cleaned when the focus leaves.
        SetDlgItemTextW(dialog, IDC_ENTRY_PHONE, L"555|0101");
        SetFocus(GetDlgItem(dialog, IDC_ENTRY_PHONE));
        // Leaving the phone field removes the bar.
        Key(dialog, VK_TAB);
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_PHONE), L"5550101");
    });
}

TEST_F(EntryEditorTest, APasteCutAtTheLimitNeverLeavesHalfACharacter) {
    // The cases use the name field, whose limit is 31 units.
    MakeBook({});
    // A single emoji of two UTF-16 units, so a cut at the limit can fall between them.
    const std::wstring smile = L"\U0001F600"; // two UTF-16 units
    // Starting lengths of 10, 20, 28, 29 and 30 units leave 21, 11, 3, 2 and 1 units of room in
    // the name.
    const std::wstring n10(10, L'n'), n20(20, L'n'), n28(28, L'n'), n29(29, L'n'), n30(30, L'n');
    const struct {
        const char* what;
        std::wstring before;
        int caret; // -1: the end
        std::wstring pasted, shown;
    } cases[] = {
        {"one unit left at the end: the emoji goes", n30, -1, smile, n30},
        {"two units left: it goes in whole", n29, -1, smile, n29 + smile},
        {"one unit left in the middle", n30, 10, smile + L"x", n10 + n20},
        {"three units left: one whole emoji of two", n28, -1, smile + smile, n28 + smile},
    };
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    Run(editor, [&](HWND dialog) {
        for (const auto& c : cases) {
            // Type replaces the previous case's text, so each case starts from `before` alone.
            Type(dialog, IDC_ENTRY_NAME, c.before);
            // Pasted through the clipboard, so the edit's limit cuts it, not the key filter.
            Paste(dialog, IDC_ENTRY_NAME, c.pasted, c.caret);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), c.shown) << c.what;
        }
        // Typed, a character beyond the basic plane comes as two WM_CHAR messages; the first
        // half alone in a field with room is no cut.
        Type(dialog, IDC_ENTRY_NAME, n10 + smile);
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), n10 + smile);
    });
}

// ---- The placeholder and the rule that enables OK ------------------------------------------

TEST_F(EntryEditorTest, OkIsEnabledOnlyWhenTheFocusLeavesAFilledNameOrFaxNumber) {
    // Each case makes an empty phonebook again at its end, since a stored Alice would make the
    // next case a duplicate.
    MakeBook({});
    // The fields show this when left empty; the cases compare the shown texts with it.
    const std::wstring placeholder = Text(TextId::PlaceholderName);
    // Each case plays its moves and names whether OK is enabled afterwards and what the name and
    // fax fields show.
    const struct {
        const char* what;
        std::vector<Move> moves;
        bool okEnabled;
        std::wstring name, fax;
    } cases[] = {
        {"both typed, focus still in the fax number",
         {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}},
         false,
         L"Alice",
         L"555"},
        {"both typed, Tab out of the fax number",
         {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}, {kTab}},
         true,
         L"Alice",
         L"555"},
        {"fax first, then Tab out of the name",
         {{IDC_ENTRY_FAX, L"555"}, {IDC_ENTRY_NAME, L"Alice"}, {kTab}},
         true,
         L"Alice",
         L"555"},
        {"name only", {{IDC_ENTRY_NAME, L"Alice"}, {kTab}, {kTab}}, false, L"Alice", placeholder},
        {"a name of blanks gets the placeholder back",
         {{IDC_ENTRY_NAME, L"   "}, {IDC_ENTRY_FAX, L"555"}, {kTab}},
         false,
         placeholder,
         L"555"},
        {"an emptied fax number gets the placeholder back",
         {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}, {kTab}, {IDC_ENTRY_FAX, L"\b"}, {kTab}},
         false,
         L"Alice",
         placeholder},
        {"a fax number of empty brackets is none",
         {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"()"}, {kTab}},
         false,
         L"Alice",
         placeholder},
        {"the placeholder typed in capitals counts as empty",
         {{IDC_ENTRY_NAME, L"<REQUIRED>"}, {IDC_ENTRY_FAX, L"555"}, {kTab}},
         false,
         L"<REQUIRED>",
         L"555"},
    };
    ASSERT_EQ(placeholder, L"<required>"); // the last case spells it
    // A new editor per case, so no case inherits another's fields or OK state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // A "\b" move is a backspace, which empties the field it is typed into.
            Play(dialog, c.moves);
            // The first case shows that typing alone never enables OK: the focus must leave a
            // field.
            EXPECT_EQ(Enabled(dialog, IDOK), c.okEnabled);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), c.name);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_FAX), c.fax);
            // Enter means OK only once OK is enabled.
            Key(dialog, VK_RETURN);
        });
        // A disabled OK ignores Enter, so the script ends with the dialog open and Run cancels it.
        EXPECT_EQ(result, c.okEnabled ? IDOK : IDCANCEL);
        // A case that stored Alice must not leave her for the next case to meet as a duplicate.
        MakeBook({}); // the next case starts from an empty phonebook again
    }
}

TEST_F(EntryEditorTest, TypingReplacesThePlaceholderWhereverTheFieldIsEntered) {
    // Nothing is stored; the phonebook is only needed to open the editor.
    MakeBook({});
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    Run(editor, [&](HWND dialog) {
        // A click puts the caret into the text; the placeholder is still selected whole afterwards.
        HWND fax = GetDlgItem(dialog, IDC_ENTRY_FAX);
        // A real mouse click at a point inside the fax edit, as a person would make.
        SendMessageW(fax, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageW(fax, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        // Handles the messages the click posted to the fax edit before typing, so any selection
        // the editor makes on entry is in place.
        MSG message;
        while (PeekMessageW(&message, fax, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        // One character sent straight to the edit, as a key press would send it.
        SendMessageW(fax, WM_CHAR, L'5', 1);
        // Only "5" remains, so the placeholder was selected whole and replaced.
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_FAX), L"5");
    });
}

// ---- The mailbox ---------------------------------------------------------------------------

TEST_F(EntryEditorTest, MailboxIsBroughtIntoOneTo999WhenTheFocusLeaves) {
    // Each case is typed into the mailbox and left with Tab, which is when the rule runs.
    MakeBook({});
    // The typed mailbox and what it shows after the focus leaves.
    const struct {
        std::wstring typed, shown;
    } cases[] = {
        {L"0", L"1"}, {L"000", L"1"}, {L"007", L"7"}, {L"1000", L"100"}, {L"999", L"999"}, {L"5\b", L""},
    };
    // One editor for all cases; Type replaces the mailbox each time.
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    Run(editor, [&](HWND dialog) {
        for (const auto& c : cases) {
            Type(dialog, IDC_ENTRY_MAILBOX, c.typed);
            Key(dialog, VK_TAB);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_MAILBOX), c.shown) << Utf8(c.typed);
        }
    });
}

// ---- Storing -------------------------------------------------------------------------------

TEST_F(EntryEditorTest, EnterStoresTheNewEntryAndEscapeStoresNothing) {
    // Bob is already stored, so the stored list shows where the new entry was sorted in.
    MakeBook({kBob});
    // A mailbox of "0" lies outside the range, so storing must bring it to "1".
    const Entry typed{L"Alice Archer", L"+1 555 0100",          L"Archer & Co",
                      L"555 0101",     L"alice@archer.example", L"0"};

    // The same fields are typed into a new editor that is closed with Escape.
    CPhonebookEntryDlg cancelled(host.Window(), true, false, model.get());
    EXPECT_EQ(Run(cancelled,
                  [&](HWND dialog) {
                      FillAll(dialog, typed);
                      // Escape closes with IDCANCEL even with OK enabled, and nothing reaches the
                      // store.
                      Key(dialog, VK_ESCAPE);
                  }),
              IDCANCEL);
    EXPECT_EQ(Stored(), (std::vector<Entry>{kBob}));

    // Enter in the mailbox, which the focus never left: the mailbox is still brought into range.
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    EXPECT_EQ(Run(editor,
                  [&](HWND dialog) {
                      FillAll(dialog, typed);
                      // FillAll ends in the mailbox, so Enter arrives before its lose-focus rule
                      // has run.
                      EXPECT_EQ(Focused(), IDC_ENTRY_MAILBOX);
                      Key(dialog, VK_RETURN);
                  }),
              IDOK);
    Entry expected = typed;
    // The store gets the mailbox brought into range even though the focus never left it.
    expected.mailbox = L"1";
    // Sorted by name, Alice comes before Bob.
    EXPECT_EQ(Stored(), (std::vector<Entry>{expected, kBob}));
}

TEST_F(EntryEditorTest, ChangesToAnEntryAreStoredInPlace) {
    MakeBook({kAlice, kBob});
    // An edit works on the selected row, so Bob's row is selected first.
    Select(kBob.name);
    CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
    EXPECT_EQ(Run(editor,
                  [&](HWND dialog) {
                      // The editor first shows the selected row's stored fields.
                      EXPECT_EQ(Shown(dialog), kBob);
                      // Typing the mailbox takes the focus out of the name, which enables OK.
                      Play(dialog, {{IDC_ENTRY_NAME, L"Bob Brewer"}, {IDC_ENTRY_MAILBOX, L"42"}});
                      Click(dialog, IDOK);
                  }),
              IDOK);
    Entry bob = kBob;
    bob.name = L"Bob Brewer";
    bob.mailbox = L"42";
    // Bob's row is changed in place: still two rows, and Alice untouched.
    EXPECT_EQ(Stored(), (std::vector<Entry>{kAlice, bob}));
}

TEST_F(EntryEditorTest, MissingNameOrFaxNumberShowsTheNoticeAndKeepsTheDialogAtThatField) {
    // Bob makes the final check show that no case stored anything.
    MakeBook({kBob});
    // Each case first makes OK enabled, then undoes a required field without leaving it and
    // presses Enter.
    const struct {
        const char* what;
        std::vector<Move> change; // after a name and a fax number were typed and left: OK is on
        unsigned message;
        int focus;
    } cases[] = {
        {"name emptied", {{IDC_ENTRY_NAME, L"\b"}}, TextId::NameMissingMessage, IDC_ENTRY_NAME},
        {"name of blanks", {{IDC_ENTRY_NAME, L"  "}}, TextId::NameMissingMessage, IDC_ENTRY_NAME},
        {"fax number emptied", {{IDC_ENTRY_FAX, L"\b"}}, TextId::FaxNumberMissingMessage, IDC_ENTRY_FAX},
        // Enter in the fax edit: its lose-focus rule never ran.
        {"fax number of empty brackets",
         {{IDC_ENTRY_FAX, L"()"}},
         TextId::FaxNumberMissingMessage,
         IDC_ENTRY_FAX},
        {"fax number without a digit",
         {{IDC_ENTRY_FAX, L"(+) -#"}},
         TextId::FaxNumberMissingMessage,
         IDC_ENTRY_FAX},
    };
    // A new editor per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
        SeenDialog notice;
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // Typing then Tab leaves both fields filled, which enables OK.
            Play(dialog, {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}, {kTab}});
            Play(dialog, c.change);
            // Enter brings up the notice, which is answered with its own button.
            notice = Answer(IDC_ENTRY_NOTICE_BUTTON, [&] { Key(dialog, VK_RETURN); });
            // The notice does not close the editor; the focus goes back to the field that is
            // missing.
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(Focused(), c.focus);
        });
        // The script leaves the editor open, so Run cancels it.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(notice.caption, Text(TextId::MissingInformationCaption));
        EXPECT_EQ(NoticeText(notice), Text(c.message));
        // ASSERT_ stops before the next line would read a null control.
        ASSERT_NE(notice.Control(IDC_ENTRY_NOTICE_BUTTON), nullptr);
        EXPECT_EQ(notice.Control(IDC_ENTRY_NOTICE_BUTTON)->text, Text(TextId::OkButton));
        EXPECT_NE(notice.Control(IDC_ENTRY_NOTICE_ICON), nullptr);
        EXPECT_FALSE(notice.rightToLeftLayout);
    }
    // No case stored anything.
    EXPECT_EQ(Stored(), (std::vector<Entry>{kBob}));
}

TEST_F(EntryEditorTest, DuplicatesAreReportedByTheStoreAndTheDialogStaysOpen) {
    // Alice already exists, so typing her name again is a duplicate.
    MakeBook({kAlice, kBob});
    // The same duplicate comes up two ways; the store answers a new entry with a notice and a
    // changed one with a message box.
    const struct {
        const char* what;
        bool isNew;
        int answer; // the store's notice, or its message box
    } cases[] = {
        {"new entry", true, IDC_STORE_NOTICE_BUTTON},
        {"Bob changed into Alice", false, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Bob is selected in both cases, so the changed case edits Bob into Alice.
        Select(kBob.name);
        CPhonebookEntryDlg editor(host.Window(), c.isNew, false, model.get());
        SeenDialog warning;
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // Tab out of the fax number enables OK.
            Play(dialog,
                 {{IDC_ENTRY_NAME, kAlice.name.c_str()}, {IDC_ENTRY_FAX, kAlice.fax.c_str()}, {kTab}});
            // OK brings up the store's duplicate dialog, answered with the case's button.
            warning = Answer(c.answer, [&] { Click(dialog, IDOK); });
            EXPECT_TRUE(IsWindowVisible(dialog));
            // After the duplicate the editor stays open with the focus back in the name.
            EXPECT_EQ(Focused(), IDC_ENTRY_NAME);
        });
        // The script leaves the editor open, so Run cancels it.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(warning.caption, Text(TextId::DuplicateEntryCaption));
    }
    // Neither attempt changed the stored rows.
    EXPECT_EQ(Stored(), (std::vector<Entry>{kAlice, kBob}));
}

TEST_F(EntryEditorTest, OkStoresWhatWasTypedAndKeepsUntouchedFieldsAsStored) {
    // Texts the engine stored that the filters would refuse, and a mailbox outside the range
    // the editor gives a typed one.
    const Entry stored{L"Ben", L"555 0102", L"Archer | Co", L"555 0102 ext 3", L"ben@example.org", L"0"};
    // Both file formats must keep the fields the person never typed into.
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        // A fresh file per format, holding only this entry.
        MakeBook({stored}, {}, oldFormat);
        Select(stored.name);
        CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // Leaving each untouched field must not clean or clamp it; the next check shows the
            // stored texts are still shown unchanged.
            TabThroughTheFields(dialog);
            EXPECT_EQ(Shown(dialog), stored);
            Type(dialog, IDC_ENTRY_NAME, L"Ben|jamin"); // the typed bar is refused
            // Focus is in the name, but Tab had already left it filled, so Enter stores.
            Key(dialog, VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        Entry expected = stored;
        expected.name = L"Benjamin";
        // Only the name changed; the bar in the organization, the phone's extension and mailbox
        // "0" are stored as they were.
        EXPECT_EQ(Stored(), (std::vector<Entry>{expected}));
    }
}

// An old-format phonebook's 8-bit page lacks letters a person may type: the entry is stored with
// "?" in their place, and the person is told so before the editor closes.
TEST_F(EntryEditorTest, LettersTheOldFormatLacksAreToldWhenStored) {
    // The test needs the Western code page for which letters survive.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the letters are chosen for the Western page";
    // An old-format phonebook, whose texts are stored in that 8-bit code page.
    MakeBook({kBob}, {}, true);
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    SeenDialog box;
    const INT_PTR result = Run(editor, [&](HWND dialog) {
        // Two of these letters are outside the code page, which is why the message and the stored
        // name below count 2.
        Type(dialog, IDC_ENTRY_NAME, L"\u0141\u00F3d\u017A Caf\u00E9");
        Type(dialog, IDC_ENTRY_FAX, L"555 0199");
        Key(dialog, VK_TAB); // leaving the fax number enables OK
        // Enter stores and brings up the message box; answering it closes the editor with IDOK.
        box = Answer(IDOK, [&] { Key(dialog, VK_RETURN); });
    });
    EXPECT_EQ(result, IDOK);
    // The message is built from the count of replaced letters and the name as typed.
    EXPECT_EQ(box.Message(), pb::FormatW(Text(TextId::CharactersReplacedFormat), {2, L"\u0141\u00F3d\u017A Caf\u00E9"}));
    // The two missing letters are stored as "?", the others as typed.
    EXPECT_EQ(Stored(), (std::vector<Entry>{{L"?\u00F3d? Caf\u00E9", L"555 0199", L"", L"", L"", L""}, kBob}));
}

TEST_F(EntryEditorTest, StoreFailuresAreReportedAndKeepTheDialogWithTheInput) {
    // A complete entry typed into the new-entry cases.
    const Entry carol{L"Carol Cook", L"555 0300", L"Cook Ltd", L"555 0301", L"carol@cook.example", L"3"};
    Entry changedBob = kBob;
    // The change made in the edit cases, so the input kept on screen differs from what is stored.
    changedBob.organization = L"Baker Ltd";
    // Declared outside the loop so it outlives each case's meanwhile action; each case closes it.
    PhonebookDB otherWriter;
    // Each case makes a change, breaks the store with its meanwhile action and stores with OK or
    // Next.
    const struct {
        const char* what;
        bool isNew;
        int button; // what stores: OK, or a step
        std::function<void()> meanwhile;
        unsigned reason;
        bool fileUnchanged;
    } cases[] = {
        {"new entry, phonebook held by another writer", true, IDOK,
         [&] { HandToAnotherWriter(model->store, otherWriter); }, TextId::StoreReadOnlyMessage, true},
        {"changed entry, phonebook held by another writer, Next", false, IDC_ENTRY_NEXT,
         [&] { HandToAnotherWriter(model->store, otherWriter); }, TextId::StoreReadOnlyMessage, true},
        {"changed entry deleted meanwhile", false, IDOK,
         [&] { ASSERT_EQ(model->store.RemoveEntry(store_test::IdOf(model->store, kBob.name)), PB_OK); },
         TextId::StoreRecordGoneMessage, false},
        {"changed entry, file damaged meanwhile", false, IDOK, [&] { DamageUnderTheStore(model->store); },
         TextId::StoreDamagedMessage, false},
    };
    // Each case makes a fresh book, so one case's damage cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = MakeBook({kAlice, kBob});
        // Bytes taken before any change, for the cases where the file must stay as it was.
        const std::string before = store_test::ReadBytes(path);
        Select(kBob.name);
        CPhonebookEntryDlg editor(host.Window(), c.isNew, false, model.get());
        SeenDialog box;
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // A new entry is typed in full, while an edit changes one field and then leaves every
            // field.
            if (c.isNew) {
                FillAll(dialog, carol);
            } else {
                Type(dialog, IDC_ENTRY_ORGANIZATION, changedBob.organization);
                TabThroughTheFields(dialog);
            }
            // Runs after the typing and before the store is reached, so the failure happens while
            // the editor is open.
            c.meanwhile();
            // OK or Next brings up the failure box; the editor stays open after it is answered.
            box = Answer(IDOK, [&] { Click(dialog, c.button); });
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(Focused(), IDC_ENTRY_NAME);
            // The typed input stays on screen, so nothing is lost.
            EXPECT_EQ(Shown(dialog), c.isNew ? carol : changedBob);
            if (!c.isNew) {
                // A failed Next leaves the selection on Bob and does not step.
                EXPECT_EQ(SelectedName(), kBob.name);
            }
        });
        // The script leaves the editor open, so Run cancels it.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(box.caption, Text(TextId::StoreFailureCaption));
        // The box gives the store's reason, a blank line and a line saying the change was not
        // saved.
        EXPECT_EQ(box.Message(), Text(c.reason) + L"\n\n" + Text(TextId::ChangeNotSavedMessage));
        // Both the model and the other writer let go of the file before its bytes are read.
        model->ClosePhonebook();
        otherWriter.Close();
        // Only the held-by-another-writer cases must leave the bytes unchanged; the removal and
        // the damage changed the file themselves.
        if (c.fileUnchanged) {
            EXPECT_TRUE(store_test::ReadBytes(path) == before) << "the phonebook's bytes changed";
        }
    }
}

// ---- The e-mail question -------------------------------------------------------------------

TEST_F(EntryEditorTest, AnUnlikelyEmailAddressIsKeptOnYesAndEmptiedOnNo) {
    MakeBook({});
    // Percent signs in the address reach the message as they are: only the address goes in.
    const std::wstring address = L"100%s%n%d";
    const struct {
        const char* what;
        int answer;
        // Yes keeps the address; No empties it.
        std::wstring stored;
    } cases[] = {{"yes keeps it", IDYES, address}, {"no empties it", IDNO, L""}};
    // A new editor per case; each case ends with a fresh phonebook.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
        SeenDialog question;
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // Typing the e-mail leaves the fax number, so OK is enabled before Enter.
            Play(dialog,
                 {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}, {IDC_ENTRY_EMAIL, address.c_str()}});
            // Enter brings up the question about the address first.
            question = Answer(c.answer, [&] { Key(dialog, VK_RETURN); });
            if (c.answer == IDNO) {
                // Back at the emptied field; OK now stores without asking again.
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_EQ(Focused(), IDC_ENTRY_EMAIL);
                EXPECT_EQ(TextOf(dialog, IDC_ENTRY_EMAIL), L"");
                // OK's second press stores without asking about the now empty field.
                Key(dialog, VK_RETURN);
            }
        });
        // Both answers end with the entry stored and the editor closed by OK.
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(question.caption, Text(TextId::EmailInvalidCaption));
        // find looks for the address exactly, so an expanded %s, %n or %d would fail it.
        EXPECT_NE(question.Message().find(address), std::wstring::npos) << Utf8(question.Message());
        // Four fields are given, so the mailbox compares as empty.
        EXPECT_EQ(Stored(), (std::vector<Entry>{{L"Alice", L"555", L"", L"", c.stored}}));
        // Alice must not be a duplicate in the next case.
        MakeBook({});
    }
}

// ---- Previous and next ---------------------------------------------------------------------

TEST_F(EntryEditorTest, PreviousAndNextWrapAroundAndSkipGroups) {
    // Sorted: Alice, [Bees], Dave, [Zoo].
    MakeBook({{L"Alice", L"1"}, {L"Dave", L"4"}}, {L"Bees", L"Zoo"});
    // From which row, with which button, to which entry and fax it steps.
    const struct {
        const char* what;
        std::wstring from;
        int button;
        std::wstring to, fax;
    } cases[] = {
        {"next over a group", L"Alice", IDC_ENTRY_NEXT, L"Dave", L"4"},
        {"next from the last entry wraps over a group", L"Dave", IDC_ENTRY_NEXT, L"Alice", L"1"},
        {"previous from the first row wraps to the last entry", L"Alice", IDC_ENTRY_PREVIOUS, L"Dave", L"4"},
        {"previous over a group", L"Dave", IDC_ENTRY_PREVIOUS, L"Alice", L"1"},
    };
    // Each case opens a new editor from its own starting row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.from);
        CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
        Run(editor, [&](HWND dialog) {
            // The step changes both the model's selection and the fields shown.
            Click(dialog, c.button);
            EXPECT_EQ(SelectedName(), c.to);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), c.to);
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_FAX), c.fax);
        });
    }

    // The only entry row: both buttons leave the editor on it.
    MakeBook({{L"Solo", L"9"}}, {L"Bees", L"Zoo"});
    // With no other entry, both steps come back to the same row.
    for (int button : {IDC_ENTRY_NEXT, IDC_ENTRY_PREVIOUS}) {
        Select(L"Solo");
        CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
        Run(editor, [&](HWND dialog) {
            Click(dialog, button);
            EXPECT_EQ(SelectedName(), L"Solo");
            EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), L"Solo");
        });
    }
}

TEST_F(EntryEditorTest, StepsStoreChangesFirstAndStayWhenTheNameIsMissing) {
    // The group sits between the two entries, so Next from Alice must skip it.
    MakeBook({{L"Alice", L"1"}, {L"Dave", L"4"}}, {L"Bees"});
    Select(L"Alice");
    // Editing, so a step first stores the changes to the shown row.
    CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
    SeenDialog notice;
    Run(editor, [&](HWND dialog) {
        Type(dialog, IDC_ENTRY_ORGANIZATION, L"Archer & Co");
        // Next stores Alice's new organization and then shows Dave.
        Click(dialog, IDC_ENTRY_NEXT);
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), L"Dave");

        // Emptied and left, the name shows the placeholder; the step names what is missing.
        Type(dialog, IDC_ENTRY_NAME, L"\b");
        // Typing the phone leaves the emptied name, which then shows the placeholder.
        Type(dialog, IDC_ENTRY_PHONE, L"555 0404");
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), Text(TextId::PlaceholderName));
        // With the name missing, Previous shows the notice rather than storing or moving.
        notice = Answer(IDC_ENTRY_NOTICE_BUTTON, [&] { Click(dialog, IDC_ENTRY_PREVIOUS); });
        // The step was refused: Dave stays selected and the focus goes back to the name.
        EXPECT_EQ(SelectedName(), L"Dave");
        EXPECT_EQ(Focused(), IDC_ENTRY_NAME);
    });
    EXPECT_EQ(NoticeText(notice), Text(TextId::NameMissingMessage));
    // Alice holds the stored organization; Dave is unchanged because the refused step stored
    // nothing, including the typed phone number.
    EXPECT_EQ(Stored(),
              (std::vector<Entry>{{L"Alice", L"1", L"Archer & Co"}, {L"[Bees]", L""}, {L"Dave", L"4"}}));
}

TEST_F(EntryEditorTest, ViewingStoresNothingWhereverItMoves) {
    // The old format keeps mailboxes padded; the viewer shows the number and writes nothing.
    const std::wstring path = MakeBook({{L"Alice", L"1", L"", L"", L"", L"7"}, {L"Dave", L"4"}}, {}, true);
    ASSERT_EQ(model->store.isNewFormat, 0);
    // Closed so the bytes read are the file as written.
    model->ClosePhonebook();
    const std::string before = store_test::ReadBytes(path);
    // Reopened writable, so only the viewer keeps the file unchanged, not the store's mode.
    Open(path, false);
    Select(L"Alice");
    CPhonebookEntryDlg viewer(host.Window(), false, true, model.get());
    const INT_PTR result = Run(viewer, [&](HWND dialog) {
        // The padded mailbox shows only its number.
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_MAILBOX), L"7");
        Type(dialog, IDC_ENTRY_ORGANIZATION, L"typed");
        // The read-only field refuses the typing.
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_ORGANIZATION), L"");
        Click(dialog, IDC_ENTRY_NEXT);
        // Two Nexts over two entries wrap back to Alice.
        Click(dialog, IDC_ENTRY_NEXT);
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_NAME), L"Alice");
        // OK closes once the focus has left the filled name.
        SetFocus(GetDlgItem(dialog, IDC_ENTRY_NAME));
        Key(dialog, VK_TAB);
        // OK in the viewer closes with IDOK.
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    model->ClosePhonebook();
    // Viewing and stepping wrote nothing, not even the padded mailbox in its new form.
    EXPECT_EQ(store_test::ReadBytes(path), before);
}

TEST_F(EntryEditorTest, BrowsingTenEntriesAndOkWithoutChangesWriteNothing) {
    // Texts the engine stored that the filters would refuse, mailboxes outside the range the
    // editor gives typed ones (the old format keeps them padded).
    const std::vector<Entry> entries = {
        {L"Ann", L"555 0101", L"Archer | Co"},
        {L"Ben", L"555 0102", L"", L"555 0102 ext 3"},
        {L"Cid", L"555 0103", L"", L"", L"cid|x@example.org"},
        {L"Dot", L"555 0104", L"", L"", L"", L"0"},
        {L"Eve", L"(555) 0105", L"Eve's", L"", L"", L"7"},
        {L"Fay", L"555 0106", L"", L"call first"},
        {L"Gus", L"555 0107", L"G|U|S"},
        {L"Hal", L"555 0108", L"", L"", L"hal@example.org", L"999"},
        {L"Ivy", L"555 0109"},
        {L"Jo", L"+1 555 0110", L"", L"", L"", L"000"},
    };
    // Each format gets its own book of the ten entries and one group.
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        // The group is listed with the entries, so Next must skip it.
        const std::wstring path = MakeBook(entries, {L"Team"}, oldFormat);
        // Closed so the bytes read are the file as written.
        model->ClosePhonebook();
        const std::string before = store_test::ReadBytes(path);
        Open(path, false);
        Select(L"Ann");
        std::vector<std::wstring> visited;
        CPhonebookEntryDlg editor(host.Window(), false, false, model.get());
        const INT_PTR result = Run(editor, [&](HWND dialog) {
            // Ten steps from Ann visit the other nine entries and wrap back to Ann.
            for (int step = 0; step < 10; ++step) {
                // Every field of every entry gets and loses the focus before each step, so any
                // rule that changed a shown text would mark it as changed.
                TabThroughTheFields(dialog);
                Click(dialog, IDC_ENTRY_NEXT);
                visited.push_back(TextOf(dialog, IDC_ENTRY_NAME));
            }
            TabThroughTheFields(dialog);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(visited, (std::vector<std::wstring>{L"Ben", L"Cid", L"Dot", L"Eve", L"Fay", L"Gus", L"Hal",
                                                      L"Ivy", L"Jo", L"Ann"}));
        model->ClosePhonebook();
        // No step and no OK wrote, although every stored text was shown and left.
        EXPECT_TRUE(store_test::ReadBytes(path) == before) << "the phonebook's bytes changed";
    }
}

// ---- The personal copy ---------------------------------------------------------------------

class PersonalCopyTest : public EntryEditorTest {
protected:
    // The editor is given the temporary profile, so the copy is expected below it in this file
    // name.
    std::wstring PersonalBook() const { return profile.Path() + L"My Documents\\default.pb"; }

    // Runs the editor on Alice's row with the copy box ticked, the `changes` made and OK pressed;
    // `answers` are the buttons for the dialogs that come up on the way.
    INT_PTR CopyAlice(bool readOnly, const std::vector<int>& answers, std::vector<SeenDialog>* seen = nullptr,
                      const std::vector<Move>& changes = {}) {
        // A member, so a test can copy an entry of another name.
        Select(kAliceRow);
        // A remote view or edit whose personal phonebook goes below the temporary profile.
        EditorWithFolder editor(host.Window(), false, readOnly, model.get(), true, profile.Path());
        return Run(editor, [&](HWND dialog) {
            EXPECT_TRUE(Visible(dialog, IDC_ENTRY_PERSONAL_COPY));
            Play(dialog, changes);
            // Ticking the box asks for the copy when OK is pressed.
            Click(dialog, IDC_ENTRY_PERSONAL_COPY);
            SetFocus(GetDlgItem(dialog, IDC_ENTRY_NAME));
            // Leaving the filled name enables OK.
            Key(dialog, VK_TAB);
            // Counted first, so `seen` gets only the dialogs that OK brought up.
            const size_t before = driver.Seen().size();
            // One queued answer per dialog, in the order they are to come up.
            for (int answer : answers)
                driver.ThenPress(answer);
            Click(dialog, IDOK);
            // Copies the dialogs seen after OK, in the order they came.
            if (seen)
                seen->assign(driver.Seen().begin() + static_cast<std::ptrdiff_t>(before),
                             driver.Seen().end());
        });
    }

    // Selected by CopyAlice; a test with another entry sets it first.
    std::wstring kAliceRow = kAlice.name;
    TempFolder profile; // a fresh profile: no "My Documents" yet
};

TEST_F(PersonalCopyTest, RemoteReadOnlyPhonebookCopiesIntoANewPersonalPhonebookAndStoresNothingThere) {
    // A book of two entries, which then serves as the remote phonebook.
    const std::wstring remote = MakeBook({kAlice, kBob});
    // Reopened read-only, so the editor opens in its read-only mode for a remote phonebook.
    Open(remote, true);
    // Bytes taken now, to show at the end that neither copy wrote to the remote phonebook.
    const std::string before = store_test::ReadBytes(remote);

    // No dialog comes up on the way: the personal phonebook does not exist yet and is made.
    EXPECT_EQ(CopyAlice(true, {}), IDOK);
    bool newFormat = false;
    EXPECT_EQ(Read(PersonalBook(), &newFormat), (std::vector<Entry>{kAlice}));
    // The new personal phonebook is made in the new format.
    EXPECT_TRUE(newFormat);

    // The second copy goes into the same phonebook, whose store reports the duplicate.
    std::vector<SeenDialog> seen;
    // The duplicate notice is answered and the editor still closes with OK.
    EXPECT_EQ(CopyAlice(true, {IDC_STORE_NOTICE_BUTTON}, &seen), IDOK);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, Text(TextId::DuplicateEntryCaption));
    // Still a single Alice in the personal phonebook.
    EXPECT_EQ(Read(PersonalBook()), (std::vector<Entry>{kAlice}));

    model->ClosePhonebook();
    // Closed so the remote file's bytes can be compared.
    EXPECT_EQ(store_test::ReadBytes(remote), before);
}

TEST_F(PersonalCopyTest, NoToTheEmailQuestionKeepsTheDialogOpenUntilTheCopyIsMade) {
    // An address the editor questions; it has no organization, phone or mailbox.
    const Entry odd{L"Alice Archer", L"555 0100", L"", L"", L"alice at archer"};
    // The entry's name, for CopyAlice's row selection.
    kAliceRow = odd.name;
    const std::wstring remote = MakeBook({odd});
    // Read-only, so only the copy can store.
    Open(remote, true);

    Select(odd.name);
    EditorWithFolder editor(host.Window(), false, true, model.get(), true, profile.Path());
    SeenDialog question;
    const INT_PTR result = Run(editor, [&](HWND dialog) {
        // Ticks the copy box and leaves the name, as CopyAlice does.
        Click(dialog, IDC_ENTRY_PERSONAL_COPY);
        SetFocus(GetDlgItem(dialog, IDC_ENTRY_NAME));
        Key(dialog, VK_TAB);
        // No empties the address; OK does not close yet.
        question = Answer(IDNO, [&] { Click(dialog, IDOK); });
        // Closing here would drop the copy that was asked for.
        EXPECT_TRUE(IsWindowVisible(dialog));
        // No copy is made before the second OK.
        EXPECT_FALSE(store_test::Exists(PersonalBook()));
        EXPECT_EQ(TextOf(dialog, IDC_ENTRY_EMAIL), L"");
        // The second OK copies the entry with its address emptied.
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(question.caption, Text(TextId::EmailInvalidCaption));
    // The personal copy has the name and fax only; the address was emptied.
    EXPECT_EQ(Read(PersonalBook()), (std::vector<Entry>{{odd.name, odd.fax}}));
    // The read-only remote phonebook keeps the entry with its address.
    EXPECT_EQ(Stored(), (std::vector<Entry>{odd}));
}

TEST_F(PersonalCopyTest, WritableRemotePhonebookCopiesAndStoresWhatChangedAskingAboutTheAddressEachTime) {
    // An address the editor asks about each time it copies or stores.
    const Entry odd{L"Alice Archer", L"555 0100", L"", L"", L"alice at archer"};
    Entry changed = odd;
    changed.organization = L"Archer & Co";
    kAliceRow = odd.name;
    // With a change, both the copy and the store ask about the address; without one, only the copy
    // asks.
    const struct {
        const char* what;
        std::vector<Move> changes;
        std::vector<int> answers; // the copy asks about the address, then the store if it stores
        Entry stored;
    } cases[] = {
        {"a field changed: copied and stored",
         {{IDC_ENTRY_ORGANIZATION, L"Archer & Co"}},
         {IDYES, IDYES},
         changed},
        {"nothing changed: copied, nothing stored", {}, {IDYES}, odd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh remote phonebook for each case.
        const std::wstring path = MakeBook({odd});
        // Deleted so each case's copy goes into a new personal phonebook.
        DeleteFileW(PersonalBook().c_str());
        const std::string before = store_test::ReadBytes(path);
        std::vector<SeenDialog> seen;
        // Opened writable through CopyAlice's flag.
        EXPECT_EQ(CopyAlice(false, c.answers, &seen, c.changes), IDOK);
        // Exactly one dialog for each queued answer.
        ASSERT_EQ(seen.size(), c.answers.size());
        for (const SeenDialog& question : seen)
            EXPECT_EQ(question.caption, Text(TextId::EmailInvalidCaption));
        // The copy holds the entry as shown, including the change.
        EXPECT_EQ(Read(PersonalBook()), (std::vector<Entry>{c.stored}));
        EXPECT_EQ(Stored(), (std::vector<Entry>{c.stored}));
        // Without a change, the remote phonebook's bytes stay as they were.
        if (c.changes.empty()) {
            model->ClosePhonebook();
            EXPECT_TRUE(store_test::ReadBytes(path) == before) << "the phonebook's bytes changed";
        }
    }
}

TEST(PersonalPhonebookFolder, IsTheUsersExistingProfileFolder) {
    // Real lookup on the machine running the test, with no override.
    const std::wstring profile = CPhonebookEntryDlg::FindUserProfileFolder();
    ASSERT_FALSE(profile.empty());
    const DWORD attributes = GetFileAttributesW(profile.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << Utf8(profile);
    // It must exist as a folder, not as a file.
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// ---- Help ----------------------------------------------------------------------------------

TEST_F(EntryEditorTest, HelpShowsTheTopicOfTheMode) {
    // One entry, so the edit and view modes have a row to open.
    MakeBook({kAlice});
    // Each mode and the help topic it is to show.
    const struct {
        bool isNew, readOnly;
        std::wstring topic;
    } cases[] = {{true, false, L"db_new_book_entry"},
                 {false, false, L"db_book_entry"},
                 {false, true, L"db_book_entry"}};
    for (const auto& c : cases) {
        Select(kAlice.name);
        CPhonebookEntryDlg editor(host.Window(), c.isNew, c.readOnly, model.get());
        std::vector<std::wstring> shown;
        // The hook receives each topic the editor would show, so the test can count them.
        editor.showHelpTopic = [&](const std::wstring& topic) { shown.push_back(topic); };
        // One click shows exactly one topic.
        Run(editor, [&](HWND dialog) { Click(dialog, IDC_ENTRY_HELP); });
        EXPECT_EQ(shown, std::vector<std::wstring>{c.topic}) << Utf8(c.topic);
    }
    // Not connected: the button does nothing.
    CPhonebookEntryDlg unconnected(host.Window(), true, false, model.get());
    Run(unconnected, [&](HWND dialog) {
        Click(dialog, IDC_ENTRY_HELP);
        EXPECT_TRUE(IsWindowVisible(dialog));
    });
}

// ---- A right-to-left language --------------------------------------------------------------

TEST_F(EntryEditorTest, HebrewOpensTheMirroredTemplatesWithHebrewTexts) {
    MakeBook({});
    // Loads the Hebrew texts from the executable's folder; from here on every text comes from
    // them.
    ASSERT_TRUE(TextResourceLoader::Initialize(
        store_test::ExeFolder() + L"Quilo\\Language Data\\V5.0\\he-IL\\qztxtOL.dll", false));
    // The loader must report the language as right to left.
    ASSERT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
    // True when the text holds any letter of the Hebrew block, so a Hebrew text is told from an
    // English one.
    const auto isHebrew = [](const std::wstring& text) {
        return text.find_first_of(L"\u05d0\u05d1\u05d2\u05d3\u05d4\u05d5\u05d6\u05d7\u05d8\u05d9\u05da\u05db"
                                  L"\u05dc\u05dd\u05de\u05df\u05e0\u05e1\u05e2\u05e3\u05e4\u05e5\u05e6\u05e7"
                                  L"\u05e8\u05e9\u05ea") != std::wstring::npos;
    };

    // A new entry, so the name shows the placeholder.
    CPhonebookEntryDlg editor(host.Window(), true, false, model.get());
    SeenDialog notice;
    Run(
        editor,
        [&](HWND dialog) {
            // The placeholder itself comes from the Hebrew texts.
            EXPECT_TRUE(isHebrew(TextOf(dialog, IDC_ENTRY_NAME))) << "placeholder";
            // Names read right to left; numbers and addresses keep reading left to right, or a
            // fax number's "+" would show at its end.
            const auto mirrored = [&](int id) {
                // Checks each edit's own mirrored style.
                return (GetWindowLongW(GetDlgItem(dialog, id), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            };
            // The name is mirrored, while the fax, phone, e-mail and mailbox edits are not.
            EXPECT_TRUE(mirrored(IDC_ENTRY_NAME));
            for (int id : {IDC_ENTRY_FAX, IDC_ENTRY_PHONE, IDC_ENTRY_EMAIL, IDC_ENTRY_MAILBOX})
                EXPECT_FALSE(mirrored(id)) << id;
            // Emptying the fax after it was left brings up the missing-information notice on
            // Enter.
            Play(dialog,
                 {{IDC_ENTRY_NAME, L"Alice"}, {IDC_ENTRY_FAX, L"555"}, {kTab}, {IDC_ENTRY_FAX, L"\b"}});
            notice = Answer(IDC_ENTRY_NOTICE_BUTTON, [&] { Key(dialog, VK_RETURN); });
        },
        TextResourceLoader::IsRightToLeftLanguage());
    // The first dialog the driver saw in this test is the editor.
    const SeenDialog seen = driver.Seen().front();
    // English again right after the run; the checks below read only what was captured.
    store_test::UseEnglishTexts();

    EXPECT_TRUE(seen.rightToLeftLayout);
    EXPECT_TRUE(isHebrew(seen.caption)) << Utf8(seen.caption);
    // The labels and buttons all came from the Hebrew texts.
    for (int id : {IDC_ENTRY_NAME_LABEL, IDC_ENTRY_FAX_LABEL, IDC_ENTRY_MAILBOX_LABEL, IDOK, IDCANCEL})
        EXPECT_TRUE(isHebrew(seen.Control(id)->text)) << id;
    // The notice is mirrored too and reads Hebrew in its caption and message.
    EXPECT_TRUE(notice.rightToLeftLayout);
    EXPECT_TRUE(isHebrew(notice.caption));
    EXPECT_TRUE(isHebrew(NoticeText(notice)));
}

// ---- The notice's text ---------------------------------------------------------------------

TEST(EntryNotice, LineFeedsBecomeWindowsLineBreaks) {
    // Each text and what the notice turns it into.
    const struct {
        std::wstring in, out;
    } cases[] = {{L"a\nb", L"a\r\nb"}, {L"\n\n", L"\r\n\r\n"}, {L"a\r\nb", L"a\r\nb"}, {L"plain", L"plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(CEntryNoticeDlg::WithWindowsLineBreaks(c.in), c.out) << Utf8(c.in);
}

} // namespace
