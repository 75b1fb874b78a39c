// Records that leave their phonebook: copied into the fax driver's target phonebook, or carried
// into a new-format phonebook by the conversion. What arrives must be the record as the file
// holds it (group names without brackets and whole, mailboxes as written), in either format.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/CPhonebook.h"
#include "model/RecordAccess.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"

namespace {

using store_test::TempFolder;
using testing_support::TestDialog;
using testing_support::UiDriver;

constexpr int kMainList = 1045;

// The mailbox field of the record with that listed name, as the file holds it.
std::wstring StoredMailbox(PhonebookDB& db, const std::wstring& name) {
    std::wstring text;
    const uint16_t id = store_test::IdOf(db, name);
    const auto read = [&](auto& record) {
        db.InitRecord(record);
        db.ResetRecord(record);
        if (id != 0 && db.GetEntry(record, L"", L"", id) == PB_OK)
            text = model_detail::FieldText(record, PB_FIELD_MAILBOX);
        db.FreeRecord(record);
    };
    if (db.isNewFormat) {
        WPBE record{};
        read(record);
    } else {
        PBE record{};
        read(record);
    }
    return text;
}

// Every record's name as the file holds it (a listed item cuts "[name]" at 31 characters),
// groups in brackets here, sorted.
std::vector<std::wstring> StoredNames(PhonebookDB& db) {
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    std::vector<std::wstring> names;
    for (const auto& item : items) {
        EXPECT_TRUE(db.LoadCurrent(static_cast<uint16_t>(item->id)));
        const std::wstring name = db.CurrentRecordName();
        names.push_back(item->itemType == PB_ITEM_TYPE_GROUP ? L"[" + name + L"]" : name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names of the members of the group whose whole name is `group`.
std::vector<std::wstring> StoredMembers(PhonebookDB& db, const std::wstring& group) {
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    for (const auto& item : items)
        if (item->itemType == PB_ITEM_TYPE_GROUP && db.LoadCurrent(static_cast<uint16_t>(item->id)) &&
            db.CurrentRecordName() == group)
            return store_test::MemberNames(db, static_cast<uint16_t>(item->id));
    return {L"(no group " + group + L")"};
}

// The mailbox number of the entry with that name, as a listing gives it.
int ListedMailbox(PhonebookDB& db, const std::wstring& name) {
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, false);
    for (const auto& item : items)
        if (item->name == name)
            return item->mailbox;
    return -1;
}

class RecordsAcrossBooks : public testing::Test {
protected:
    RecordsAcrossBooks()
        : dialog({{L"SysListView32", kMainList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 5, 200, 120, L""}}) {
        store_test::UseEnglishTexts();
        list.Attach(dialog.Window());
        dialog.onNotify = [this](int id, NMHDR* header) {
            list.OnNotify(WM_NOTIFY, id, header);
            dialog.notifyAnswered = list.answered;
        };
        model = std::make_unique<CPhonebook>(dialog.Window());
        model->BindEntryList(&list);
    }
    void TearDown() override {
        for (const auto& seen : guard.Seen())
            ADD_FAILURE() << "a dialog no step expected came up: " << seen.caption << ": " << seen.Message();
    }

    // An empty phonebook of either format, left open read-write in the model.
    void MakeBook(const std::wstring& path, bool oldFormat) {
        model->ClosePhonebook();
        if (oldFormat)
            ASSERT_TRUE(store_test::CreateOldFormatFile(path));
        else
            ASSERT_TRUE(model->store.Create(path));
        Open(path, false);
    }
    void Open(const std::wstring& path, bool readOnly) {
        model->ClosePhonebook();
        model->store.isNewFormat = 1;
        ASSERT_TRUE(model->store.Open(path, 0, readOnly));
    }
    // Adds as the entry editor does (texts through the model) and a group with members.
    void AddEntry(const std::wstring& name, const std::wstring& fax, const std::wstring& mailbox) {
        ASSERT_EQ(model->AddNewEntry(name, fax, L"", L"", L"", mailbox, false, false), PB_OK);
    }
    void AddGroup(const std::wstring& name, const std::vector<std::pair<std::wstring, std::wstring>>& members) {
        std::wstring groupName = name;
        uint16_t id = 0;
        ASSERT_TRUE(model->store.CreateGroup(groupName, &id, false));
        for (const auto& [member, fax] : members)
            ASSERT_TRUE(model->store.AddToGroup(id, member, fax));
    }
    // Copies the first two rows of `source`, opened read-only as the fax driver opens it, into
    // `target`; the one message box that must come up, answered.
    std::wstring CopyTwoRowsExpectingOneMessage(const std::wstring& source, const std::wstring& target) {
        Open(source, true);
        model->Refresh(true);
        list.SelectItem(0);
        list.SelectItem(1);
        UiDriver driver;
        driver.ThenPress(IDOK);
        model->CopySelectionToPhonebook(source, target);
        EXPECT_EQ(driver.Seen().size(), 1u);
        return driver.Seen().empty() ? std::wstring() : driver.Seen()[0].Message();
    }
    int RowOf(const std::wstring& text) const {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0, 260) == text)
                return row;
        return -1;
    }

    TempFolder folder{true}; // old-format paths go through the ANSI code page
    TestDialog dialog;
    ListViewUIControl list{kMainList};
    std::unique_ptr<CPhonebook> model;
    UiDriver guard;
};

// The fax driver's copy: a group row and an entry whose mailbox has one digit, between every
// pair of formats. The group arrives under its own name with its members, the mailbox as the
// target's format writes "7".
TEST_F(RecordsAcrossBooks, CopyToTargetAddsTheRecordNotWhatTheListShows) {
    struct Case {
        bool sourceOld, targetOld;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << (c.sourceOld ? "old" : "new") << ", target "
                                        << (c.targetOld ? "old" : "new"));
        const std::wstring tag = std::to_wstring(++n);
        const std::wstring source = folder.File(L"source" + tag + (c.sourceOld ? L".pb" : L".qpb"));
        const std::wstring target = folder.File(L"target" + tag + (c.targetOld ? L".pb" : L".qpb"));
        MakeBook(target, c.targetOld);
        MakeBook(source, c.sourceOld);
        AddEntry(L"Anna", L"100", L"7");
        AddEntry(L"Bert", L"200", L"42");
        AddEntry(L"Cleo", L"300", L"");
        AddGroup(L"Sales", {{L"Anna", L"100"}, {L"Bert", L"200"}});

        Open(source, true);
        model->Refresh(true);
        list.DeselectAll();
        list.SelectItem(RowOf(L"[Sales]"));
        list.SelectItem(RowOf(L"Anna"));
        model->CopySelectionToPhonebook(source, target);
        EXPECT_EQ(model->store.path, source);
        EXPECT_EQ(model->store.readOnly, 1);

        Open(target, true);
        // Bert comes along as a member of the group; Cleo was not chosen.
        EXPECT_EQ(StoredNames(model->store), (std::vector<std::wstring>{L"Anna", L"Bert", L"[Sales]"}));
        EXPECT_EQ(StoredMembers(model->store, L"Sales"), (std::vector<std::wstring>{L"Anna", L"Bert"}));
        EXPECT_EQ(ListedMailbox(model->store, L"Anna"), 7);
        EXPECT_EQ(ListedMailbox(model->store, L"Bert"), 42);
        // What the entry editor would have stored in the target's format.
        EXPECT_EQ(StoredMailbox(model->store, L"Anna"), c.targetOld ? L"  7" : L"7");
    }
}

