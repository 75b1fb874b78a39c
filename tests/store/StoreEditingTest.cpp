// Editing through the store with the real engine, and what the user sees: duplicate and full
// warnings, removal questions, groups and their members.
#include <gtest/gtest.h>

#include "lang/TextIds.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/UiDriver.h"

#include <windows.h>

namespace {

using namespace store_test;
using testing_support::SeenDialog;
using testing_support::UiDriver;

// Takes the notice control's text when the dialog has that control, and the whole message
// otherwise, so one check serves both store notices and message boxes.
std::wstring NoticeText(const SeenDialog& seen) {
    const auto* text = seen.Control(IDC_STORE_NOTICE_TEXT);
    return text ? text->text : seen.Message();
}

// Both formats: a new-format file in a folder with Greek letters, an old-format one in a Latin
// folder (its path goes through the ANSI code page).
class StoreEditing : public testing::TestWithParam<bool> {
protected:
    // New-format runs create an empty .qpb in the Greek-named folder. Old-format runs create the
    // file first, then open it and assert that it opened as the old format.
    void SetUp() override {
        UseEnglishTexts();
        if (NewFormat()) {
            ASSERT_TRUE(db.Create(folder.File(L"edit.qpb")));
        } else {
            ASSERT_TRUE(CreateOldFormatFile(latin.File(L"edit.pb")));
            ASSERT_TRUE(db.Open(latin.File(L"edit.pb"), 0, false));
            ASSERT_EQ(db.isNewFormat, 0);
        }
    }
    bool NewFormat() const { return GetParam(); }

    // Lists the records that match filter; an empty filter lists every record.
    PhonebookItemList Items(const std::wstring& filter = L"") {
        PhonebookItemList items;
        db.SetSearchPattern(filter);
        db.Enumerate(items, true);
        return items;
    }

    // Creates a group without messages and returns its id, which is 0 if creation failed.
    // CreateGroup gets a copy because it may rewrite the name, as a generated name shows below.
    uint16_t MakeGroup(const std::wstring& name) {
        std::wstring n = name;
        uint16_t id = 0;
        EXPECT_TRUE(db.CreateGroup(n, &id, false));
        return id;
    }

    TempFolder folder;
    TempFolder latin{true};
    TestStore db;
};

// With messages on, the duplicate add shows one notice whose caption depends on the format. With
// messages off, the same code comes back and no dialog appears.
TEST_P(StoreEditing, DuplicateEntryIsWarnedAboutAndNotStored) {
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    UiDriver driver;
    driver.ThenPress(IDC_STORE_NOTICE_BUTTON);
    EXPECT_EQ(AddTestEntry(db, L"Anna", L"100", true), PB_DUPLICATE);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption,
              Text(NewFormat() ? TextId::DuplicateEntryCaption : TextId::DuplicateEntryCaptionOldFormat));
    EXPECT_EQ(NoticeText(driver.Seen()[0]),
              pb::FormatW(Text(TextId::DuplicateEntryMessage), {L"Anna", L"100"}));
    EXPECT_EQ(ListNames(db).size(), 1u);
    // Without messages the code alone tells.
    EXPECT_EQ(AddTestEntry(db, L"Anna", L"100", false), PB_DUPLICATE);
    EXPECT_EQ(driver.Seen().size(), 1u);
}

TEST_P(StoreEditing, DuplicateGroupIsWarnedAboutOnCreateAndRename) {
    MakeGroup(L"Friends");
    const uint16_t family = MakeGroup(L"Family");
    UiDriver driver;
    driver.ThenPress(IDC_STORE_NOTICE_BUTTON);
    driver.ThenPress(IDOK);
    std::wstring name = L"Friends";
    EXPECT_FALSE(db.CreateGroup(name, nullptr, true));
    // RenameGroup acts on the current record, so Family is loaded first. Its brackets are dropped,
    // so "[Friends]" clashes with the existing group.
    ASSERT_TRUE(db.LoadCurrent(family));
    EXPECT_FALSE(db.RenameGroup(L"[Friends]"));
    ASSERT_EQ(driver.Seen().size(), 2u);
    const std::wstring text = pb::FormatW(Text(TextId::DuplicateGroupMessage), {L"Friends"});
    EXPECT_EQ(driver.Seen()[0].caption, Text(TextId::DuplicateGroupCaption));
    EXPECT_EQ(NoticeText(driver.Seen()[0]), text);
    EXPECT_EQ(driver.Seen()[1].caption, Text(TextId::DuplicateGroupCaption)); // a message box
    EXPECT_NE(driver.Seen()[1].Message().find(text), std::wstring::npos);

    EXPECT_TRUE(db.RenameGroup(L"Kin"));
    // An empty name is accepted as a no-op, and the group keeps its id under the name Kin.
    EXPECT_TRUE(db.RenameGroup(L"")); // nothing to do
    EXPECT_EQ(IdOf(db, L"[Kin]"), family);
}

