// Records and items, the shared pointer, search patterns as the engine reads them, and
// enumeration.
#include <gtest/gtest.h>

#include "platform/UtilitiesDllTlsData.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/UiDriver.h"

#include <cstring>

namespace {

using namespace store_test;
using testing_support::UiDriver;

TEST(SharedPtr, CountsCopiesAndReturnsItsBlockToThePool) {
    FixedBlockSizeMemoryPool& pool = pb::CurrentSharedPtrMemoryPool();
    const std::size_t before = pool.OutstandingBlocks();
    {
        SharedPtr<PhonebookItem> item(new PhonebookItem{});
        EXPECT_EQ(pool.OutstandingBlocks(), before + 1);
        // The payload pointer is the block's first member: the engine relies on it.
        EXPECT_EQ(*reinterpret_cast<void* const*>(item.Block()), item.Get());
        SharedPtr<PhonebookItem> copy = item;
        EXPECT_EQ(item.UseCount(), 2);
        copy.Reset();
        EXPECT_EQ(item.UseCount(), 1);
        PhonebookItemList list;
        list.Append(item);
        EXPECT_EQ(item.UseCount(), 2);
        list.Clear();
        EXPECT_EQ(item.UseCount(), 1);
    }
    EXPECT_EQ(pool.OutstandingBlocks(), before);
}

class StoreRecords : public testing::Test {
protected:
    void SetUp() override {
        UseEnglishTexts();
        SetFakeEngineMode("");
    }
    TempFolder folder;
};

// What the engine walks: 8-byte pointers, each to a 16-byte block whose first member points
// at a piece, up to the block that points at nothing.
template <class Char> std::vector<std::basic_string<Char>> EnginePieces(const void* argument) {
    std::vector<std::basic_string<Char>> pieces;
    for (auto* element = static_cast<void* const*>(argument); *static_cast<void* const*>(*element); ++element)
        pieces.emplace_back(*static_cast<const Char* const*>(*element));
    return pieces;
}

TEST_F(StoreRecords, SearchPatternInBothFormatsAsTheEngineReadsIt) {
    TestStore db;
    const std::wstring longWord(40, L'Q');
    db.isNewFormat = 1;
    db.SetSearchPattern(L"  Anna   \u00c9MILE " + longWord);
    EXPECT_EQ(EnginePieces<char16_t>(db.WideSearchPattern().EngineArgument()),
              (std::vector<std::u16string>{u"anna*", u"\u00e9mile*", std::u16string(31, u'q')}));

    db.isNewFormat = 0;
    db.SetSearchPattern(L"Berg 0171");
    EXPECT_EQ(EnginePieces<char>(db.NarrowSearchPattern().EngineArgument()),
              (std::vector<std::string>{"berg*", "0171*"}));
    // The wide pattern is the wide format's own and stays as it was.
    EXPECT_EQ(db.WideSearchPattern().PieceCount(), 3u);

    // Each element is the SharedPtr of its piece: its block comes from the pool, holds a count
    // of 1 and owns the piece.
    const auto* elements = static_cast<const SharedPtrControlBlock* const*>(db.NarrowSearchPattern().EngineArgument());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(elements[i], db.NarrowSearchPattern().PiecePointer(i).Block());
        EXPECT_EQ(elements[i]->refCount, 1);
        EXPECT_EQ(elements[i]->ownsPayload, 1);
    }
    EXPECT_NE(elements[2], nullptr);
    EXPECT_EQ(elements[2]->payload, nullptr);

    db.SetSearchPattern(L"   ");
    EXPECT_TRUE(EnginePieces<char>(db.NarrowSearchPattern().EngineArgument()).empty());

    // A long piece is cut between characters: never half an emoji for the engine to match.
    db.isNewFormat = 1;
    db.SetSearchPattern(std::wstring(30, L'a') + L"\U0001F600b");
    EXPECT_EQ(EnginePieces<char16_t>(db.WideSearchPattern().EngineArgument()),
              (std::vector<std::u16string>{std::u16string(30, u'a')}));
}

