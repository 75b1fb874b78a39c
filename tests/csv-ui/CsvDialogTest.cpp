// The CSV settings dialog, run modally from the program's own templates over phonebooks that the
// real engine writes in the test, driven as a person would (keys, typing, Tab, clicks), with the
// import and export it runs on real files. Notices and message boxes are real; the UI driver
// answers them on the test's own thread.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "exchange/csv/ByteSink.h"
#include "exchange/csv/ByteSource.h"
#include "exchange/csv/CsvProbe.h"
#include "ui/csv/CImportExportDlg.h"
#include "ui/csv/CsvImportRun.h"
#include "ui/csv/VCardImportRun.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/DialogInput.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"

namespace {
using testing_support::Click;
using testing_support::Enabled;
using testing_support::Focused;
using testing_support::Key;
using testing_support::TextOf;
using testing_support::Type;
using testing_support::Visible;

using store_test::TempFolder;
using store_test::Text;
using testing_support::SeenDialog;
using testing_support::TestDialog;
using testing_support::UiDriver;
using Field = CImportExportDlg::Field;
using FieldItem = CImportExportDlg::FieldItem;

constexpr int kList = 1045;
constexpr int kReaderList = 1262;

struct Entry {
    std::wstring name, fax, organization = L"", phone = L"", email = L"", mailbox = L"";
    bool operator==(const Entry&) const = default;
};
using Entries = std::vector<Entry>;

// What an export of `entries` imports back as: the same, but for the dashes of fax numbers, which
// the import takes off quoted or not.
Entries WithoutFaxDashes(Entries entries) {
    for (Entry& e : entries)
        std::erase(e.fax, L'-');
    return entries;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << Utf8(e.name) << " | " << Utf8(e.fax) << " | " << Utf8(e.organization) << " | "
        << Utf8(e.phone) << " | " << Utf8(e.email) << " | " << Utf8(e.mailbox) << "}";
}

// A UTF-16 little-endian file's bytes, byte-order mark first.
std::string Utf16LittleEndian(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(store_test::WriteBytes(path, bytes));
}

// ---- What a person does in the dialog ----------------------------------------------------

// Types the path and moves on to the delimiters, as a person does: the dialog looks at the file
// once the path edit is left, not at every key.
void TypePath(HWND dialog, const std::wstring& path) {
    Type(dialog, IDC_CSV_PATH, path);
    SetFocus(GetDlgItem(dialog, IDC_CSV_FIELD_DELIMITER));
}

int SelectedField(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_CSV_FIELDS, LB_GETCURSEL, 0, 0));
}
// A click on the item's text (right of its check box) selects it.
void SelectField(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, IDC_CSV_FIELDS);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 60, (item.top + item.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}
// Space on the selected item toggles its check mark.
void ToggleSelectedField(HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_CSV_FIELDS));
    Key(dialog, VK_SPACE);
}
int ChosenItem(HWND dialog, int listId) {
    return static_cast<int>(SendDlgItemMessageW(dialog, listId, CB_GETCURSEL, 0, 0));
}
// Picks the item of a closed delimiter list with the arrow keys, as a person would.
void ChooseDelimiter(HWND dialog, int listId, int item) {
    SetFocus(GetDlgItem(dialog, listId));
    while (ChosenItem(dialog, listId) < item)
        Key(dialog, VK_DOWN);
    while (ChosenItem(dialog, listId) > item)
        Key(dialog, VK_UP);
}

// ---- File layers that fail on cue ------------------------------------------------------------

// Takes `goodWrites` writes, fails every later one, and fails the close when asked to (a full
// disk often shows only when the last buffer is flushed).
class FailingSink : public csv::ByteSink {
public:
    FailingSink(int goodWrites, bool failClose) : goodWrites_(goodWrites), failClose_(failClose) {}
    bool Write(const void* data, size_t size) override {
        if (goodWrites_-- <= 0)
            return false;
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    bool Close() override { return !failClose_; }
    std::string bytes;

private:
    int goodWrites_;
    bool failClose_;
};

// Gives its bytes a few at a time, then fails the read instead of reaching the end.
class FailingSource : public csv::ByteSource {
public:
    explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    csv::ReadResult Read(void* buffer, size_t size, size_t* got) override {
        *got = 0;
        if (at_ >= bytes_.size())
            return csv::ReadResult::Error;
        *got = std::min({size, bytes_.size() - at_, size_t{8}});
        std::copy_n(bytes_.data() + at_, *got, static_cast<char*>(buffer));
        at_ += *got;
        return csv::ReadResult::Ok;
    }

private:
    std::string bytes_;
    size_t at_ = 0;
};

// The dialog with the test's file layer where the test gives one.
class DialogWithFiles : public CImportExportDlg {
public:
    using CImportExportDlg::CImportExportDlg;
    std::function<std::unique_ptr<csv::ByteSink>()> sink;
    std::function<std::unique_ptr<csv::ByteSource>()> source;
    std::unique_ptr<csv::ByteSource> OpenFileToRead(const std::wstring& filePath) override {
        return source ? source() : CImportExportDlg::OpenFileToRead(filePath);
    }
    std::unique_ptr<csv::ByteSink> CreateFileToWrite(const std::wstring& filePath) override {
        return sink ? sink() : CImportExportDlg::CreateFileToWrite(filePath);
    }
};

// ---- Fixture ---------------------------------------------------------------------------------

class CsvDialogTest : public ::testing::Test {
protected:
    CsvDialogTest()
        : host({{L"SysListView32", kList, LVS_REPORT | LVS_SHOWSELALWAYS, 5, 5, 200, 90, L""},
                {L"SysListView32", kReaderList, LVS_REPORT | LVS_SHOWSELALWAYS, 5, 100, 200, 90, L""}},
               260, 200) {
        store_test::UseEnglishTexts();
        Application::Current().instance = GetModuleHandleW(nullptr);
        list.Attach(host.Window());
        readerList.Attach(host.Window());
        model = std::make_unique<CPhonebook>(host.Window());
        model->BindEntryList(&list);
    }

    void TearDown() override {
        for (const auto& seen : driver.Seen())
            if (seen.unexpected)
                ADD_FAILURE() << "a dialog no step expected came up: " << Utf8(seen.caption) << ": "
                              << Utf8(seen.Message());
        EXPECT_EQ(driver.PendingSteps(), 0u) << "a dialog the test expected never came up";
    }

    // A phonebook holding the entries (and groups), opened by the model and listed.
    std::wstring MakeBook(const Entries& entries, bool oldFormat = false,
                          const std::vector<std::wstring>& groups = {}) {
        const std::wstring path =
            books.File(L"book" + std::to_wstring(++bookCount) + (oldFormat ? L".pb" : L".qpb"));
        if (oldFormat)
            EXPECT_TRUE(store_test::CreateOldFormatFile(path));
        else
            EXPECT_TRUE(model->store.Create(path));
        model->ClosePhonebook();
        model->store.isNewFormat = 1;
        EXPECT_TRUE(model->store.Open(path, 0, false));
        for (const auto& e : entries)
            EXPECT_EQ(
                model->AddNewEntry(e.name, e.fax, e.organization, e.phone, e.email, e.mailbox, false, false),
                PB_OK)
                << Utf8(e.name);
        for (const auto& g : groups)
            EXPECT_EQ(model->AddNewEntry(g, L"", L"", L"", L"", L"", false, false), PB_OK);
        model->Refresh(true);
        return path;
    }

    // Everything the open phonebook holds now, as the model lists it afresh (groups by name only).
    Entries Stored() {
        model->Refresh(true);
        Entries found;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (!model->IsEntryRow(row)) {
                found.push_back({list.GetItemText(row, 0, 260), L""});
                continue;
            }
            std::wstring mailbox = model->GetRowMailbox(row);
            mailbox.erase(0, mailbox.find_first_not_of(L' ')); // the old format pads it
            found.push_back({model->GetRowName(row), model->GetRowFaxNumber(row),
                             model->GetRowOrganization(row), model->GetRowPhoneNumber(row),
                             model->GetRowEmailAddress(row), mailbox});
        }
        return found;
    }

    bool NewFormat() const { return model->store.isNewFormat != 0; }

    // Runs the dialog with the script acting in it; what the script leaves open is cancelled, so
    // that a failed expectation never leaves the test waiting on a dialog.
    INT_PTR Run(CImportExportDlg& dialog, const std::function<void(HWND)>& script, bool rightToLeft = false) {
        driver.ThenAct(script);
        return dialog.Run(rightToLeft);
    }

    // The dialog (notice or message box) that `action` brings up, answered with `button`.
    SeenDialog Answer(int button, const std::function<void()>& action) {
        return driver.Answer(button, action);
    }
    // OK pressed with nothing asked in between: the import or export runs and the dialog ends.
    void PressOk(HWND dialog) { Click(dialog, IDOK); }
    // OK that brings up the notice of the import's summary (or another notice), closed again.
    SeenDialog PressOkForNotice(HWND dialog) {
        return Answer(IDC_STORE_NOTICE_BUTTON, [dialog] { Click(dialog, IDOK); });
    }

