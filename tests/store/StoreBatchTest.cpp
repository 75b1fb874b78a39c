// Bulk work through the store: one write of the file where the engine has batches, and the
// same records in the file where it has not (an engine built without the batch calls, as one
// written by others may be).
#include <gtest/gtest.h>

#include "lang/TextIds.h"
#include "platform/TextConversion.h"
#include "store/StoreBatch.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ToolRun.h"
#include "tests/support/UiDriver.h"

#include <algorithm>
#include <functional>

namespace {

using namespace store_test;
using testing_support::Tool;
using testing_support::UiDriver;

std::wstring EngineWithoutBatchesFolder() {
    return ExeFolder() + L"engine-without-batches\\";
}

// How many changes the file has seen: the generation of its newer header slot, read from the
// bytes (little-endian, at offset 8 of each 64-byte slot).
uint64_t Generation(const std::wstring& path) {
    const std::string bytes = ReadBytes(path);
    uint64_t newest = 0;
    for (size_t slot = 0; slot < 2 && bytes.size() >= 128; ++slot) {
        uint64_t generation = 0;
        for (int i = 7; i >= 0; --i)
            generation = generation << 8 | static_cast<uint8_t>(bytes[slot * 64 + 8 + i]);
        newest = std::max(newest, generation);
    }
    return newest;
}

// The records as pbtool, which reads the file without the DLL, lists them.
std::string Listing(const std::wstring& path) {
    const auto run = Tool({"list", pb::ToUtf8(path)});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
}

PhonebookItemList ItemsNamed(PhonebookDB& db, const std::vector<std::wstring>& names) {
    PhonebookItemList all, chosen;
    db.SetSearchPattern(L"");
    db.Enumerate(all, true);
    for (const auto& item : all)
        if (std::find(names.begin(), names.end(), item->name) != names.end())
            chosen.Append(item);
    return chosen;
}

// Six entries, a group holding three of them.
void FillBook(PhonebookDB& db) {
    for (const wchar_t* name : {L"Anna", L"Bert", L"Carl", L"Dora", L"Emil", L"Fritz"})
        ASSERT_EQ(AddTestEntry(db, name, L"100"), PB_OK);
    std::wstring team = L"Team";
    uint16_t teamId = 0;
    ASSERT_TRUE(db.CreateGroup(team, &teamId, false));
    for (const wchar_t* name : {L"Anna", L"Carl", L"Emil"})
        ASSERT_TRUE(db.AddToGroup(teamId, name, L"100"));
}

struct BulkCase {
    const char* name;
    // Runs on the open, filled phonebook `path` (the store holds it); the file to compare.
    std::function<std::wstring(TestStore& db, const std::wstring& path, UiDriver& driver)> run;
};

const BulkCase kBulkCases[] = {
    {"removing rows that are not next to each other, members of a group among them",
     [](TestStore& db, const std::wstring& path, UiDriver& driver) {
         driver.ThenPress(IDOK); // the question for several records
         PhonebookItemList items = ItemsNamed(db, {L"Anna", L"Carl", L"Fritz", L"[Team]"});
         RemovalResultList results(items.Size());
         db.RemoveItems(items, results);
         for (const RemovalResult& r : results)
             EXPECT_EQ(r.removed, 1);
         return path;
     }},
    {"adding many entries and filling a group, with a write in between",
     [](TestStore& db, const std::wstring& path, UiDriver&) {
         StoreBatch batch(db);
         std::wstring club = L"Club";
         uint16_t clubId = 0;
         EXPECT_TRUE(db.CreateGroup(club, &clubId, false));
         for (int i = 0; i < 300; ++i) {
             const std::wstring name = L"Person " + std::to_wstring(i);
             EXPECT_EQ(AddTestEntry(db, name, L"555" + std::to_wstring(i)), PB_OK);
             EXPECT_TRUE(db.AddToGroup(clubId, name, L"555" + std::to_wstring(i)));
             if (i == 150) {
                 EXPECT_EQ(batch.Checkpoint(), PB_OK);
             }
         }
         EXPECT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_DUPLICATE); // refused; the rest goes on
         EXPECT_EQ(batch.Commit(), PB_OK);
         return path;
     }},
    {"converting the phonebook's old-format twin",
     [](TestStore& db, const std::wstring& path, UiDriver&) {
         // The same records again in the old format, then converted beside it.
         const std::wstring old = path.substr(0, path.size() - 4) + L" old.pb";
         db.Close();
         EXPECT_TRUE(CreateOldFormatFile(old));
         {
             TestStore oldDb(ExeFolder());
             EXPECT_TRUE(oldDb.Open(old, 0, false));
             FillBook(oldDb);
         }
         db.path = old;
         EXPECT_TRUE(db.ConvertOldFormat());
         return PhonebookDB::NewFormatPath(old);
     }},
};