// Gives Bert's item Anna's name and fax and sends it through the format's own record type. Each
// record is initialised, reset, filled from the item, sent and freed, in that order.
TEST_P(StoreEditing, ModifyIntoAnExistingEntryShowsTheDuplicateBox) {
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    ASSERT_EQ(AddTestEntry(db, L"Bert", L"200"), PB_OK);
    UiDriver driver;
    driver.ThenPress(IDOK);
    const PhonebookItemList items = Items();
    PhonebookItem changed = *items[1];
    wcscpy(changed.name, L"Anna");
    wcscpy(changed.fax, L"100");
    int result = 0;
    if (NewFormat()) {
        WPBE r{};
        db.InitRecord(r);
        db.ResetRecord(r);
        db.ItemToRecord(r, changed);
        db.ModifyEntry(static_cast<uint16_t>(changed.id), r, result);
        db.FreeRecord(r);
    } else {
        PBE r{};
        db.InitRecord(r);
        db.ResetRecord(r);
        db.ItemToRecord(r, changed);
        db.ModifyEntry(static_cast<uint16_t>(changed.id), r, result);
        db.FreeRecord(r);
    }
    EXPECT_EQ(result, PB_DUPLICATE);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, Text(TextId::DuplicateEntryCaption));
    EXPECT_NE(
        driver.Seen()[0].Message().find(pb::FormatW(Text(TextId::DuplicateEntryMessage), {L"Anna", L"100"})),
        std::wstring::npos);
}

// The answers are OK for Anna, then Cancel and OK for the group. RemoveItems empties the list it
// is given even when the question is cancelled (see the next test), so the group is appended again
// before the second try.
TEST_P(StoreEditing, OneEntryAndOneGroupAreRemovedAfterTheirQuestion) {
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    MakeGroup(L"Friends");
    UiDriver driver;
    driver.ThenPress(IDOK);
    driver.ThenPress(IDCANCEL);
    driver.ThenPress(IDOK);

    PhonebookItemList one;
    one.Append(Items(L"anna")[0]);
    RemovalResultList results(1);
    db.RemoveItems(one, results);
    EXPECT_TRUE(one.Empty());
    EXPECT_EQ(results[0].removed, 1);

    PhonebookItemList group;
    group.Append(Items(L"friends")[0]);
    results.assign(1, RemovalResult{});
    db.RemoveItems(group, results); // cancelled
    EXPECT_EQ(results[0].removed, 0);
    EXPECT_EQ(ListNames(db), std::vector<std::wstring>{L"[Friends]"});
    group.Append(Items(L"friends")[0]);
    db.RemoveItems(group, results);
    EXPECT_EQ(results[0].removed, 1);
    EXPECT_TRUE(ListNames(db).empty());

    ASSERT_EQ(driver.Seen().size(), 3u);
    for (const SeenDialog& seen : driver.Seen())
        EXPECT_EQ(seen.caption, Text(TextId::DeleteItemCaption));
    EXPECT_NE(
        driver.Seen()[0].Message().find(pb::FormatW(Text(TextId::DeleteEntryQuestion), {L"Anna", L"100"})),
        std::wstring::npos);
    EXPECT_NE(driver.Seen()[1].Message().find(pb::FormatW(Text(TextId::DeleteGroupQuestion), {L"Friends"})),
              std::wstring::npos);
}

