// The model on real list views in a real dialog, over the real engine.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/RecordAccess.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ListInput.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"

namespace {

using store_test::TempFolder;
using store_test::Text;
using testing_support::ClickRow;
using testing_support::Held;
using testing_support::TestDialog;
using testing_support::UiDriver;

constexpr int kMainList = 1045;
constexpr int kSecondList = 1262;

using Names = std::vector<std::wstring>;

struct Entry {
    std::wstring name, fax, organization, phone, email, mailbox;
};

class ModelTest : public ::testing::TestWithParam<bool> {
protected:
    ModelTest()
        // Owner-data lists, as the program's templates make them.
        : dialog({{L"SysListView32", kMainList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 5, 200, 120, L""},
                  {L"SysListView32", kSecondList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 130, 200, 60, L""}},
                 260, 200) {
        store_test::UseEnglishTexts();
        mainList.Attach(dialog.Window());
        secondList.Attach(dialog.Window());
        dialog.onNotify = [this](int id, NMHDR* header) {
            mainList.OnNotify(WM_NOTIFY, id, header);
            secondList.OnNotify(WM_NOTIFY, id, header);
            dialog.notifyAnswered = mainList.answered || secondList.answered;
        };
        model = std::make_unique<CPhonebook>(dialog.Window());
        model->BindEntryList(&mainList);
    }

    void TearDown() override {
        for (const auto& seen : guard.Seen())
            ADD_FAILURE() << "a dialog no step expected came up: " << seen.caption << ": " << seen.Message();
    }

    bool OldFormat() const { return GetParam(); }

    // A phonebook of the format under test holding the entries, opened read-write and listed.
    std::wstring MakeBook(const std::wstring& name, const std::vector<Entry>& entries,
                          const std::vector<std::wstring>& groups = {}) {
        const std::wstring path = folder.File(name + (OldFormat() ? L".pb" : L".qpb"));
        if (OldFormat())
            EXPECT_TRUE(store_test::CreateOldFormatFile(path));
        else
            EXPECT_TRUE(model->store.Create(path));
        Open(path);
        for (const auto& e : entries)
            EXPECT_EQ(model->AddNewEntry(e.name, e.fax, e.organization, e.phone, e.email, e.mailbox, false, false),
                      PB_OK);
        for (const auto& g : groups)
            EXPECT_EQ(model->AddNewEntry(g, L"", L"", L"", L"", L"", false, false), PB_OK);
        model->Refresh(true);
        return path;
    }

    void Open(const std::wstring& path, bool readOnly = false) {
        model->ClosePhonebook();
        model->store.isNewFormat = 1;
        ASSERT_TRUE(model->store.Open(path, 0, readOnly));
        ASSERT_EQ(model->store.isNewFormat == 0, OldFormat() && path.back() == L'b' && path[path.size() - 2] == L'p' &&
                                                     path[path.size() - 3] == L'.');
    }

    std::vector<std::wstring> Rows(const ListViewUIControl& list, int column = 0) const {
        std::vector<std::wstring> rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(list.GetItemText(row, column, 260));
        return rows;
    }

    int RowOf(const std::wstring& name) {
        for (int row = 0; row < mainList.GetItemCount(); ++row)
            if (mainList.GetItemText(row, 0, 260) == name)
                return row;
        return -1;
    }

    // Name and kind of the store's current record, in the layout of the open phonebook.
    std::wstring CurrentName() const {
        if (model->store.isNewFormat)
            return model->store.CurrentWideRecord() ? model_detail::NameOf(*model->store.CurrentWideRecord())
                                                    : L"<no current record>";
        return model->store.CurrentNarrowRecord() ? model_detail::NameOf(*model->store.CurrentNarrowRecord())
                                                  : L"<no current record>";
    }
    int CurrentKind() const {
        if (model->store.isNewFormat)
            return model->store.CurrentWideRecord() ? model->store.CurrentWideRecord()->kind : -1;
        return model->store.CurrentNarrowRecord() ? model->store.CurrentNarrowRecord()->kind : -1;
    }

    void SelectOnly(std::initializer_list<int> rows) {
        mainList.DeselectAll();
        for (int row : rows)
            mainList.SelectItem(row);
    }