    // Imports `file` with the settings the script makes, into the open phonebook; the dialog's
    // result.
    INT_PTR Import(const std::wstring& file, const std::function<void(HWND)>& settings = {},
                   SeenDialog* notice = nullptr, csv::ImportCounters* counters = nullptr) {
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), NewFormat());
        const INT_PTR result = Run(dialog, [&](HWND window) {
            if (settings)
                settings(window);
            TypePath(window, file);
            if (notice)
                *notice = PressOkForNotice(window);
            else
                PressOk(window);
        });
        if (counters)
            *counters = dialog.counters;
        return result;
    }

    INT_PTR Export(const std::wstring& file, const std::function<void(HWND)>& settings = {}) {
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeExport, model.get(), NewFormat());
        return Run(dialog, [&](HWND window) {
            if (settings)
                settings(window);
            TypePath(window, file);
            PressOk(window);
        });
    }

    TempFolder files;       // CSV files: the folder's Greek name must not matter
    TempFolder books{true}; // old-format paths pass through the ANSI code page: no Greek here
    int bookCount = 0;
    TestDialog host;
    ListViewUIControl list{kList};
    ListViewUIControl readerList{kReaderList};
    std::unique_ptr<CPhonebook> model;
    UiDriver driver; // made after the host, so the host is never taken for a dialog to answer
};

const Entry kAlice{L"Alice Archer", L"+1 555 0100",          L"Archer & Co",
                   L"555 0101",     L"alice@archer.example", L"7"};
const Entry kBob{L"Bob Baker", L"555 0200"};

// The labels of the field list's items, top to bottom.
std::vector<std::wstring> Labels(HWND dialog) {
    std::vector<std::wstring> labels;
    HWND list = GetDlgItem(dialog, IDC_CSV_FIELDS);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t label[64] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(label));
        labels.push_back(label);
    }
    return labels;
}

// ---- Opening ---------------------------------------------------------------------------------