// Three items get one question that carries the count 3. Cancel keeps all three and marks none
// removed; OK removes them all.
TEST_P(StoreEditing, SeveralItemsAreAskedForOnceByCount) {
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    ASSERT_EQ(AddTestEntry(db, L"Bert", L"200"), PB_OK);
    MakeGroup(L"Friends");
    UiDriver driver;
    driver.ThenPress(IDCANCEL);
    driver.ThenPress(IDOK);

    PhonebookItemList items = Items();
    RemovalResultList results(3);
    db.RemoveItems(items, results);
    EXPECT_TRUE(items.Empty());
    EXPECT_EQ(ListNames(db).size(), 3u);
    for (const RemovalResult& r : results)
        EXPECT_EQ(r.removed, 0);

    items = Items();
    db.RemoveItems(items, results);
    EXPECT_TRUE(ListNames(db).empty());
    for (const RemovalResult& r : results)
        EXPECT_EQ(r.removed, 1);
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].caption, Text(TextId::DeleteItemsCaption));
    EXPECT_NE(driver.Seen()[0].Message().find(pb::FormatW(Text(TextId::DeleteItemsQuestion), {3})),
              std::wstring::npos);
}

// A bracketed name is stored as Team and listed as [Team]. Generated-name example: prefix+"5"
// already exists and the scripted numbers 5, 5, 9 are drawn in turn. Both 5s collide and 9 is
// free, so the group is [prefix9]. The variable comes back holding only the prefix, and every
// scripted number is used up.
TEST_P(StoreEditing, GroupNameLosesItsBracketsAndGeneratedNamesAvoidTakenOnes) {
    std::wstring name = L"[Team]";
    uint16_t id = 0;
    ASSERT_TRUE(db.CreateGroup(name, &id, true));
    EXPECT_NE(id, 0);
    EXPECT_EQ(IdOf(db, L"[Team]"), id);

    const std::wstring prefix = Text(TextId::NewGroup);
    MakeGroup(prefix + L"5");
    db.scriptedNumbers = {5, 5, 9};
    std::wstring generated;
    ASSERT_TRUE(db.CreateGroup(generated, &id, true));
    EXPECT_EQ(generated, prefix);
    EXPECT_TRUE(db.scriptedNumbers.empty());
    EXPECT_EQ(IdOf(db, L"[" + prefix + L"9]"), id);
    // The new group becomes the current record.
    EXPECT_EQ(db.CurrentRecordId(), id);
}

TEST_P(StoreEditing, MembersAreAddedByNameAndFaxAndListedWithoutGroupsOrMissingIds) {
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    ASSERT_EQ(AddTestEntry(db, L"Bert", L"200"), PB_OK);
    ASSERT_EQ(AddTestEntry(db, L"Carl", L"300"), PB_OK);
    const uint16_t other = MakeGroup(L"Other");
    const uint16_t group = MakeGroup(L"Pair");

    // An entry without fax number is refused before any lookup; an unknown one is not found.
    EXPECT_FALSE(db.AddToGroup(group, L"Anna", L""));
    EXPECT_FALSE(db.AddToGroup(group, L"Nobody", L"999"));
    EXPECT_TRUE(db.AddToGroup(group, L"Anna", L"100"));
    EXPECT_EQ(db.CurrentRecordMembers().size(), 1u); // the current record follows

    PhonebookItemList items = Items(L"bert");
    items.Append(Items(L"carl")[0]);
    EXPECT_TRUE(db.AddItemsToGroup(group, items));
    EXPECT_EQ(MemberNames(db, group), (std::vector<std::wstring>{L"Anna", L"Bert", L"Carl"}));

    // A group among the ids and an id that names nothing are passed over.
    ASSERT_TRUE(db.LoadCurrent(group));
    // Writes two extra ids straight into the loaded record's member array: one is a group and one
    // names nothing. ListMembers must still return only the three entries, in order.
    uint16_t* members = NewFormat() ? db.CurrentWideRecord()->members : db.CurrentNarrowRecord()->members;
    uint16_t& count =
        NewFormat() ? db.CurrentWideRecord()->memberCount : db.CurrentNarrowRecord()->memberCount;
    members[count++] = other;
    members[count++] = 999;
    PhonebookItemList listed;
    db.ListMembers(listed);
    ASSERT_EQ(listed.Size(), 3u);
    EXPECT_STREQ(listed[2]->name, L"Carl");

    // A list with an item that is not in the phonebook stops there.
    PhonebookItemList stranger = Items(L"anna");
    // A copy of Anna renamed Ghost matches no record in the book.
    PhonebookItem* ghost = new PhonebookItem(*stranger[0]);
    wcscpy(ghost->name, L"Ghost");
    stranger.Append(SharedPtr<PhonebookItem>(ghost));
    EXPECT_FALSE(db.AddItemsToGroup(other, stranger));
}