    // Old-format paths pass through the ANSI code page: no Greek letters there.
    TempFolder folder{GetParam()};
    TestDialog dialog;
    ListViewUIControl mainList{kMainList};
    ListViewUIControl secondList{kSecondList};
    std::unique_ptr<CPhonebook> model;
    UiDriver guard; // made after the test's own dialog; cancels what no step foresaw
};

INSTANTIATE_TEST_SUITE_P(BothFormats, ModelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OldFormat" : "NewFormat"; });

TEST_P(ModelTest, RowsShowEntriesAndGroupsWithTheirTexts) {
    MakeBook(L"rows", {{L"Alice Archer", L"+1 555 0100", L"Archer & Co", L"555 0101", L"alice@archer.example", L"7"},
                       {L"[x]", L"555 0200", L"", L"", L"", L""},
                       {L"Letters Ltd", L"555-FAX-NOW", L"", L"", L"", L""}},
               {L"Sales"});
    // The fax number with letters is not listed; everything else is.
    EXPECT_EQ(Rows(mainList), (std::vector<std::wstring>{L"Alice Archer", L"[Sales]", L"[x]"}));
    ASSERT_EQ(model->store.isNewFormat == 0, OldFormat());

    const int group = RowOf(L"[Sales]");
    EXPECT_EQ(mainList.GetItemText(group, 1, 260), L"");
    EXPECT_EQ(model->GetRowName(group), L"Sales");
    EXPECT_FALSE(model->IsEntryRow(group));
    EXPECT_FALSE(model->IsEntryRow(RowOf(L"[x]"))); // looks like a group, counts as one

    const int alice = RowOf(L"Alice Archer");
    EXPECT_TRUE(model->IsEntryRow(alice));
    EXPECT_EQ(model->GetRowFaxNumber(alice), L"+1 555 0100");
    EXPECT_EQ(model->GetRowOrganization(alice), L"Archer & Co");
    EXPECT_EQ(model->GetRowPhoneNumber(alice), L"555 0101");
    EXPECT_EQ(model->GetRowEmailAddress(alice), L"alice@archer.example");
    // The old format keeps the mailbox right-aligned in three places.
    EXPECT_EQ(model->GetRowMailbox(alice), OldFormat() ? L"  7" : L"7");
    EXPECT_EQ(model->GetRowText(alice, 6), L"");
}

TEST_P(ModelTest, SortingIgnoresBracketsAndCaseAndAlternatesPerListAndColumn) {
    const Names ascending{L"alice", L"[bob]", L"Carol"};
    const Names descending{L"Carol", L"[bob]", L"alice"};
    MakeBook(L"sort", {{L"Carol", L"3", L"", L"", L"", L""}, {L"alice", L"1", L"", L"", L"", L""}}, {L"bob"});
    EXPECT_EQ(Rows(mainList), ascending); // sorted by the fill
    // Turned round behind the model's back, so that its first sort has something to do.
    mainList.SortItems(0, true);
    ASSERT_EQ(Rows(mainList), descending);

    model->SortByColumn(0); // the first sort of a column is ascending
    EXPECT_EQ(Rows(mainList), ascending);
    model->SortByColumn(0);
    EXPECT_EQ(Rows(mainList), descending);
    model->SortByColumn(1); // another column starts ascending again
    EXPECT_EQ(Rows(mainList, 1), (Names{L"", L"1", L"3"}));
    model->SortByColumn(0); // column 0 again: its own flag says ascending; the next one is descending
    EXPECT_EQ(Rows(mainList), ascending);

    // The second list has flags of its own: its first sort by column 0 is ascending, although the
    // main list's next sort by column 0 is descending.
    model->SetupColumns(&secondList);
    model->BindSecondList(&secondList);
    model->CopyAllRows(mainList, secondList);
    secondList.SortItems(0, true);
    ASSERT_EQ(Rows(secondList), descending);
    model->ActivateSecondList();
    model->SortByColumn(0);
    EXPECT_EQ(Rows(secondList), ascending);
    model->ActivateEntryList();
    model->SortByColumn(0); // the second list's sort left the main list's flag alone
    EXPECT_EQ(Rows(mainList), descending);
}

TEST_P(ModelTest, CopyAllRowsPutsTheRowsAboveTheTargetsOwn) {
    MakeBook(L"copy", {{L"A", L"1", L"", L"", L"", L""}, {L"B", L"2", L"", L"", L"", L""},
                       {L"C", L"3", L"", L"", L"", L""}});
    model->SetupColumns(&secondList);
    const int x = secondList.AddItem(99, false);
    secondList.SetItemText(x, 0, L"X", false);
    EXPECT_EQ(model->CopyAllRows(mainList, secondList), 3);
    EXPECT_EQ(Rows(secondList), (std::vector<std::wstring>{L"A", L"B", L"C", L"X"}));
    EXPECT_TRUE(model->ListContainsId(mainList.GetItemId(1), secondList));
    EXPECT_FALSE(model->ListContainsId(12345, secondList));
}

TEST_P(ModelTest, DeletingTheSelectionRemovesExactlyTheConfirmedRecords) {
    std::vector<Entry> entries;
    for (wchar_t c = L'a'; c <= L'h'; ++c)
        entries.push_back({std::wstring(1, c), std::wstring(3, c == L'a' ? L'1' : L'2') + std::to_wstring(c), L"", L"",
                           L"", L""});
    MakeBook(L"delete", entries);

    // Cancel removes nothing.
    {
        UiDriver driver;
        driver.ThenPress(IDCANCEL);
        SelectOnly({2, 5, 7});
        model->DeleteSelection();
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_NE(driver.Seen()[0].Message().find(L"3"), std::wstring::npos);
    }
    EXPECT_EQ(mainList.GetItemCount(), 8);

    {
        UiDriver driver;
        driver.ThenPress(IDOK);
        SelectOnly({2, 5, 7});
        model->DeleteSelection();
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    EXPECT_EQ(Rows(mainList), (std::vector<std::wstring>{L"a", L"b", L"d", L"e", L"g"}));
    model->Refresh(true);
    EXPECT_EQ(Rows(mainList), (std::vector<std::wstring>{L"a", L"b", L"d", L"e", L"g"}));
}

// Every row, or rows of a filtered list picked one by one or as a range: the list loses exactly
// the removed rows in one pass, nothing stays selected nor anchors a range (the next shift+click
// starts where it clicks), and the file holds what the list showed less those rows.
TEST_P(ModelTest, DeletingEveryRowOrAFilteredSelectionLeavesListFileAndSelectionAgreeing) {
    constexpr int kNoRange = -1;
    const struct {
        const char* what;
        std::wstring filter;
        std::initializer_list<int> select; // selected one by one, or the row clicked before rangeTo
        int rangeTo;                       // the row shift+clicked after a click on the one selected
        std::vector<std::wstring> listed, stored;
    } cases[] = {
        {"every row", L"", {0, 1, 2, 3, 4, 5}, kNoRange, {}, {}},
        {"the first and the last row of a filtered list (Bea, Bo, Bud)",
         L"b",
         {0, 2},
         kNoRange,
         {L"Bo Black"},
         {L"Al Green", L"Bo Black", L"Cy Gray", L"Ed Gold"}},
        {"a range of a filtered list, from Bud up to Bo",
         L"b",
         {2},
         1,
         {L"Bea Brown"},
         {L"Al Green", L"Bea Brown", L"Cy Gray", L"Ed Gold"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook(L"many", {{L"Al Green", L"1", L"", L"", L"", L""},
                           {L"Bea Brown", L"2", L"", L"", L"", L""},
                           {L"Bo Black", L"3", L"", L"", L"", L""},
                           {L"Bud Blue", L"4", L"", L"", L"", L""},
                           {L"Cy Gray", L"5", L"", L"", L"", L""},
                           {L"Ed Gold", L"6", L"", L"", L"", L""}});
        model->SetFilterText(c.filter);
        model->Refresh(true);
        if (c.rangeTo == kNoRange) {
            SelectOnly(c.select);
        } else {
            ASSERT_TRUE(ClickRow(mainList.ListWindow(), *c.select.begin()));
            ASSERT_TRUE(ClickRow(mainList.ListWindow(), c.rangeTo, Held::Shift));
        }
        UiDriver driver;
        driver.ThenPress(IDOK);
        model->DeleteSelection();
        EXPECT_EQ(driver.PendingSteps(), 0u) << "the confirmation came up";
        EXPECT_EQ(Rows(mainList), c.listed);
        EXPECT_EQ(mainList.GetSelectedCount(), 0);
        EXPECT_EQ(ListView_GetSelectionMark(mainList.ListWindow()), -1);
        model->SetFilterText(L"");
        model->Refresh(true);
        EXPECT_EQ(Rows(mainList), c.stored);
        model->ClosePhonebook();
        DeleteFileW(folder.File(OldFormat() ? L"many.pb" : L"many.qpb").c_str());
    }
}

TEST_P(ModelTest, AddingModifyingAndComparing) {
    MakeBook(L"edit", {{L"Anna", L"111", L"", L"", L"", L""}, {L"Bert", L"222", L"", L"", L"", L""}});

    EXPECT_EQ(model->AddNewEntry(L"   ", L"333", L"", L"", L"", L"", true, true), 1);
    EXPECT_EQ(model->AddNewEntry(L"Team", L"", L"", L"", L"", L"", true, true), PB_OK);
    EXPECT_GE(RowOf(L"[Team]"), 0) << "an entry without fax number is stored as a group";
    EXPECT_EQ(mainList.GetItemCount(), 3);

    SelectOnly({RowOf(L"Anna"), RowOf(L"Bert")});
    EXPECT_FALSE(model->ModifySelectedRow(L"Changed", L"999", L"", L"", L"", L""));

    // A duplicate name and fax number on modify: the warning, and the row stays.
    SelectOnly({RowOf(L"Anna")});
    {
        UiDriver driver;
        driver.ThenPress(IDOK);
        EXPECT_FALSE(model->ModifySelectedRow(L"Bert", L"222", L"", L"", L"", L""));
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].caption, Text(TextId::DuplicateEntryCaption));
        EXPECT_NE(driver.Seen()[0].Message().find(L"Bert"), std::wstring::npos);
    }
    EXPECT_GE(RowOf(L"Anna"), 0);

    SelectOnly({RowOf(L"Anna")});
    EXPECT_TRUE(model->ModifySelectedRow(L"Anna Berg", L"111", L"Berg AG", L"12", L"anna@berg.example", L"42"));
    const int anna = RowOf(L"Anna Berg");
    ASSERT_GE(anna, 0);
    EXPECT_TRUE(model->IsRowUnchanged(anna, L"Anna Berg", L"111", L"Berg AG", L"12", L"anna@berg.example", L"42"));
    EXPECT_FALSE(model->IsRowUnchanged(anna, L"anna berg", L"111", L"Berg AG", L"12", L"anna@berg.example", L"42"));
    EXPECT_FALSE(model->IsRowUnchanged(anna, L"Anna Berg", L"111", L"Berg AG", L"12", L"anna@berg.example", L"43"));
}

TEST_P(ModelTest, GroupRowLoadsIntoTheCurrentRecord) {
    MakeBook(L"groups",
             {{L"Anna", L"111", L"", L"", L"", L""},
              {L"Bert", L"222", L"", L"", L"", L""},
              {L"Cleo", L"333", L"", L"", L"", L""}},
             {L"Family", L"Work"});
    PhonebookDB& store = model->store;
    const uint16_t family = store_test::IdOf(store, L"[Family]");
    const uint16_t work = store_test::IdOf(store, L"[Work]");
    ASSERT_NE(family, 0);
    ASSERT_NE(work, 0);
    ASSERT_TRUE(store.AddToGroup(family, L"Anna", L"111"));
    ASSERT_TRUE(store.AddToGroup(family, L"Bert", L"222"));
    ASSERT_TRUE(store.AddToGroup(work, L"Cleo", L"333"));
    model->Refresh(true);
    // Another group in the current record first: loading must replace all of it.
    store.LoadCurrent(work);
    ASSERT_EQ(store.CurrentRecordId(), work);

    ASSERT_TRUE(model->LoadGroupOfRow(RowOf(L"[Family]")));
    EXPECT_EQ(store.CurrentRecordId(), family);
    EXPECT_EQ(CurrentName(), L"Family");
    EXPECT_EQ(CurrentKind(), PB_KIND_GROUP);
    std::vector<uint16_t> members = store.CurrentRecordMembers();
    std::sort(members.begin(), members.end());
    std::vector<uint16_t> expected{store_test::IdOf(store, L"Anna"), store_test::IdOf(store, L"Bert")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);

    // A row that is no group, or no row at all: false, and the group loaded before is gone.
    for (int row : {RowOf(L"Anna"), mainList.GetItemCount(), -1}) {
        ASSERT_TRUE(model->LoadGroupOfRow(RowOf(L"[Family]")));
        EXPECT_FALSE(model->LoadGroupOfRow(row)) << "row " << row;
        EXPECT_NE(store.CurrentRecordId(), family) << "row " << row;
        EXPECT_TRUE(store.CurrentRecordMembers().empty()) << "row " << row;
    }
}

TEST(ModelWithoutPhonebook, RefreshLeavesTheListAlone) {
    store_test::UseEnglishTexts();
    TestDialog dialog({{L"SysListView32", kMainList, LVS_REPORT, 5, 5, 200, 120, L""}});
    ListViewUIControl list(kMainList);
    list.Attach(dialog.Window());
    CPhonebook model(dialog.Window());
    model.BindEntryList(&list);
    const int row = list.AddItem(5, false);
    list.SetItemText(row, 0, L"kept", false);
    model.SetFilterText(L"anything");
    model.Refresh(true);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_FALSE(model.IsOpen());
    EXPECT_EQ(model.GetRowOrganization(0), L"");
}

// A row of a list that has no columns yet has no texts: the name and fax number that would find
// its record are the row's own, so asking the record for them must not ask the row again.
TEST(ModelWithoutPhonebook, ARowOfAListWithoutColumnsHasNoTexts) {
    store_test::UseEnglishTexts();
    store_test::TempFolder folder{false};
    TestDialog dialog({{L"SysListView32", kMainList, LVS_REPORT, 5, 5, 200, 120, L""}});
    ListViewUIControl list(kMainList);
    list.Attach(dialog.Window());
    CPhonebook model(dialog.Window());
    const std::wstring path = folder.File(L"columns.qpb");
    ASSERT_TRUE(model.store.Create(path));
    model.BindSecondList(&list); // a dialog's list before it has set up its columns
    model.ActivateSecondList();
    list.AddItem(1, false);
    ASSERT_EQ(list.GetColumnCount(), 0);
    for (int column = 0; column < CPhonebook::kColumns; ++column)
        EXPECT_EQ(model.GetRowText(0, column), L"") << "column " << column;
    EXPECT_EQ(model.GetRowName(0), L"");
}

TEST(ModelCopyToTarget, CopiesIntoTheTargetAndReopensTheSourceReadOnly) {
    store_test::UseEnglishTexts();
    TempFolder folder;
    TestDialog dialog({{L"SysListView32", kMainList, LVS_REPORT | LVS_SHOWSELALWAYS, 5, 5, 200, 120, L""}});
    ListViewUIControl list(kMainList);
    list.Attach(dialog.Window());
    CPhonebook model(dialog.Window());
    model.BindEntryList(&list);

    const std::wstring source = folder.File(L"source.qpb");
    const std::wstring target = folder.File(L"target.qpb");
    ASSERT_TRUE(model.store.Create(target));
    ASSERT_TRUE(model.store.Create(source));
    for (const wchar_t* name : {L"Anna", L"Bert", L"Cleo"})
        ASSERT_EQ(model.AddNewEntry(name, L"555", L"Org", L"", L"", L"", false, false), PB_OK);
    model.store.isNewFormat = 1;
    ASSERT_TRUE(model.store.Open(source, 0, true));
    model.Refresh(true);
    list.DeselectAll();
    list.SelectItem(0);
    list.SelectItem(2);

    model.CopySelectionToPhonebook(source, target);
    EXPECT_EQ(model.store.path, source);
    EXPECT_EQ(model.store.readOnly, 1);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(store_test::ListNames(model.store), (std::vector<std::wstring>{L"Anna", L"Bert", L"Cleo"}));

    model.store.isNewFormat = 1;
    ASSERT_TRUE(model.store.Open(target, 0, true));
    EXPECT_EQ(store_test::ListNames(model.store), (std::vector<std::wstring>{L"Anna", L"Cleo"}));

    // A target that cannot be opened: one message, not one per selected recipient.
    model.store.isNewFormat = 1;
    ASSERT_TRUE(model.store.Open(source, 0, true));
    model.Refresh(true);
    list.SelectItem(0);
    list.SelectItem(1);
    list.SelectItem(2);
    UiDriver driver;
    driver.ThenPress(IDOK);
    model.CopySelectionToPhonebook(source, folder.File(L"missing\\nowhere.qpb"));
    EXPECT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(model.store.path, source);
    EXPECT_EQ(model.store.readOnly, 1);
}

TEST(ModelConversion, ConvertAndOpenOpensTheNewFormatNamesake) {
    store_test::UseEnglishTexts();
    TempFolder folder(true);
    TestDialog dialog({{L"SysListView32", kMainList, LVS_REPORT, 5, 5, 200, 120, L""}});
    ListViewUIControl list(kMainList);
    list.Attach(dialog.Window());
    CPhonebook model(dialog.Window());
    model.BindEntryList(&list);

    const std::wstring old = folder.File(L"team.old.pb");
    ASSERT_TRUE(store_test::CreateOldFormatFile(old));
    model.store.isNewFormat = 1;
    ASSERT_TRUE(model.store.Open(old, 0, false));
    ASSERT_EQ(model.store.isNewFormat, 0);
    ASSERT_EQ(store_test::AddTestEntry(model.store, L"Anna", L"111"), PB_OK);
    model.ClosePhonebook();

    ASSERT_TRUE(model.ConvertAndOpen(old));
    EXPECT_EQ(model.store.path, folder.File(L"team.old.qpb"));
    EXPECT_EQ(model.store.isNewFormat, 1);
    EXPECT_EQ(model.store.readOnly, 0);
    model.Refresh(true);
    EXPECT_EQ(list.GetItemText(0, 0, 260), L"Anna");
}

} // namespace