TEST_F(CsvDialogTest, OpensWithTheDefaultsOfItsModeAndTheUtf8BoxOnlyForNewFormatPhonebooks) {
    const std::wstring name = Text(TextId::FieldLabelName), part1 = Text(TextId::FieldLabelNamePart1),
                       part2 = Text(TextId::FieldLabelNamePart2), fax = Text(TextId::FieldLabelFax),
                       organization = Text(TextId::FieldLabelOrganization),
                       phone = Text(TextId::FieldLabelPhone), email = Text(TextId::FieldLabelEmail),
                       mailbox = Text(TextId::FieldLabelMailbox);
    const struct {
        const char* what;
        int mode;
        bool oldFormat;
        unsigned caption;
        std::vector<std::wstring> labels;
        std::vector<FieldItem> fields;
    } cases[] = {
        {"import, new format",
         CImportExportDlg::kModeImport,
         false,
         TextId::CsvImportTitle,
         {name, part1, part2, fax, organization, phone, email, mailbox},
         {{Field::Name, true},
          {Field::NamePart1, false},
          {Field::NamePart2, false},
          {Field::FaxNumber, true},
          {Field::Organization, true},
          {Field::PhoneNumber, true},
          {Field::EmailAddress, true},
          {Field::Mailbox, true}}},
        {"export, old format",
         CImportExportDlg::kModeExport,
         true,
         TextId::CsvExportTitle,
         {name, fax, organization, phone, email, mailbox},
         {{Field::Name, true},
          {Field::FaxNumber, true},
          {Field::Organization, true},
          {Field::PhoneNumber, true},
          {Field::EmailAddress, true},
          {Field::Mailbox, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook({kAlice}, c.oldFormat);
        CImportExportDlg dialog(host.Window(), c.mode, model.get(), NewFormat());
        Run(dialog, [&](HWND window) {
            EXPECT_EQ(Labels(window), c.labels);
            EXPECT_EQ(dialog.FieldItems(), c.fields);
            EXPECT_EQ(ChosenItem(window, IDC_CSV_RECORD_DELIMITER), 1);
            EXPECT_EQ(ChosenItem(window, IDC_CSV_FIELD_DELIMITER), 0);
            EXPECT_FALSE(Visible(window, IDC_CSV_CUSTOM_RECORD_DELIMITER));
            EXPECT_FALSE(Visible(window, IDC_CSV_CUSTOM_FIELD_DELIMITER));
            // Nothing selected: neither move is possible.
            EXPECT_FALSE(Enabled(window, IDC_CSV_MOVE_UP));
            EXPECT_FALSE(Enabled(window, IDC_CSV_MOVE_DOWN));
            // An old-format phonebook's file is 8-bit, without a choice.
            EXPECT_EQ(Visible(window, IDC_CSV_UTF8), !c.oldFormat);
            EXPECT_EQ(Enabled(window, IDC_CSV_UTF8), !c.oldFormat);
            EXPECT_EQ(IsDlgButtonChecked(window, IDC_CSV_UTF8) == BST_CHECKED, !c.oldFormat);
            EXPECT_EQ(SendDlgItemMessageW(window, IDC_CSV_CUSTOM_FIELD_DELIMITER, EM_GETLIMITTEXT, 0, 0), 4);
        });
        EXPECT_EQ(driver.Seen().back().caption, Text(c.caption));
        EXPECT_EQ(dialog.recordDelimiter, L"\r\n");
        EXPECT_EQ(dialog.fieldDelimiter, L",");
        EXPECT_EQ(dialog.useUtf8, !c.oldFormat);
    }
}

// ---- Settings as a person makes them ------------------------------------------------------

TEST_F(CsvDialogTest, CustomDelimiterCountsWhenTheEditIsLeftAndAnEmptyEditReturnsToTheFirstChoice) {
    MakeBook({});
    const struct {
        const char* what;
        int listId, editId, customItem;
        std::wstring CImportExportDlg::*delimiter;
        std::wstring initial, firstChoice;
    } cases[] = {
        // The arrow keys pass over tab and form feed on their way, choosing each in turn.
        {"field delimiter", IDC_CSV_FIELD_DELIMITER, IDC_CSV_CUSTOM_FIELD_DELIMITER, 2,
         &CImportExportDlg::fieldDelimiter, L"\t", L","},
        {"record delimiter", IDC_CSV_RECORD_DELIMITER, IDC_CSV_CUSTOM_RECORD_DELIMITER, 3,
         &CImportExportDlg::recordDelimiter, L"\f", L"\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
        Run(dialog, [&](HWND window) {
            ChooseDelimiter(window, c.listId, c.customItem);
            // The edit shows the delimiter as it stands, selected, with the focus; nothing changed yet.
            EXPECT_TRUE(Visible(window, c.editId));
            EXPECT_EQ(Focused(), c.editId);
            EXPECT_EQ(TextOf(window, c.editId), c.initial);
            EXPECT_EQ(dialog.*c.delimiter, c.initial);

            SendDlgItemMessageW(window, c.editId, WM_CHAR, L';', 1); // typed over the selection
            Key(window, VK_TAB);
            EXPECT_NE(Focused(), c.editId);
            EXPECT_EQ(dialog.*c.delimiter, L";");
            EXPECT_EQ(ChosenItem(window, c.listId), c.customItem);

            Type(window, c.editId, L"\b");
            Key(window, VK_TAB);
            EXPECT_EQ(dialog.*c.delimiter, c.firstChoice);
            EXPECT_EQ(ChosenItem(window, c.listId), 0);
            EXPECT_FALSE(Visible(window, c.editId));
        });
    }
}

TEST_F(CsvDialogTest, SemicolonTypedAsTheFieldDelimiterImportsASemicolonFileEvenWhenEnterConfirms) {
    MakeBook({});
    const std::wstring file = files.File(L"semicolons.csv");
    // A comma in the first line: the file does not give its delimiter away, the user names it.
    WriteBytes(
        file,
        "Smith, John;555 0300\r\n"
        "Alice Archer;+1 555 0100;Archer & Co;555 0101;alice@archer.example;7\r\nBob Baker;555 0200\r\n");
    CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
    const INT_PTR result = Run(dialog, [&](HWND window) {
        TypePath(window, file);
        EXPECT_EQ(ChosenItem(window, IDC_CSV_FIELD_DELIMITER), 0);
        ChooseDelimiter(window, IDC_CSV_FIELD_DELIMITER, 2);
        SendDlgItemMessageW(window, IDC_CSV_CUSTOM_FIELD_DELIMITER, WM_CHAR, L';', 1);
        // Enter confirms while the edit still has the focus.
        Key(window, VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(), (Entries{kAlice, kBob, {L"Smith, John", L"555 0300"}}));
}

TEST_F(CsvDialogTest, MovedFieldsKeepTheirCheckMarksAndTheImportReadsValuesInTheirNewOrder) {
    MakeBook({});
    const std::wstring file = files.File(L"mailbox first.csv");
    // Mailbox first; name in two parts.
    WriteBytes(file, "7,Alice,Archer,+1 555 0100\r\n12,Bob,Baker,555 0200\r\n");
    CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
    const INT_PTR result = Run(dialog, [&](HWND window) {
        // The last item: down is not possible, up is.
        SelectField(window, 7);
        EXPECT_FALSE(Enabled(window, IDC_CSV_MOVE_DOWN));
        EXPECT_TRUE(Enabled(window, IDC_CSV_MOVE_UP));
        for (int step = 0; step < 7; ++step)
            Click(window, IDC_CSV_MOVE_UP);
        EXPECT_EQ(SelectedField(window), 0);
        EXPECT_FALSE(Enabled(window, IDC_CSV_MOVE_UP)) << "at the top";
        EXPECT_TRUE(Enabled(window, IDC_CSV_MOVE_DOWN));
        EXPECT_EQ(Focused(), IDC_CSV_FIELDS) << "the disabled button gave the focus to the list";
        // A further press of the disabled button's command changes nothing.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CSV_MOVE_UP, BN_CLICKED), 0);
        EXPECT_EQ(dialog.FieldItems().front(), (FieldItem{Field::Mailbox, true}));

        // Name off, both parts on (now items 1, 2, 3), and only the fax number after them.
        for (int item : {1, 2, 3}) {
            SelectField(window, item);
            ToggleSelectedField(window);
        }
        for (int item : {5, 6, 7}) {
            SelectField(window, item);
            ToggleSelectedField(window);
        }
        EXPECT_EQ(dialog.FieldItems(), (std::vector<FieldItem>{{Field::Mailbox, true},
                                                               {Field::Name, false},
                                                               {Field::NamePart1, true},
                                                               {Field::NamePart2, true},
                                                               {Field::FaxNumber, true},
                                                               {Field::Organization, false},
                                                               {Field::PhoneNumber, false},
                                                               {Field::EmailAddress, false}}));
        TypePath(window, file);
        PressOk(window);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(), (Entries{{L"Alice Archer", L"+1 555 0100", L"", L"", L"", L"7"},
                                 {L"Bob Baker", L"555 0200", L"", L"", L"", L"12"}}));
}

TEST_F(CsvDialogTest, OkRefusesWithANoticeWhatCannotRunAndTheDialogStaysOpen) {
    MakeBook({kAlice});
    const struct {
        const char* what;
        int mode;
        std::function<void(HWND)> settings; // before OK
        unsigned caption, message;
        int focused, selected; // the control with the focus; the field item selected (-1: any)
    } cases[] = {
        {"export without a path", CImportExportDlg::kModeExport, [](HWND) {}, TextId::CsvExportTitle,
         TextId::CsvPathMissingMessage, IDC_CSV_PATH, -1},
        {"import without a path", CImportExportDlg::kModeImport, [](HWND) {}, TextId::CsvImportTitle,
         TextId::CsvPathMissingMessage, IDC_CSV_PATH, -1},
        {"import without a name field", CImportExportDlg::kModeImport,
         [](HWND w) {
             TypePath(w, L"C:\\any.csv");
             SelectField(w, 0);
             ToggleSelectedField(w);
         },
         TextId::CsvImportTitle, TextId::CsvNoNameFieldMessage, IDC_CSV_FIELDS, 1},
        {"import without the fax number", CImportExportDlg::kModeImport,
         [](HWND w) {
             TypePath(w, L"C:\\any.csv");
             SelectField(w, 3);
             ToggleSelectedField(w);
             SelectField(w, 0);
         },
         TextId::CsvImportTitle, TextId::CsvNoFaxFieldMessage, IDC_CSV_FIELDS, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImportExportDlg dialog(host.Window(), c.mode, model.get(), true);
        SeenDialog notice;
        const INT_PTR result = Run(dialog, [&](HWND window) {
            c.settings(window);
            notice = PressOkForNotice(window);
            EXPECT_EQ(Focused(), c.focused);
            if (c.selected >= 0) {
                EXPECT_EQ(SelectedField(window), c.selected);
            }
        });
        EXPECT_EQ(result, IDCANCEL) << "still open after the notice";
        EXPECT_EQ(notice.caption, Text(c.caption));
        EXPECT_EQ(notice.Message(), Text(c.message));
        ASSERT_NE(notice.Control(IDC_STORE_NOTICE_BUTTON), nullptr);
        EXPECT_EQ(notice.Control(IDC_STORE_NOTICE_BUTTON)->text, Text(TextId::OkButton));
    }
    EXPECT_EQ(Stored(), (Entries{kAlice}));
}

// ---- Import --------------------------------------------------------------------------------

TEST_F(CsvDialogTest, ImportsWhatSpreadsheetsAndTextEditorsWrite) {
    const std::string header = "Name,Fax number,Organization,Phone number,E-mail address,Mailbox\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::function<void(HWND)> settings;
        Entries stored;
        csv::ImportCounters counters;
    } cases[] = {
        {"CSV UTF-8 with its byte-order mark and our heading row, matched by its headings",
         "\xEF\xBB\xBF" + header +
             "Zo\xC3\xAB \xC3\x84rger,+49 30 5550100,Stra\xC3\x9F"
             "e AG,,zoe@example.de,12\r\n" +
             "\"Smith, John\",555-0101,,,,\r\n",
         {},
         {{L"Smith, John", L"5550101"},
          {L"Zo\u00EB \u00C4rger", L"+49 30 5550100", L"Stra\u00DFe AG", L"", L"zoe@example.de", L"12"}},
         {2, 2, 0, 0, 0}},
        {"Unicode text: UTF-16 with tabs, read whatever the UTF-8 box says; its headings matched",
         Utf16LittleEndian(u"Name\tFax number\r\n\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF\t03 555 0200\r\n"
                           u"\u0395\u03BB\u03AD\u03BD\u03B7\t210 555 0300\r\n"),
         [](HWND w) {
             ChooseDelimiter(w, IDC_CSV_FIELD_DELIMITER, 1);
             Click(w, IDC_CSV_UTF8);
         },
         {{L"\u0395\u03BB\u03AD\u03BD\u03B7", L"210 555 0300"},
          {L"\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF", L"03 555 0200"}},
         {2, 2, 0, 0, 0}},
        {"8-bit text with line feeds only, a blank line and no final line break",
         "M\xFCller,089 555 0100,B\xE4"
         "ckerei\n\nZo\xEB,030 555 0200",
         [](HWND w) { Click(w, IDC_CSV_UTF8); },
         {{L"M\u00FCller", L"089 555 0100", L"B\u00E4ckerei"}, {L"Zo\u00EB", L"030 555 0200"}},
         {2, 2, 0, 0, 0}},
        {"a fax number with a letter, a mailbox with a letter and a duplicate are not added",
         "Alice Archer,+1 555 0100\r\nCarol,555 CALL\r\nDora,555 0300,,,,7a\r\nEd,555 0400\r\n",
         {},
         {kAlice, {L"Ed", L"555 0400"}},
         {4, 1, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook({kAlice});
        const std::wstring file = files.File(L"import.csv");
        WriteBytes(file, c.bytes);
        const bool everyRecordAdded = c.counters.added == c.counters.processed;
        SeenDialog notice;
        csv::ImportCounters counters;
        EXPECT_EQ(Import(file, c.settings, everyRecordAdded ? nullptr : &notice, &counters), IDOK);
        EXPECT_EQ(counters.processed, c.counters.processed);
        EXPECT_EQ(counters.added, c.counters.added);
        EXPECT_EQ(counters.rejected, c.counters.rejected);
        EXPECT_EQ(counters.duplicates, c.counters.duplicates);
        EXPECT_EQ(counters.overflow, c.counters.overflow);
        Entries expected = c.stored;
        if (std::find(expected.begin(), expected.end(), kAlice) == expected.end())
            expected.insert(expected.begin(), kAlice);
        Entries stored = Stored();
        std::sort(stored.begin(), stored.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        std::sort(expected.begin(), expected.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        EXPECT_EQ(stored, expected);
        if (!everyRecordAdded) {
            EXPECT_EQ(notice.caption, Text(TextId::CsvImportTitle));
            EXPECT_EQ(notice.Message(), CsvImportRun::SummaryText(counters));
        }
    }
}

TEST(CsvImportSummary, SaysHowManyRecordsWereNotAddedAndWhy) {
    store_test::UseEnglishTexts();
    const std::wstring refused =
        L" were refused: a name or fax number was missing, or a number held characters that are not allowed.";
    const struct {
        const char* what;
        csv::ImportCounters counters; // processed, added, rejected, duplicates, overflow
        std::wstring text;
    } cases[] = {
        {"every record added", {4, 4, 0, 0, 0}, L""},
        {"refused records",
         {5, 3, 2, 0, 0},
         L"2 of the 5 records in the file were not added to the phonebook.\n\n2 of these 2 records" +
             refused},
        {"refused records and duplicates",
         {6, 2, 1, 3, 0},
         L"4 of the 6 records in the file were not added to the phonebook.\n\n1 of these 4 records" +
             refused +
             L" The others are explained below.\n\n3 of the 4 records were not added because the phonebook "
             L"already holds an entry with the same name and fax number."},
        {"one record over the limit",
         {2, 1, 0, 0, 1},
         L"1 of the 2 records in the file were not added to the phonebook.\n\nThe phonebook is full: it "
         L"holds at "
         L"most 1000 entries and groups."},
        {"several records over the limit",
         {5, 2, 0, 0, 3},
         L"3 of the 5 records in the file were not added to the phonebook.\n\n3 records were not added "
         L"because a "
         L"phonebook holds at most 1000 entries and groups (0 places left)."},
        {"records the phonebook's file could not store",
         {.processed = 3, .added = 1, .failed = 2},
         L"2 of the 3 records in the file were not added to the phonebook.\n\n2 of the 2 records were not "
         L"added "
         L"because the phonebook could not store them: its file may be read-only, in use or out of reach, or "
         L"its "
         L"disk may be full."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvImportRun::SummaryText(c.counters), c.text) << c.what;
}

// What was stored otherwise than the file has it is named even when every record was added; it
// comes after the reasons for what was not added.
TEST(CsvImportSummary, NamesTheEntriesThatLostSomethingAndHowTheFileWasRead) {
    store_test::UseEnglishTexts();
    csv::ImportCounters counters{.processed = 6, .added = 5, .duplicates = 1};
    for (const char16_t* name : {u"Anna", u"Bob", u"Cleo", u"Dora"})
        counters.shortened.Add(1, name);
    counters.shortened.Add(0, u"Ed");
    counters.replaced.Add(2, u"\u0141\u00F3d\u017A");
    counters.readAsCodePage = 1252;
    EXPECT_EQ(
        CsvImportRun::SummaryText(counters),
        L"1 of the 6 records in the file were not added to the phonebook.\n\n1 of the 1 records were not "
        L"added because the phonebook already holds an entry with the same name and fax number.\n\n"
        L"4 values were too long for their fields and were shortened. Entries: \"Anna\", \"Bob\", \"Cleo\" "
        L"\u2026\n\n2 characters are not in code page 1252, which this phonebook uses, and were stored as "
        L"question marks. Entries: \"\u0141\u00F3d\u017A\"\n\nThe file was read as Windows text (code page "
        L"1252), not UTF-8.");
    EXPECT_EQ(CsvImportRun::SummaryText({.processed = 2, .added = 2, .readAsCodePage = 1252}),
              L"The file was read as Windows text (code page 1252), not UTF-8.");
}

TEST_F(CsvDialogTest, ImportIntoAPhonebookThatFillsUpCountsTheRecordsOverTheLimit) {
    MakeBook({});
    for (int i = 0; i < PhonebookDB::MaxRecords - 1; ++i)
        ASSERT_EQ(store_test::AddTestEntry(model->store, L"Entry " + std::to_wstring(i),
                                           std::to_wstring(100000 + i)),
                  PB_OK);
    const std::wstring file = files.File(L"three.csv");
    WriteBytes(file, "Last One,555 0001\r\nOver One,555 0002\r\nOver Two,555 0003\r\n");
    SeenDialog notice;
    csv::ImportCounters counters;
    EXPECT_EQ(Import(file, {}, &notice, &counters), IDOK);
    EXPECT_EQ(counters.added, 1);
    EXPECT_EQ(counters.overflow, 2);
    EXPECT_EQ(notice.Message(), CsvImportRun::SummaryText(counters));
    EXPECT_EQ(Stored().size(), static_cast<size_t>(PhonebookDB::MaxRecords));
}

// A spreadsheet's plain "CSV" imported with the dialog's defaults, values longer than their
// fields, and letters an old-format phonebook's page lacks: everything is added, and the summary
// says what arrived otherwise than the file has it.
TEST_F(CsvDialogTest, ImportSummaryNamesWhatArrivedOtherwiseThanTheFileHasIt) {
    ASSERT_EQ(GetACP(), 1252u) << "the expectations are written for the Western page of the test's Wine";
    const struct {
        const char* what;
        std::string bytes;
        bool oldFormat;
        Entries stored; // by name
        std::wstring message;
    } cases[] = {
        {"8-bit text with the UTF-8 box checked",
         "M\xFCller,0301234\r\nB\xE4"
         "ckerei Z\xFCrich,0305678\r\n",
         false,
         {{L"B\u00E4ckerei Z\u00FCrich", L"0305678"}, {L"M\u00FCller", L"0301234"}},
         L"The file was read as Windows text (code page 1252), not UTF-8."},
        {"a name longer than the 31 characters of its field",
         "Annabelle Archibald-Worthington III,555 0100\r\nBob,555 0200\r\n",
         false,
         {{L"Annabelle Archibald-Worthington", L"555 0100"}, {L"Bob", L"555 0200"}},
         L"1 values were too long for their fields and were shortened. Entries: \"Annabelle "
         L"Archibald-Worthington III\""},
        {"letters an old-format phonebook's page lacks",
         "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
         "d\xC5\xBA,555 0100\r\n",
         true,
         {{L"?\u00F3d?", L"555 0100"}},
         L"2 characters are not in code page 1252, which this phonebook uses, and were stored as question "
         L"marks. Entries: \"\u0141\u00F3d\u017A\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook({}, c.oldFormat);
        const std::wstring file = files.File(L"import.csv");
        WriteBytes(file, c.bytes);
        SeenDialog notice;
        csv::ImportCounters counters;
        EXPECT_EQ(Import(file, {}, &notice, &counters), IDOK);
        Entries stored = Stored();
        std::sort(stored.begin(), stored.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(counters.added, counters.processed);
        EXPECT_EQ(notice.caption, Text(TextId::CsvImportTitle));
        EXPECT_EQ(notice.Message(), c.message);
    }
}

// Records the phonebook's file refuses are counted on their own and said so. The real engine
// refuses every change to a phonebook opened read-only.
TEST_F(CsvDialogTest, ImportCountsTheRecordsThePhonebooksFileRefused) {
    const std::wstring book = MakeBook({kAlice});
    model->ClosePhonebook();
    model->store.isNewFormat = 1;
    ASSERT_TRUE(model->store.Open(book, 0, true));
    const std::wstring file = files.File(L"two.csv");
    WriteBytes(file, "Carol,555 0300\r\nDora,555 0400\r\n");
    SeenDialog notice;
    csv::ImportCounters counters;
    EXPECT_EQ(Import(file, {}, &notice, &counters), IDOK);
    EXPECT_EQ(counters.processed, 2);
    EXPECT_EQ(counters.failed, 2);
    EXPECT_EQ(
        notice.Message(),
        L"2 of the 2 records in the file were not added to the phonebook.\n\n2 of the 2 records were not "
        L"added because the phonebook could not store them: its file may be read-only, in use or out of "
        L"reach, or its disk may be full.");
    EXPECT_EQ(Stored(), (Entries{kAlice}));
}

// Rows of nothing but delimiters and blanks, as spreadsheets write empty rows, are passed over
// like blank lines: every data row is added and nothing is refused, so no summary comes up.
TEST_F(CsvDialogTest, RowsOfDelimitersAreBlankRows) {
    const struct {
        const char* what;
        std::string bytes;
    } files_[] = {
        {"commas",
         ",,,,,\r\nAlice Archer,+1 555 0100,Archer & Co,555 0101,alice@archer.example,7\r\n,,,,,\r\n"
         "\r\n , \t,\r\nBob Baker,555 0200\r\n,,,,,\r\n"},
        {"semicolons, which the file gives away",
         "Alice Archer;+1 555 0100;Archer & Co;555 0101;alice@archer.example;7\r\n ; ;\r\n;;;;;\r\n\r\n"
         "Bob Baker;555 0200\r\n ; ;"},
    };
    for (const auto& f : files_) {
        SCOPED_TRACE(f.what);
        MakeBook({});
        const std::wstring file = files.File(L"blank rows.csv");
        WriteBytes(file, f.bytes);
        csv::ImportCounters counters;
        EXPECT_EQ(Import(file, {}, nullptr, &counters), IDOK);
        EXPECT_EQ(counters.processed, 2);
        EXPECT_EQ(counters.rejected, 0);
        EXPECT_EQ(Stored(), (Entries{kAlice, kBob}));
    }
}

// Counts the bytes the dialog reads from a real file.
class CountingSource : public csv::ByteSource {
public:
    CountingSource(std::unique_ptr<csv::ByteSource> file, size_t& count) : file_(std::move(file)), count_(count) {}
    csv::ReadResult Read(void* buffer, size_t size, size_t* got) override {
        const csv::ReadResult result = file_->Read(buffer, size, got);
        if (result == csv::ReadResult::Ok)
            count_ += *got;
        return result;
    }

private:
    std::unique_ptr<csv::ByteSource> file_;
    size_t& count_;
};

// A file of megabytes without a line break (a broken export, a file chosen by mistake): choosing
// it reads no more than the start a look needs, and offers no headings; OK then reads it whole as
// one record and refuses it with the summary, instead of the dialog stalling at every key.
TEST_F(CsvDialogTest, AHugeFileWithoutLineBreaksIsLookedAtOnlyInPart) {
    MakeBook({});
    const std::wstring file = files.File(L"one long line.csv");
    WriteBytes(file, std::string(8u << 20, 'x'));
    size_t read = 0;
    DialogWithFiles dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
    dialog.source = [&] { return std::make_unique<CountingSource>(dialog.CImportExportDlg::OpenFileToRead(file), read); };
    SeenDialog notice;
    const INT_PTR result = Run(dialog, [&](HWND w) {
        Type(w, IDC_CSV_PATH, file);
        EXPECT_EQ(read, 0u) << "nothing is read while the path is typed";
        SetFocus(GetDlgItem(w, IDC_CSV_FIELD_DELIMITER));
        EXPECT_GT(read, 0u);
        EXPECT_LE(read, csv::CsvProbe::kLookBytes + 1);
        EXPECT_FALSE(Enabled(w, IDC_CSV_HEADINGS));
        read = 0;
        notice = PressOkForNotice(w);
        EXPECT_EQ(read, 8u << 20) << "the import reads the record whole";
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.counters.rejected, 1);
    EXPECT_FALSE(notice.Message().empty());
    EXPECT_TRUE(Stored().empty());
}

// A semicolon file with its heading row: the dialog shows the file's delimiter as soon as the
// file is chosen, and the headings box follows every delimiter the user chooses after that, so
// that OK reads the file exactly as the dialog shows it.
TEST_F(CsvDialogTest, SemicolonFileWithHeadingsShowsItsDelimiterBeforeOk) {
    MakeBook({});
    const std::wstring file = files.File(L"semicolon headings.csv");
    WriteBytes(
        file, "Name;Fax number;Organization\r\nM\xC3\xBCller;030 1234;ACME, Inc.\r\nBob Baker;555 0200;\r\n");
    struct State {
        int choice;
        bool customShown;
        std::wstring custom;
        bool headingsOffered, headingsChecked;
        bool operator==(const State&) const = default;
    };
    const auto state = [](HWND w) {
        return State{ChosenItem(w, IDC_CSV_FIELD_DELIMITER), Visible(w, IDC_CSV_CUSTOM_FIELD_DELIMITER),
                     TextOf(w, IDC_CSV_CUSTOM_FIELD_DELIMITER), Enabled(w, IDC_CSV_HEADINGS),
                     IsDlgButtonChecked(w, IDC_CSV_HEADINGS) == BST_CHECKED};
    };
    CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
    const INT_PTR result = Run(dialog, [&](HWND w) {
        TypePath(w, file);
        EXPECT_TRUE(state(w) == (State{2, true, L";", true, true}))
            << "the file's semicolon, in the custom edit";
        EXPECT_EQ(dialog.fieldDelimiter, L";");
        ChooseDelimiter(w, IDC_CSV_FIELD_DELIMITER, 0);
        EXPECT_TRUE(state(w) == (State{0, false, L";", false, false}))
            << "with commas the file has no headings";
        ChooseDelimiter(w, IDC_CSV_FIELD_DELIMITER, 2);
        Type(w, IDC_CSV_CUSTOM_FIELD_DELIMITER, L";");
        Key(w, VK_TAB);
        EXPECT_TRUE(state(w) == (State{2, true, L";", true, true})) << "semicolons again";
        PressOk(w);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(), (Entries{{L"Bob Baker", L"555 0200"}, {L"M\u00FCller", L"030 1234", L"ACME, Inc."}}));
}

// ---- Export --------------------------------------------------------------------------------

TEST_F(CsvDialogTest, ExportWritesTheEntriesTheListShowsWithoutGroupsUnderTheExtensionRule) {
    const Entry carol{L"Carol, the \"boss\"", L"555-0300", L"", L"", L"", L"12"};
    MakeBook({kAlice, kBob, carol}, false, {L"Colleagues"});
    // A search in effect: only what the list shows is written.
    model->SetFilterText(L"c");
    model->store.SetSearchPattern(L"c");
    model->Refresh(true);
    ASSERT_EQ(list.GetItemCount(), 3) << "Alice (of Archer & Co), Carol and the group; not Bob";

    const struct {
        const char* typed;
        const wchar_t* written;
    } names[] = {{"no extension", L"out"}, {"a final dot", L"dot."}, {"upper-case .TXT", L"upper.TXT"}};
    const std::wstring writtenAs[] = {L"out.csv", L"dot.csv", L"upper.TXT"};
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i].typed);
        EXPECT_EQ(Export(files.File(names[i].written)), IDOK);
        EXPECT_EQ(store_test::ReadBytes(files.File(writtenAs[i])),
                  "Alice Archer,+1 555 0100,Archer & Co,555 0101,alice@archer.example,7\r\n"
                  "\"Carol, the \"\"boss\"\"\",\"555-0300\",,,,12\r\n");
    }
    // No field checked: one record delimiter per entry.
    EXPECT_EQ(Export(files.File(L"empty.csv"),
                     [](HWND w) {
                         for (int item = 0; item < 6; ++item) {
                             SelectField(w, item);
                             ToggleSelectedField(w);
                         }
                     }),
              IDOK);
    EXPECT_EQ(store_test::ReadBytes(files.File(L"empty.csv")), "\r\n\r\n");
}

// Every delimiter choice and both encodings: what went out comes back, fax numbers without their
// dashes.
TEST_F(CsvDialogTest, ExportThenImportGivesBackTheSameEntries) {
    const Entries anyText{
        {L"Smith, John", L"+1 555 0100", L"Say \"hi\"", L" 555 0101 ", L"john@smith.example", L"7"},
        {L"\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF", L"03-555-0200",
         L"\u05D7\u05D1\u05E8\u05D4 \u05D1\u05E2\"\u05DE", L"", L"", L""},
        {L"\u0395\u03BB\u03AD\u03BD\u03B7", L"210 555 0300", L"Line one\r\nline two\nthree", L"", L"", L"12"},
        {L"\"Quoted\" name", L"555 0400", L"semi;colon\ttab", L"", L"a,b@example.com", L"999"},
    };
    const Entries latin{
        {L"Zo\u00EB \u00C5str\u00F6m", L"+46 8 555 0100", L"M\u00FCller, S\u00F6hne & Co", L"", L"", L"5"},
        {L"\"Quoted\" name", L"555-0400", L"Line one\r\nline two", L" padded ", L"", L""},
        {L"Fran\u00E7ois", L"555 0500", L"semi;colon\ttab", L"", L"fr@example.fr", L""},
    };
    const struct {
        const char* what;
        Entries entries;
        bool oldFormat;
        std::function<void(HWND)> settings;
    } cases[] = {
        {"UTF-8, the defaults", anyText, false, {}},
        {"UTF-8, record and field delimiter both a comma", anyText, false,
         [](HWND w) {
             ChooseDelimiter(w, IDC_CSV_RECORD_DELIMITER, 3);
             SendDlgItemMessageW(w, IDC_CSV_CUSTOM_RECORD_DELIMITER, WM_CHAR, L',', 1);
             Key(w, VK_TAB);
         }},
        {"UTF-8, tabs and carriage returns", anyText, false,
         [](HWND w) {
             ChooseDelimiter(w, IDC_CSV_RECORD_DELIMITER, 0);
             ChooseDelimiter(w, IDC_CSV_FIELD_DELIMITER, 1);
         }},
        {"8-bit from a new-format phonebook", latin, false, [](HWND w) { Click(w, IDC_CSV_UTF8); }},
        {"8-bit from an old-format phonebook", latin, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook(c.entries, c.oldFormat);
        const Entries original = Stored();
        ASSERT_EQ(original.size(), c.entries.size());
        const std::wstring file = files.File(L"round trip " + std::to_wstring(&c - cases) + L".csv");
        ASSERT_EQ(Export(file, c.settings), IDOK);

        // The import's checked fields come in the export's order as the dialog opens.
        MakeBook({}, c.oldFormat);
        EXPECT_EQ(Import(file, c.settings), IDOK);
        EXPECT_EQ(Stored(), WithoutFaxDashes(original));
    }
}

// An 8-bit export writes "?" for what the code page lacks and says so once the file is written,
// naming the entries; the rest of the file is as any export writes it. An export whose file
// failed says only that: nothing of the file's contents as if it had been written.
TEST_F(CsvDialogTest, EightBitExportNamesTheEntriesWhoseCharactersThePageLacks) {
    ASSERT_EQ(GetACP(), 1252u) << "the expectations are written for the Western page of the test's Wine";
    MakeBook({kBob, {L"\u0141\u00F3d\u017A", L"555 0100"}});
    const std::wstring file = files.File(L"eight bit.csv");
    // The failure first: the fake stands in for the file, which the second run then writes anew.
    const struct {
        const char* what;
        bool lastBlockFails;
        INT_PTR result;
        std::wstring message;
    } cases[] = {
        {"the last block fails at the close", true, IDCANCEL, Text(TextId::CsvWriteFailedMessage)},
        {"the file is written", false, IDOK,
         L"2 characters are not in code page 1252 and were written as question marks. "
         L"Entries: \"\u0141\u00F3d\u017A\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogWithFiles dialog(host.Window(), CImportExportDlg::kModeExport, model.get(), true);
        if (c.lastBlockFails)
            dialog.sink = [] { return std::make_unique<FailingSink>(0, false); };
        SeenDialog shown;
        EXPECT_EQ(Run(dialog,
                      [&](HWND w) {
                          Click(w, IDC_CSV_UTF8);
                          TypePath(w, file);
                          // The notice of the characters, or the box of the failure: one of them.
                          shown =
                              c.lastBlockFails ? Answer(IDOK, [w] { Click(w, IDOK); }) : PressOkForNotice(w);
                      }),
                  c.result);
        EXPECT_EQ(shown.caption, Text(TextId::CsvExportTitle));
        EXPECT_EQ(shown.Message(), c.message);
    }
    EXPECT_EQ(store_test::ReadBytes(file), "Bob Baker,555 0200,,,,\r\n?\xF3"
                                           "d?,555 0100,,,,\r\n");
}

TEST_F(CsvDialogTest, ExportAsksBeforeReplacingAFileAndRefusesAReadOnlyOne) {
    MakeBook({kBob});
    const std::wstring file = files.File(L"existing.csv");
    const std::string before = "kept as it was\r\n";
    const std::wstring about = Text(TextId::FileLabel) + L" " + file + L"\n";
    const struct {
        const char* what;
        bool readOnly;
        int answer; // the button pressed in the box
        std::wstring message;
        bool replaced;
    } cases[] = {
        {"the user keeps the file", false, IDNO, about + Text(TextId::FileExistsReplaceQuestion), false},
        {"the user replaces it", false, IDYES, about + Text(TextId::FileExistsReplaceQuestion), true},
        {"a read-only file", true, IDOK, about + Text(TextId::FileReadOnlyMessage), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteBytes(file, before);
        if (c.readOnly)
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeExport, model.get(), true);
        SeenDialog box;
        const INT_PTR result = Run(dialog, [&](HWND window) {
            TypePath(window, file);
            box = Answer(c.answer, [window] { Click(window, IDOK); });
        });
        EXPECT_EQ(result, c.replaced ? IDOK : IDCANCEL);
        EXPECT_EQ(box.caption, Text(TextId::CsvExportTitle));
        EXPECT_EQ(box.Message(), c.message);
        EXPECT_EQ(store_test::ReadBytes(file), c.replaced ? "Bob Baker,555 0200,,,,\r\n" : before);
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CsvDialogTest, FileFaultsAreToldToTheUserAndTheDialogStaysOpen) {
    MakeBook({kAlice, kBob});
    const struct {
        const char* what;
        int mode;
        std::wstring path;
        std::function<void(DialogWithFiles&)> files;
        unsigned caption;
        unsigned message;
        Entries stored;
    } cases[] = {
        {"export into a folder that does not exist",
         CImportExportDlg::kModeExport,
         files.File(L"no such folder\\out.csv"),
         {},
         TextId::CsvExportTitle,
         TextId::FileCannotBeOpenedMessage,
         {kAlice, kBob}},
        // A short file reaches the disk only as the last block, when the export closes it.
        {"export whose writes fail",
         CImportExportDlg::kModeExport,
         files.File(L"any.csv"),
         [](DialogWithFiles& d) { d.sink = [] { return std::make_unique<FailingSink>(0, false); }; },
         TextId::CsvExportTitle,
         TextId::CsvWriteFailedMessage,
         {kAlice, kBob}},
        {"export whose last flush fails",
         CImportExportDlg::kModeExport,
         files.File(L"any.csv"),
         [](DialogWithFiles& d) { d.sink = [] { return std::make_unique<FailingSink>(100, true); }; },
         TextId::CsvExportTitle,
         TextId::CsvWriteFailedMessage,
         {kAlice, kBob}},
        {"vCard export whose writes fail",
         CImportExportDlg::kModeExport,
         files.File(L"any.vcf"),
         [](DialogWithFiles& d) { d.sink = [] { return std::make_unique<FailingSink>(0, false); }; },
         TextId::VCardExportTitle,
         TextId::CsvWriteFailedMessage,
         {kAlice, kBob}},
        {"vCard export whose last flush fails",
         CImportExportDlg::kModeExport,
         files.File(L"any.vcf"),
         [](DialogWithFiles& d) { d.sink = [] { return std::make_unique<FailingSink>(100, true); }; },
         TextId::VCardExportTitle,
         TextId::CsvWriteFailedMessage,
         {kAlice, kBob}},
        {"import of a missing file",
         CImportExportDlg::kModeImport,
         files.File(L"missing.csv"),
         {},
         TextId::CsvImportTitle,
         TextId::FileCannotBeOpenedMessage,
         {kAlice, kBob}},
        // Last: what it adds stays.
        {"import whose read fails part-way: what came before stays",
         CImportExportDlg::kModeImport,
         files.File(L"any.csv"),
         [](DialogWithFiles& d) {
             d.source = [] {
                 return std::make_unique<FailingSource>("Carol,555 0300\r\nDora,555 0400\r\nEd,5");
             };
         },
         TextId::CsvImportTitle,
         TextId::CsvReadFailedMessage,
         {kAlice, kBob, {L"Carol", L"555 0300"}, {L"Dora", L"555 0400"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogWithFiles dialog(host.Window(), c.mode, model.get(), true);
        if (c.files)
            c.files(dialog);
        SeenDialog box;
        const INT_PTR result = Run(dialog, [&](HWND window) {
            TypePath(window, c.path);
            // One box: an import that adds every record it read shows no summary.
            box = Answer(IDOK, [window] { Click(window, IDOK); });
        });
        EXPECT_EQ(result, IDCANCEL) << "the dialog stays open for other settings";
        EXPECT_EQ(box.caption, Text(c.caption));
        EXPECT_EQ(box.Message(), Text(c.message));
        EXPECT_EQ(Stored(), c.stored);
    }
    EXPECT_FALSE(store_test::Exists(files.File(L"any.csv"))) << "the fakes stood in for the file";
    EXPECT_FALSE(store_test::Exists(files.File(L"any.vcf"))) << "the fakes stood in for the file";
}

// ---- Browse and help -----------------------------------------------------------------------

// Ids of the explorer file dialog's file-name box (a combo box or an edit, by version).
constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

TEST_F(CsvDialogTest, BrowsePutsTheChosenFileIntoThePathAndHelpOpensTheModesTopic) {
    MakeBook({kAlice});
    const std::wstring chosen = files.File(L"chosen.csv");
    WriteBytes(chosen, "");
    const struct {
        const char* what;
        int mode;
        unsigned title;
        const wchar_t* topic;
    } cases[] = {
        {"import", CImportExportDlg::kModeImport, TextId::CsvImportFileDialogTitle, L"db_import_book"},
        {"export", CImportExportDlg::kModeExport, TextId::CsvExportFileDialogTitle, L"db_export_book"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImportExportDlg dialog(host.Window(), c.mode, model.get(), true);
        std::vector<std::wstring> topics;
        dialog.showHelpTopic = [&topics](const std::wstring& topic) { topics.push_back(topic); };
        Run(dialog, [&](HWND window) {
            // Cancelled: the path stays as it was.
            TypePath(window, L"typed.csv");
            const SeenDialog cancelled = Answer(IDCANCEL, [window] { Click(window, IDC_CSV_BROWSE); });
            EXPECT_EQ(cancelled.caption, Text(c.title));
            EXPECT_EQ(TextOf(window, IDC_CSV_PATH), L"typed.csv");

            driver.Then([&chosen](HWND fileDialog) {
                for (int id : {kFileNameCombo, kFileNameEdit})
                    if (HWND box = GetDlgItem(fileDialog, id))
                        SetWindowTextW(box, chosen.c_str());
                UiDriver::Press(fileDialog, IDOK);
            });
            Click(window, IDC_CSV_BROWSE);
            EXPECT_EQ(TextOf(window, IDC_CSV_PATH), chosen);

            Click(window, IDC_CSV_HELP);
        });
        EXPECT_EQ(topics, std::vector<std::wstring>{c.topic});
    }
}

TEST_F(CsvDialogTest, RightToLeftDialogIsMirrored) {
    MakeBook({kAlice});
    CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeExport, model.get(), true);
    Run(
        dialog, [](HWND) {}, true);
    EXPECT_TRUE(driver.Seen().back().rightToLeftLayout);
}

// ---- Columns matched by headings ----------------------------------------------------------

// The headings box as the person sees it once a path is typed: offered (and on) for a file that
// begins with headings, off and unavailable for one that begins with data; while it is on, the
// field list, which it overrides, is unavailable.
TEST_F(CsvDialogTest, HeadingsBoxIsOfferedOnlyForAFileThatBeginsWithHeadings) {
    MakeBook({});
    const std::wstring withHeadings = files.File(L"headings.csv");
    WriteBytes(withHeadings, "First Name,Last Name,Business Fax\r\nAnna,Berg,0301234\r\n");
    const std::wstring otherHeadings = files.File(L"other headings.csv");
    WriteBytes(otherHeadings, "Display Name,Fax Number\r\nAnna Berg,0301234\r\n");
    const std::wstring withData = files.File(L"data.csv");
    WriteBytes(withData, "Anna Berg,0301234\r\n");
    struct State {
        bool offered, checked, listEnabled;
        bool operator==(const State&) const = default;
    };
    const auto state = [](HWND w) {
        return State{Enabled(w, IDC_CSV_HEADINGS), IsDlgButtonChecked(w, IDC_CSV_HEADINGS) == BST_CHECKED,
                     Enabled(w, IDC_CSV_FIELDS)};
    };
    const struct {
        const char* what;
        std::function<void(HWND)> act;
        State expected;
    } steps[] = {
        {"no path yet", [](HWND) {}, {false, false, true}},
        {"a file with headings", [&](HWND w) { TypePath(w, withHeadings); }, {true, true, false}},
        {"the person turns matching off", [](HWND w) { Click(w, IDC_CSV_HEADINGS); }, {true, false, true}},
        {"the same file typed again keeps the choice",
         [&](HWND w) { TypePath(w, withHeadings); },
         {true, false, true}},
        {"a file that begins with data", [&](HWND w) { TypePath(w, withData); }, {false, false, true}},
        {"back to the file with headings: the choice for it stands",
         [&](HWND w) { TypePath(w, withHeadings); },
         {true, false, true}},
        {"another file with headings: on again",
         [&](HWND w) { TypePath(w, otherHeadings); },
         {true, true, false}},
        {"a path that names no file",
         [&](HWND w) { TypePath(w, files.File(L"none.csv")); },
         {false, false, true}},
    };
    CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
    Run(dialog, [&](HWND w) {
        EXPECT_EQ(TextOf(w, IDC_CSV_HEADINGS), Text(TextId::CsvMatchHeadingsCheckBox));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.act(w);
            EXPECT_TRUE(state(w) == step.expected);
        }
    });
}

// Address-book exports imported by their headings: each field from its column, the rest ignored,
// and the summary says how many rows had no fax number. With the box off, or for a file that
// begins with data, the import reads the checked fields in order, as it always has.
TEST_F(CsvDialogTest, ImportMatchesColumnsByHeadingsAndCountsRowsWithoutFax) {
    const std::string addressBook =
        "\"First Name\",\"Last Name\",\"Company\",\"Business Fax\",\"Business Phone\",\"Home Fax\","
        "\"E-mail Address\",\"Notes\"\r\n"
        "\"Anna\",\"Berg\",\"ACME\",\"030-1234\",\"555\",\"999\",\"anna@example.org\",\"n\"\r\n"
        "\"Carl\",\"Dorn\",\"\",\"\",\"\",\"0815\",\"\",\"\"\r\n"
        "\"Eva\",\"Frei\",\"Shop\",\"\",\"123\",\"\",\"eva@example.org\",\"\"\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::function<void(HWND)> settings; // after the path is typed
        Entries stored;
        csv::ImportCounters counters;
    } cases[] = {
        {"matched by headings",
         addressBook,
         {},
         {{L"Anna Berg", L"0301234", L"ACME", L"555", L"anna@example.org", L""}, {L"Carl Dorn", L"0815"}},
         {3, 2, 1, 0, 0, 1}},
        {"matching turned off: the checked fields in order take a last name for the fax number",
         addressBook,
         [](HWND w) { Click(w, IDC_CSV_HEADINGS); },
         {},
         {4, 0, 4, 0, 0, 0}},
        {"a file that begins with data",
         "Anna Berg,0301234\r\nBob,\r\n",
         {},
         {{L"Anna Berg", L"0301234"}},
         {2, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook({});
        const std::wstring file = files.File(L"address book.csv");
        WriteBytes(file, c.bytes);
        SeenDialog notice;
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
        const bool everyRecordAdded = c.counters.added == c.counters.processed;
        EXPECT_EQ(Run(dialog,
                      [&](HWND w) {
                          TypePath(w, file);
                          if (c.settings)
                              c.settings(w);
                          if (everyRecordAdded)
                              PressOk(w);
                          else
                              notice = PressOkForNotice(w);
                      }),
                  IDOK);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(dialog.counters.processed, c.counters.processed);
        EXPECT_EQ(dialog.counters.rejected, c.counters.rejected);
        EXPECT_EQ(dialog.counters.noFaxNumber, c.counters.noFaxNumber);
        if (!everyRecordAdded) {
            EXPECT_EQ(notice.Message(), CsvImportRun::SummaryText(dialog.counters));
        }
    }
}

TEST_F(CsvDialogTest, ImportSummarySaysHowManyRowsHadNoFaxNumber) {
    csv::ImportCounters counters{5, 1, 4, 0, 0, 3};
    const std::wstring summary = CsvImportRun::SummaryText(counters);
    EXPECT_NE(summary.find(pb::FormatW(Text(TextId::CsvNoFaxNumberFormat), {3})), std::wstring::npos)
        << Utf8(summary);
    counters.noFaxNumber = 0;
    EXPECT_EQ(CsvImportRun::SummaryText(counters).find(L"fax number;"), std::wstring::npos);
}

// Our export with a heading row, in the texts of each language, imports back into an empty
// phonebook with matching on and gives the same entries (fax numbers without their dashes).
TEST_F(CsvDialogTest, ExportWithHeadingsImportsBackByItsHeadings) {
    const Entries entries{
        {L"Smith, John", L"+1 555-0100", L"Say \"hi\"", L" 555 0101 ", L"john@smith.example", L"7"},
        {L"\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF", L"03 555 0200", L"", L"", L"", L""},
    };
    const struct {
        const char* what;
        const wchar_t* language;
        std::string firstLine;
    } languages[] = {
        {"English", L"en-US", "Name,Fax number,Organization,Phone number,E-mail address,Mailbox\r\n"},
        {"Hebrew", L"he-IL", "\xD7\xA9\xD7\x9D,\xD7\x9E\xD7\xA1\xD7\xA4\xD7\xA8 \xD7\xA4\xD7\xA7\xD7\xA1,"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.what);
        ASSERT_TRUE(TextResourceLoader::Initialize(store_test::ExeFolder() + L"Quilo\\Language Data\\V5.0\\" +
                                                       l.language + L"\\qztxtOL.dll",
                                                   false));
        MakeBook(entries);
        const Entries original = Stored();
        const std::wstring file = files.File(std::wstring(l.language) + L".csv");
        CImportExportDlg exporter(host.Window(), CImportExportDlg::kModeExport, model.get(), true);
        EXPECT_EQ(Run(exporter,
                      [&](HWND w) {
                          EXPECT_TRUE(Enabled(w, IDC_CSV_HEADINGS));
                          EXPECT_EQ(IsDlgButtonChecked(w, IDC_CSV_HEADINGS), BST_UNCHECKED);
                          Click(w, IDC_CSV_HEADINGS);
                          TypePath(w, file);
                          PressOk(w);
                      }),
                  IDOK);
        EXPECT_EQ(store_test::ReadBytes(file).substr(0, l.firstLine.size()), l.firstLine);

        MakeBook({});
        CImportExportDlg importer(host.Window(), CImportExportDlg::kModeImport, model.get(), true);
        EXPECT_EQ(Run(importer,
                      [&](HWND w) {
                          TypePath(w, file);
                          EXPECT_EQ(IsDlgButtonChecked(w, IDC_CSV_HEADINGS), BST_CHECKED);
                          PressOk(w);
                      }),
                  IDOK);
        EXPECT_EQ(Stored(), WithoutFaxDashes(original));
    }
    store_test::UseEnglishTexts();
}

// ---- vCard ----------------------------------------------------------------------------------

// Members of the group listed as "[name]", by name, in the order the group holds them.
std::vector<std::wstring> Members(CPhonebook& model, const std::wstring& group) {
    const uint16_t id = store_test::IdOf(model.store, L"[" + group + L"]");
    return id == 0 ? std::vector<std::wstring>{L"(no group " + group + L")"} : store_test::MemberNames(model.store, id);
}

// A vCard file chosen for an import, by its name or by its first line: the CSV settings go grey,
// the title says vCard, and OK adds the contacts with their groups; the summary names what was
// left out and why.
TEST_F(CsvDialogTest, VCardImportAddsTheContactsWithTheirGroupsAndSaysWhatWasLeftOut) {
    const std::string cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alice Archer\r\nORG:Archer & Co;Sales\r\n"
        "TEL;TYPE=WORK,FAX:+1 555-0100\r\nTEL;TYPE=WORK,VOICE:555 0101\r\n"
        "EMAIL;TYPE=INTERNET:alice@archer.example\r\nCATEGORIES:Colleagues,Friends\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob Baker\r\nTEL;TYPE=CELL:555 0200\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carol Clay\r\nTEL;TYPE=FAX:call me\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dunn;Dora;;;\r\nTEL;TYPE=FAX:555 0400\r\nCATEGORIES:Friends\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut Short\r\nTEL;TYPE=FAX:555 0500\r\n";
    const struct {
        const char* what;
        std::wstring file;
    } files_[] = {{"by its name", files.File(L"contacts.vcf")}, {"by its first line", files.File(L"export.txt")}};
    for (const auto& f : files_) {
        SCOPED_TRACE(f.what);
        WriteBytes(f.file, cards);
        MakeBook({kBob});
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), NewFormat());
        SeenDialog notice;
        const INT_PTR result = Run(dialog, [&](HWND w) {
            TypePath(w, f.file);
            Key(w, VK_TAB); // the path edit left: the file is looked at
            wchar_t title[128] = {};
            GetWindowTextW(w, title, 128);
            EXPECT_EQ(std::wstring(title), Text(TextId::VCardImportTitle));
            for (int id : {IDC_CSV_FIELD_DELIMITER, IDC_CSV_RECORD_DELIMITER, IDC_CSV_FIELDS, IDC_CSV_HEADINGS,
                           IDC_CSV_UTF8})
                EXPECT_FALSE(Enabled(w, id)) << id;
            notice = PressOkForNotice(w);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.vcardCounts.added, 2);
        EXPECT_EQ(dialog.vcardCounts.read.noFaxNumber, 1);
        EXPECT_EQ(dialog.vcardCounts.read.badFaxNumber, 1);
        EXPECT_EQ(dialog.vcardCounts.read.unreadable, 1);
        EXPECT_EQ(notice.caption, Text(TextId::VCardImportTitle));
        EXPECT_EQ(notice.Message(), VCardImportRun::SummaryText(dialog.vcardCounts));
        EXPECT_NE(notice.Message().find(pb::FormatW(Text(TextId::VCardImportSummaryFormat), {2, 4})),
                  std::wstring::npos)
            << "2 of the 4 contacts with a name";
        // Sorted by name as the list sorts, groups without their brackets.
        EXPECT_EQ(Stored(), (Entries{{L"Alice Archer", L"+1 5550100", L"Archer & Co", L"555 0101",
                                      L"alice@archer.example", L""},
                                     kBob,
                                     {L"[Colleagues]", L""},
                                     {L"Dora Dunn", L"555 0400"},
                                     {L"[Friends]", L""}}));
        EXPECT_EQ(Members(*model, L"Colleagues"), (std::vector<std::wstring>{L"Alice Archer"}));
        EXPECT_EQ(Members(*model, L"Friends"), (std::vector<std::wstring>{L"Alice Archer", L"Dora Dunn"}));
    }
}

// What an export writes as vCard imports into an empty phonebook as the same entries, groups and
// members, in both formats; a group without members comes back as an empty group.
TEST_F(CsvDialogTest, VCardExportThenImportGivesBackTheSameEntriesAndGroups) {
    const Entries entries{
        kAlice,
        {L"Smith, John", L"+1 555 0100", L"Say \"hi\"; bye", L"555 0101", L"john@smith.example", L"12"},
        {L"\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF", L"03 555 0200", L"Line one\r\nline two", L"", L"", L""},
        {L"\U0001F600 Smiley \u00C5str\u00F6m", L"+46 8 555 0300", L"\u6771\u4EAC, K.K.", L"", L"", L"999"},
    };
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        // The old format's page has none of the Hebrew, Japanese or emoji characters.
        const Entries shown = oldFormat ? Entries{kAlice, entries[1]} : entries;
        MakeBook(shown, oldFormat, {L"Team", L"Nobody"});
        uint16_t team = 0;
        ASSERT_EQ(model->AddOrFindGroup(L"[Team]", team), PB_OK) << "found, brackets and all";
        for (const Entry& e : shown)
            ASSERT_EQ(model->store.EngineAddToGroup(team, store_test::IdOf(model->store, e.name)), PB_OK);
        const Entries original = Stored();

        const std::wstring file = files.File(oldFormat ? L"old" : L"new");
        EXPECT_EQ(Export(file + L".vcf"), IDOK);
        const std::string written = store_test::ReadBytes(file + L".vcf");
        EXPECT_EQ(written.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u) << written.substr(0, 60);

        MakeBook({}, oldFormat);
        EXPECT_EQ(Import(file + L".vcf"), IDOK);
        EXPECT_EQ(Stored(), original);
        std::vector<std::wstring> names;
        for (const Entry& e : shown)
            names.push_back(e.name);
        std::vector<std::wstring> members = Members(*model, L"Team");
        std::sort(members.begin(), members.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(members, names);
        EXPECT_TRUE(Members(*model, L"Nobody").empty());
    }
}

// An import that takes long goes on under a progress window (here at once); Cancel stops it, and
// what was added stays, is in the file, and is named in the summary.
TEST_F(CsvDialogTest, ALongImportCanBeCancelledAndKeepsWhatWasAdded) {
    struct WindowAtOnce {
        std::chrono::milliseconds csvBefore = CsvImportRun::progressAfter;
        std::chrono::milliseconds vcardBefore = VCardImportRun::progressAfter;
        WindowAtOnce() {
            CsvImportRun::progressAfter = std::chrono::milliseconds(0);
            VCardImportRun::progressAfter = std::chrono::milliseconds(0);
        }
        ~WindowAtOnce() {
            CsvImportRun::progressAfter = csvBefore;
            VCardImportRun::progressAfter = vcardBefore;
        }
    } windowAtOnce;
    // The window hears Cancel once its first tick (at most a quarter of a second of work) is
    // over: the files are long enough to outlast it many times, most of their records refused by
    // the full phonebook.
    const struct {
        int records;
        const wchar_t* file;
        std::string (*record)(int i);
        unsigned title, progressText, cancelledFormat;
    } cases[] = {
        {30000, L"many.vcf",
         [](int i) {
             return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Contact " + std::to_string(i) + "\r\nTEL;TYPE=FAX:555 " +
                    std::to_string(1000 + i) + "\r\nEND:VCARD\r\n";
         },
         TextId::VCardImportTitle, TextId::VCardProgressText, TextId::VCardCancelledFormat},
        {1000000, L"many.csv", [](int i) { return "Contact " + std::to_string(i) + ",555" + std::to_string(1000 + i) + "\r\n"; },
         TextId::CsvImportTitle, TextId::CsvProgressText, TextId::CsvCancelledFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.file));
        std::string bytes;
        for (int i = 0; i < c.records; ++i)
            bytes += c.record(i);
        const std::wstring file = files.File(c.file);
        WriteBytes(file, bytes);
        MakeBook({});
        const size_t seenBefore = driver.Seen().size();
        CImportExportDlg dialog(host.Window(), CImportExportDlg::kModeImport, model.get(), NewFormat());
        const INT_PTR result = Run(dialog, [&](HWND w) {
            TypePath(w, file);
            // The progress window first, cancelled as soon as it is up; then the summary.
            driver.ThenPress(IDCANCEL);
            driver.ThenPress(IDC_STORE_NOTICE_BUTTON);
            PressOk(w);
        });
        EXPECT_EQ(result, IDOK);
        const std::vector<SeenDialog>& seen = driver.Seen();
        ASSERT_EQ(seen.size() - seenBefore, 3u) << "the import dialog, the progress window, the summary";
        const SeenDialog& progress = seen[seenBefore + 1];
        const SeenDialog& notice = seen[seenBefore + 2];
        EXPECT_EQ(progress.caption, Text(c.title));
        EXPECT_NE(progress.Message().find(Text(c.progressText)), std::wstring::npos);
        const bool vcard = c.title == TextId::VCardImportTitle;
        EXPECT_TRUE(vcard ? dialog.vcardCounts.cancelled : dialog.counters.cancelled);
        const int added = vcard ? dialog.vcardCounts.added : dialog.counters.added;
        EXPECT_GT(added, 0);
        EXPECT_LT(added, c.records);
        EXPECT_EQ(static_cast<int>(Stored().size()), added);
        EXPECT_NE(notice.Message().find(pb::FormatW(Text(c.cancelledFormat), {added})), std::wstring::npos)
            << Utf8(notice.Message());
    }
}

} // namespace