INSTANTIATE_TEST_SUITE_P(Formats, StoreEditing, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "New" : "Old"; });

// Against the fake engine, a missing fax or a missing name must be refused before any lookup, as
// the fake's exported counter shows.
TEST(StoreEditingFake, AddToGroupWithoutFaxNeverCallsTheEngine) {
    TempFolder folder;
    const std::wstring file = folder.File(L"fake.qpb");
    // An empty file is enough, because the fake's open only needs the file to exist. With the .qpb
    // name the wide table reports the new format in either fake build.
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetFakeEngineMode("");
    TestStore db(FakeEngineFolder());
    ASSERT_TRUE(db.Open(file, 0, false));
    auto lookups = FakeEngineFunction<long (*)()>("FakeEngineLookupCalls");
    ASSERT_NE(lookups, nullptr);
    const long before = lookups();
    EXPECT_FALSE(db.AddToGroup(1, L"Anna", L""));
    EXPECT_FALSE(db.AddToGroup(1, L"", L"100"));
    EXPECT_EQ(lookups(), before);
}

// In addfails mode every add returns an error. Generating a name must give up after at most three
// adds and reset the id from 7 to 0.
TEST(StoreEditingFake, GeneratedGroupNameGivesUpOnUnexpectedEngineAnswers) {
    TempFolder folder;
    const std::wstring file = folder.File(L"fake.qpb");
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetFakeEngineMode("addfails");
    TestStore db(FakeEngineFolder());
    ASSERT_TRUE(db.Open(file, 0, false));
    std::wstring name;
    uint16_t id = 7;
    EXPECT_FALSE(db.CreateGroup(name, &id, true));
    EXPECT_EQ(id, 0);
    auto adds = FakeEngineFunction<long (*)()>("FakeEngineAddCalls");
    ASSERT_NE(adds, nullptr);
    EXPECT_LE(adds(), 3);
    // The fake reads the mode at every call, so clearing it here restores normal answers for later
    // tests in the process.
    SetFakeEngineMode("");
}

class StoreFull : public testing::Test {
protected:
    // The full book of MaxRecords entries is built once for the whole suite, and each test reopens
    // the same file.
    static void SetUpTestSuite() {
        UseEnglishTexts();
        folder = new TempFolder;
        TestStore db;
        ASSERT_TRUE(db.Create(folder->File(L"full.qpb")));
        for (int i = 0; i < PhonebookDB::MaxRecords; ++i)
            ASSERT_EQ(AddTestEntry(db, L"Entry " + std::to_wstring(i), std::to_wstring(1000 + i)), PB_OK);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static TempFolder* folder;
};
TempFolder* StoreFull::folder = nullptr;

// On this full book, the refused add and CheckCapacity(999) each show the full notice naming 1000,
// two notices in all. CheckCapacity(1000) passes without any dialog.
TEST_F(StoreFull, ThousandRecordsRefuseTheNextWithTheFullWarning) {
    TestStore db;
    ASSERT_TRUE(db.Open(folder->File(L"full.qpb"), 0, false));
    UiDriver driver;
    driver.ThenPress(IDC_STORE_NOTICE_BUTTON);
    driver.ThenPress(IDC_STORE_NOTICE_BUTTON);
    EXPECT_EQ(AddTestEntry(db, L"One more", L"1", true), PB_FULL);
    EXPECT_FALSE(db.CheckCapacity(999, true));
    EXPECT_TRUE(db.CheckCapacity(1000, true));
    ASSERT_EQ(driver.Seen().size(), 2u);
    for (const SeenDialog& seen : driver.Seen()) {
        EXPECT_EQ(seen.caption, Text(TextId::PhonebookFullCaption));
        EXPECT_EQ(NoticeText(seen), pb::FormatW(Text(TextId::PhonebookFullMessage), {1000}));
    }
    // A generated group name cannot be found room for either.
    std::wstring name;
    // Creating a group is refused as well, and the book still holds exactly 1000 records
    // afterwards.
    EXPECT_FALSE(db.CreateGroup(name, nullptr, false));
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    EXPECT_EQ(items.Size(), 1000u);
}

} // namespace