// Mailboxes in every form the model writes into an old-format phonebook ("  7", " 42", "999",
// empty) keep their numbers through the conversion.
TEST_F(RecordsAcrossBooks, ConversionKeepsMailboxesAsTheModelWritesThem) {
    const std::wstring old = folder.File(L"boxes.pb");
    MakeBook(old, true);
    const struct {
        const wchar_t* name;
        const wchar_t* mailbox;
        const wchar_t* stored; // as the old file holds it
        int number;
    } cases[] = {
        {L"One", L"7", L"  7", 7}, {L"Two", L"42", L" 42", 42}, {L"Three", L"999", L"999", 999},
        {L"Padded", L"007", L"007", 7}, {L"None", L"", L"", 0},
    };
    for (const auto& c : cases) {
        AddEntry(c.name, std::to_wstring(wcslen(c.name)) + L"00", c.mailbox);
        EXPECT_EQ(StoredMailbox(model->store, c.name), c.stored) << c.name;
        EXPECT_EQ(ListedMailbox(model->store, c.name), c.number) << c.name;
    }
    model->ClosePhonebook();

    ASSERT_TRUE(model->ConvertAndOpen(old));
    ASSERT_EQ(model->store.isNewFormat, 1);
    for (const auto& c : cases)
        EXPECT_EQ(ListedMailbox(model->store, c.name), c.number) << c.name;
}