TEST(StoreBatches, BulkWorkWritesOnceAndLeavesWhatAnEngineWithoutBatchesLeaves) {
    UseEnglishTexts();
    for (const BulkCase& c : kBulkCases) {
        SCOPED_TRACE(c.name);
        std::string listings[2];
        uint64_t changes[2] = {};
        const std::wstring engines[2] = {ExeFolder(), EngineWithoutBatchesFolder()};
        for (int e = 0; e < 2; ++e) {
            TempFolder folder(true); // the old format's 8-bit table takes the folder's name too
            const std::wstring path = folder.File(L"book.qpb");
            UiDriver driver;
            TestStore db(engines[e]);
            ASSERT_TRUE(db.Create(path));
            FillBook(db);
            ASSERT_EQ(db.HasBatches(), e == 0);
            const uint64_t before = Generation(path);
            const std::wstring result = c.run(db, path, driver);
            EXPECT_FALSE(db.InBatch());
            db.Close();
            changes[e] = Generation(result) - (result == path ? before : 0);
            listings[e] = Listing(result);
            EXPECT_EQ(Tool({"check", pb::ToUtf8(result)}).code, 0);
        }
        EXPECT_EQ(listings[0], listings[1]);
        EXPECT_FALSE(listings[0].empty());
        // With batches: the removal and the conversion's records one write each (the conversion
        // also counts its create), the adds two (the write in between).
        EXPECT_LE(changes[0], 2u);
        EXPECT_GT(changes[1], 3u);
    }
}

TEST(StoreBatches, WhatIsLeftUncommittedNeverReachesTheFile) {
    UseEnglishTexts();
    TempFolder folder;
    const std::wstring path = folder.File(L"book.qpb");
    TestStore db;
    ASSERT_TRUE(db.Create(path));
    ASSERT_EQ(AddTestEntry(db, L"Anna", L"100"), PB_OK);
    const std::string before = ReadBytes(path);
    {
        StoreBatch batch(db);
        ASSERT_TRUE(batch.Batched());
        ASSERT_EQ(AddTestEntry(db, L"Bert", L"200"), PB_OK);
        // The store's own listing sees the change at once; the file does not.
        EXPECT_EQ(ListNames(db), (std::vector<std::wstring>{L"Anna", L"Bert"}));
        EXPECT_EQ(ReadBytes(path), before);
    } // an early return: abandoned
    EXPECT_EQ(ListNames(db), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(ReadBytes(path), before);
    // Closing with a batch open drops it too.
    ASSERT_TRUE(db.BeginBatch());
    ASSERT_EQ(AddTestEntry(db, L"Carl", L"300"), PB_OK);
    db.Close();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(db.InBatch());
}

// A write that fails (a stand-in engine whose every commit fails, as on a full disk): nothing
// counts as removed, so every row stays, and the user is told why in one warning.
TEST(StoreBatches, ARemovalWhoseWriteFailsRemovesNothingAndSaysWhy) {
    UseEnglishTexts();
    TempFolder folder;
    const std::wstring file = folder.File(L"fake.qpb");
    ASSERT_TRUE(WriteBytes(file, "x"));
    SetFakeEngineMode("writefails");
    TestStore db(FakeEngineFolder());
    ASSERT_TRUE(db.Open(file, 0, false));
    PhonebookItemList items;
    for (int id : {3, 7}) {
        auto* item = new PhonebookItem{};
        item->id = id;
        item->itemType = PB_ITEM_TYPE_ENTRY;
        wcscpy(item->name, id == 3 ? L"Anna" : L"Bert");
        items.Append(SharedPtr<PhonebookItem>(item));
    }
    RemovalResultList results(2);
    UiDriver driver;
    driver.ThenPress(IDOK); // the question
    driver.ThenPress(IDOK); // the warning
    db.RemoveItems(items, results);
    SetFakeEngineMode("");
    for (const RemovalResult& r : results)
        EXPECT_EQ(r.removed, 0);
    EXPECT_FALSE(db.InBatch());
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[1].caption, Text(TextId::DeleteItemsCaption));
    EXPECT_NE(driver.Seen()[1].Message().find(Text(TextId::StoreWriteFailedMessage)), std::wstring::npos)
        << pb::ToUtf8(driver.Seen()[1].Message());
}

} // namespace