TEST_F(StoreRecords, ItemsAndRecordsConvertBothWays) {
    const std::wstring file = folder.File(L"items.qpb");
    TestStore db;
    ASSERT_TRUE(db.Create(file));

    WPBE record{};
    db.InitRecord(record);
    db.ResetRecord(record);
    std::memcpy(record.name, u"Anna Berg", 20);
    std::memcpy(record.fax, u"+49 171 1", 20);
    std::memcpy(record.fields[PB_FIELD_MAILBOX], u"007", 8);
    std::memcpy(record.fields[PB_FIELD_EMAIL], u"a@b.de", 14);
    record.id = 0xFFFE; // read back as a signed 16-bit number
    PhonebookItemList list;
    db.AppendItem(list, record);
    record.kind = PB_KIND_GROUP;
    db.AppendItem(list, record);

    ASSERT_EQ(list.Size(), 2u);
    const PhonebookItem& entry = *list[0];
    EXPECT_EQ(entry.id, -2);
    EXPECT_STREQ(entry.name, L"Anna Berg");
    EXPECT_STREQ(entry.email, L"a@b.de");
    EXPECT_EQ(entry.mailbox, 7);
    EXPECT_EQ(entry.itemType, PB_ITEM_TYPE_ENTRY);
    const PhonebookItem& group = *list[1];
    EXPECT_STREQ(group.name, L"[Anna Berg]");
    EXPECT_STREQ(group.fax, L"");
    EXPECT_EQ(group.itemType, PB_ITEM_TYPE_GROUP);

    // Back into a record: the mailbox gets its leading zeros again, the group its kind.
    db.ResetRecord(record);
    db.ItemToRecord(record, entry);
    EXPECT_EQ(std::u16string(record.fields[PB_FIELD_MAILBOX]), u"007");
    EXPECT_EQ(record.id, 0xFFFE);
    EXPECT_EQ(record.kind, PB_KIND_ENTRY);
    db.ResetRecord(record);
    db.ItemToRecord(record, group);
    EXPECT_EQ(record.kind, PB_KIND_GROUP);
    EXPECT_EQ(std::u16string(record.name), u"[Anna Berg]");
    db.FreeRecord(record);

    // The 8-bit layout: an item without mailbox leaves the field empty whatever its e-mail.
    TempFolder latin(true);
    ASSERT_TRUE(CreateOldFormatFile(latin.File(L"items.pb")));
    TestStore old;
    ASSERT_TRUE(old.Open(latin.File(L"items.pb"), 0, false));
    PhonebookItem item = entry;
    item.mailbox = 0;
    wcscpy(item.name, L"Name that is much longer than thirty-one");
    PBE narrow{};
    old.InitRecord(narrow);
    old.ResetRecord(narrow);
    std::memset(narrow.fields[PB_FIELD_MAILBOX], '9', 3); // left over from an earlier use
    old.ItemToRecord(narrow, item);
    EXPECT_STREQ(narrow.fields[PB_FIELD_MAILBOX], "");
    EXPECT_STREQ(narrow.fields[PB_FIELD_EMAIL], "a@b.de");
    EXPECT_EQ(std::strlen(narrow.name), 31u);
    old.FreeRecord(narrow);
}

TEST_F(StoreRecords, RecordMadeWithNothingOpenHasNoFieldBuffers) {
    TestStore db;
    WPBE bare{};
    db.InitRecord(bare); // nothing open: no field buffers
    EXPECT_EQ(bare.fields, nullptr);
    ASSERT_TRUE(db.Create(folder.File(L"fields.qpb")));
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"1", false, 12), PB_OK);
    db.ResetRecord(bare);
    // The engine skips the fields it has no buffers for.
    ASSERT_EQ(db.GetEntry(bare, L"Anna", L"1", PB_ID_BY_NAME), PB_OK);
    PhonebookItemList list;
    db.AppendItem(list, bare);
    EXPECT_STREQ(list[0]->name, L"Anna");
    EXPECT_EQ(list[0]->mailbox, 0);
    db.FreeRecord(bare);
}

TEST_F(StoreRecords, EnumerateFiltersAndIncludesGroupsOnlyWhenAsked) {
    TestStore db;
    ASSERT_TRUE(db.Create(folder.File(L"list.qpb")));
    ASSERT_EQ(AddTestEntry(db, L"Anna Berg", L"+49 171 555"), PB_OK);
    ASSERT_EQ(AddTestEntry(db, L"Carl Dorn", L"+1 212 555", false, 0, L"carl@example.com"), PB_OK);
    std::wstring group = L"Berlin";
    ASSERT_TRUE(db.CreateGroup(group, nullptr, false));

    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, false);
    EXPECT_EQ(items.Size(), 2u);
    EXPECT_GE(items.Capacity(), 200u);
    db.Enumerate(items, true);
    ASSERT_EQ(items.Size(), 3u);
    EXPECT_STREQ(items[2]->name, L"[Berlin]");

    db.SetSearchPattern(L"  BER ");
    db.Enumerate(items, true);
    EXPECT_EQ(items.Size(), 2u); // Anna Berg and the group Berlin
    db.SetSearchPattern(L"c 212");
    db.Enumerate(items, true);
    ASSERT_EQ(items.Size(), 1u);
    EXPECT_STREQ(items[0]->email, L"carl@example.com");
}

TEST_F(StoreRecords, EnumerateWithNothingOpenGivesAnEmptyListQuietly) {
    UiDriver driver;
    TestStore db;
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    EXPECT_TRUE(items.Empty());
    EXPECT_TRUE(driver.Seen().empty());
}

TEST_F(StoreRecords, EnumerateStopsAfterTheItemAboveTheLimit) {
    const std::wstring file = folder.File(L"endless.qpb");
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetFakeEngineMode("endless");
    TestStore db(FakeEngineFolder());
    ASSERT_TRUE(db.Open(file, 0, false));
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    EXPECT_EQ(items.Size(), 1001u);
    SetFakeEngineMode("");
}

} // namespace