// Group names of 30 and 31 characters do not fit "[name]" in a listed item. Two of them differ
// only in their last character. Each is shown whole, can be deleted from the window, and
// survives the conversion under its own name.
TEST_F(RecordsAcrossBooks, LongGroupNamesAreShownDeletedAndConvertedWhole) {
    const std::wstring thirty = L"Regional Sales Team North West";        // 30 characters
    const std::wstring first = L"Regional Sales Team North East1";        // 31 characters
    const std::wstring second = L"Regional Sales Team North East2";       // differs in the last
    ASSERT_EQ(thirty.size(), 30u);
    ASSERT_EQ(first.size(), 31u);
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        const std::wstring path = folder.File(oldFormat ? L"long-old.pb" : L"long-new.qpb");
        MakeBook(path, oldFormat);
        AddEntry(L"Anna", L"100", L"");
        for (const std::wstring& name : {thirty, first, second})
            AddGroup(name, {{L"Anna", L"100"}});
        model->Refresh(true);
        for (const std::wstring& name : {thirty, first, second}) {
            const int row = RowOf(L"[" + name + L"]");
            ASSERT_GE(row, 0) << "no whole row for " << std::string(name.begin(), name.end());
            EXPECT_FALSE(model->IsEntryRow(row));
            EXPECT_EQ(model->GetRowName(row), name);
            EXPECT_TRUE(model->LoadGroupOfRow(row));
        }

        if (oldFormat) {
            const std::wstring converted = PhonebookDB::NewFormatPath(path);
            model->ClosePhonebook();
            ASSERT_TRUE(model->ConvertAndOpen(path));
            EXPECT_EQ(StoredNames(model->store), (std::vector<std::wstring>{L"Anna", L"[" + first + L"]",
                                                                            L"[" + second + L"]", L"[" + thirty + L"]"}));
            EXPECT_EQ(StoredMembers(model->store, first), std::vector<std::wstring>{L"Anna"});
            Open(path, false);
            model->Refresh(true);
        }

        // Deleting one of the two near-twins removes that one only.
        list.DeselectAll();
        list.SelectItem(RowOf(L"[" + first + L"]"));
        UiDriver driver;
        driver.ThenPress(IDOK);
        model->DeleteSelection();
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_NE(driver.Seen()[0].Message().find(first), std::wstring::npos); // the whole name is asked about
        EXPECT_EQ(RowOf(L"[" + first + L"]"), -1);
        EXPECT_EQ(StoredNames(model->store),
                  (std::vector<std::wstring>{L"Anna", L"[" + second + L"]", L"[" + thirty + L"]"}));
    }
}

// What the user typed arrives whole or the model says what it lost: "€" and "é" survive the old
// format's 8-bit page and the conversion; a cut never leaves half an emoji; a letter the page
// lacks is counted, not swapped for a look-alike.
TEST_F(RecordsAcrossBooks, TextsKeepTheirCharactersOrTheLossIsCounted) {
    const std::wstring cafe = L"Caf\u00E9 \u20ACuro";
    std::wstring emojiName(30, L'x');
    emojiName += L"\U0001F600"; // 32 units, one past a name's 31
    for (bool oldFormat : {false, true}) {
        SCOPED_TRACE(oldFormat ? "old format" : "new format");
        const std::wstring path = folder.File(oldFormat ? L"texts-old.pb" : L"texts-new.qpb");
        MakeBook(path, oldFormat);
        model->textLosses.Clear();
        AddEntry(cafe, L"100", L"");
        EXPECT_FALSE(model->textLosses.Any());
        AddEntry(emojiName, L"101", L"");
        // The new format cuts the emoji whole; the old one's page lacks it, and its one "?"
        // still fits the field.
        EXPECT_EQ(model->textLosses.shortened, oldFormat ? 0u : 1u);
        EXPECT_EQ(model->textLosses.replaced, oldFormat ? 1u : 0u);
        EXPECT_EQ(model->textLosses.firstName, emojiName);
        model->textLosses.Clear();
        AddEntry(L"\u0141\u00F3d\u017A", L"102", L"");
        EXPECT_EQ(model->textLosses.replaced, oldFormat && GetACP() == 1252 ? 2u : 0u);

        const std::wstring cut = oldFormat ? std::wstring(30, L'x') + L"?" : std::wstring(30, L'x');
        std::vector<std::wstring> expected{cafe, cut, oldFormat ? L"?\u00F3d?" : L"\u0141\u00F3d\u017A"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(StoredNames(model->store), expected);
        if (oldFormat) {
            model->ClosePhonebook();
            if (GetACP() == 1252) {
                FILE* file = _wfopen(path.c_str(), L"rb");
                ASSERT_NE(file, nullptr);
                std::string bytes;
                char buffer[4096];
                for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;)
                    bytes.append(buffer, got);
                fclose(file);
                EXPECT_NE(bytes.find("Caf\xE9 \x80uro"), std::string::npos) << "the page's own bytes";
            }
            ASSERT_TRUE(model->ConvertAndOpen(path));
            EXPECT_EQ(StoredNames(model->store), expected);
        }
    }
}

// A copy into an old-format target whose page lacks letters of the recipients says so once,
// however many recipients lost a letter.
TEST_F(RecordsAcrossBooks, CopyToAnOldTargetSaysOnceWhatThePageLacks) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "the letters are chosen for the Western page";
    const std::wstring source = folder.File(L"letters.qpb");
    const std::wstring target = folder.File(L"letters-target.pb");
    MakeBook(target, true);
    MakeBook(source, false);
    AddEntry(L"\u0141\u00F3d\u017A", L"100", L"");
    AddEntry(L"\u0160ime \u0158eh\u00E1\u010Dek", L"200", L""); // Š, é and á are in the page; Ř, č are not
    const std::wstring message = CopyTwoRowsExpectingOneMessage(source, target);
    EXPECT_NE(message.find(L"4 character"), std::wstring::npos) << std::string(message.begin(), message.end());
    Open(target, true);
    EXPECT_EQ(StoredNames(model->store), (std::vector<std::wstring>{L"?\u00F3d?", L"\u0160ime ?eh\u00E1?ek"}));
}

// The fax driver's target held open for writing by another window: the copy is refused, and the
// user hears it once, with the target's name, instead of the fax going out without recipients.
TEST_F(RecordsAcrossBooks, CopyIntoATargetAnotherWindowWritesSaysSoOnce) {
    const std::wstring source = folder.File(L"busy-source.qpb");
    const std::wstring target = folder.File(L"busy-target.qpb");
    MakeBook(target, false);
    AddEntry(L"Zoe", L"900", L"");
    MakeBook(source, false);
    AddEntry(L"Anna", L"100", L"");
    AddEntry(L"Bert", L"200", L"");
    model->ClosePhonebook();
    const std::string before = store_test::ReadBytes(target);

    store_test::TestStore other; // the other window
    ASSERT_TRUE(other.Open(target, 0, false));
    ASSERT_EQ(other.readOnly, 0);
    const std::wstring message = CopyTwoRowsExpectingOneMessage(source, target);
    EXPECT_NE(message.find(target), std::wstring::npos) << std::string(message.begin(), message.end());
    EXPECT_NE(message.find(L"Nothing was copied"), std::wstring::npos);
    EXPECT_EQ(model->store.path, source);
    other.Close();
    EXPECT_EQ(store_test::ReadBytes(target), before);
}

} // namespace
