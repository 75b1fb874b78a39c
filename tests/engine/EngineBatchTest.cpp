// Batches: many changes through one handle, one durable change of the file. The handle that
// made them sees them at once; the file, and so every other handle, only after the commit.
#include "EngineTestSupport.h"
#include "text/CodePage.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

using namespace pbtest;

namespace {

constexpr uint64_t kKey = 7;
constexpr uint64_t kOtherKey = 8; // another open of the same file, as by another process

// One phonebook in memory and the engine that has it open, driven as the DLL drives it.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Format format;
        ASSERT_EQ(core.Open(io, kKey, format), PB_OK);
    }

    Record Entry(const char16_t* name, const char16_t* fax = u"1") {
        Record r;
        r.text[kName] = name;
        r.text[kFax] = fax;
        return r;
    }
    Record Group(const char16_t* name) {
        Record r;
        r.kind = PB_KIND_GROUP;
        r.text[kName] = name;
        return r;
    }
    uint16_t AddOk(const Record& r) {
        uint16_t id = 0;
        EXPECT_EQ(core.Add(io, kKey, r, id), PB_OK)
            << std::string(r.text[kName].begin(), r.text[kName].end());
        return id;
    }
    // Names in listing order, as a walk through `key` delivers them.
    std::u16string Walk(EngineCore& engine, FileIo& file, uint64_t key) {
        std::u16string names;
        PatternMatcher all({});
        uint32_t position = 0;
        bool atEnd = false, continuing = false;
        while (!atEnd && engine.FindNext(file, key, all, continuing, position, atEnd,
                                         [&](const Record& r, Format) { names += r.text[kName] + u";"; }))
            continuing = true;
        return names;
    }
    // What a fresh open of the file's bytes lists: the file's own state.
    std::u16string WalkOfTheFile() {
        MemoryFile other(bytes);
        text::Windows1252 otherCodec;
        EngineCore second(otherCodec);
        Format f;
        EXPECT_EQ(second.Open(other, kOtherKey, f), PB_OK);
        return Walk(second, other, kOtherKey);
    }
    SlotInfo Slot() {
        PhonebookImage image;
        EXPECT_EQ(PhonebookFormat::Parse(bytes->data(), bytes->size(), image, nullptr), PB_OK);
        return image.slot;
    }

    std::shared_ptr<MemoryFile::Bytes> bytes = NewBook(Format::New);
    MemoryFile io{bytes};
    text::Windows1252 codec;
    EngineCore core{codec};
};

TEST_F(BatchTest, ChangesAreSeenThroughTheHandleAtOnceAndInTheFileAfterOneCommit) {
    AddOk(Entry(u"Anna")); // id 1, committed before the batch
    const MemoryFile::Bytes before = *bytes;
    const uint64_t generation = Slot().generation;

    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t team = AddOk(Group(u"Team"));
    const uint16_t bob = AddOk(Entry(u"Bob", u"2"));
    const uint16_t carl = AddOk(Entry(u"Carl", u"3"));
    EXPECT_EQ(team, 2);
    EXPECT_EQ(bob, 3);
    EXPECT_EQ(carl, 4);
    ASSERT_EQ(core.AddToGroup(io, kKey, team, bob), PB_OK);
    ASSERT_EQ(core.AddToGroup(io, kKey, team, 1), PB_OK);

    // The handle sees the batch: by id, by name and fax, and in a walk (entries, then groups).
    Record r;
    Format f;
    ASSERT_EQ(core.GetById(io, kKey, carl, r, f), PB_OK);
    EXPECT_EQ(r.text[kName], u"Carl");
    ASSERT_EQ(core.GetByNameAndFax(io, kKey, u"Team", u"", r, f), PB_OK);
    EXPECT_EQ(r.members, (std::vector<uint16_t>{bob, 1}));
    EXPECT_EQ(Walk(core, io, kKey), u"Anna;Bob;Carl;Team;");
    // Nothing reached the file; another open of it sees the state before.
    EXPECT_TRUE(*bytes == before);
    EXPECT_EQ(WalkOfTheFile(), u"Anna;");

    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Slot().generation, generation + 1) << "the whole batch is one change";
    EXPECT_EQ(Slot().lastId, 4);
    EXPECT_EQ(WalkOfTheFile(), u"Anna;Bob;Carl;Team;");
    EXPECT_EQ(Dump(*bytes), "1 entry|Anna|1||||\n"
                            "2 group|Team||||| m3 m1\n"
                            "3 entry|Bob|2||||\n"
                            "4 entry|Carl|3||||\n");
    // The batch is over: the next change is committed on its own.
    AddOk(Entry(u"Dora"));
    EXPECT_EQ(Slot().generation, generation + 2);
}

TEST_F(BatchTest, AbandonPutsBackTheStateOfTheBeginning) {
    const uint16_t anna = AddOk(Entry(u"Anna"));
    const uint16_t team = AddOk(Group(u"Team"));
    ASSERT_EQ(core.AddToGroup(io, kKey, team, anna), PB_OK);
    const MemoryFile::Bytes before = *bytes;
    const std::u16string listed = Walk(core, io, kKey);

    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    AddOk(Entry(u"Bob"));
    Record renamed = Entry(u"Anna Maria");
    ASSERT_EQ(core.Modify(io, kKey, anna, renamed), PB_OK);
    ASSERT_EQ(core.Remove(io, kKey, team), PB_OK);
    ASSERT_EQ(core.AbandonBatch(kKey), PB_OK);

    EXPECT_EQ(Walk(core, io, kKey), listed);
    Record r;
    Format f;
    ASSERT_EQ(core.GetById(io, kKey, team, r, f), PB_OK);
    EXPECT_EQ(r.members, std::vector<uint16_t>{anna});
    EXPECT_TRUE(*bytes == before);
    // The ids the abandoned batch handed out were never stored: they come again.
    EXPECT_EQ(AddOk(Entry(u"Carl")), 3);
}

// The answers of the batch calls themselves, each from the state its row sets up.
TEST_F(BatchTest, BatchCallsAnswerByTheStateOfTheHandle) {
    WPBHEADER writable{}, readOnly{};
    EngineApi<WideTable>::FillHeader(&writable, Format::New, kKey, false);
    EngineApi<WideTable>::FillHeader(&readOnly, Format::New, kKey, true);
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"begin", [] {}, [&] { return EngineApi<WideTable>::BeginBatch(core, io, kKey, &writable); }, PB_OK},
        {"begin through a read-only open", [] {},
         [&] { return EngineApi<WideTable>::BeginBatch(core, io, kKey, &readOnly); }, PB_READ_ONLY},
        {"begin twice", [&] { core.BeginBatch(io, kKey); }, [&] { return core.BeginBatch(io, kKey); },
         PB_ERROR},
        {"commit without a batch", [] {}, [&] { return core.CommitBatch(io, kKey); }, PB_ERROR},
        {"abandon without a batch", [] {}, [&] { return core.AbandonBatch(kKey); }, PB_ERROR},
        {"commit after abandon",
         [&] {
             core.BeginBatch(io, kKey);
             core.AbandonBatch(kKey);
         },
         [&] { return core.CommitBatch(io, kKey); }, PB_ERROR},
        {"commit twice",
         [&] {
             core.BeginBatch(io, kKey);
             core.CommitBatch(io, kKey);
         },
         [&] { return core.CommitBatch(io, kKey); }, PB_ERROR},
        {"commit when the file cannot be read", [&] { core.BeginBatch(io, kKey); },
         [&] {
             MemoryFile unreadable(std::make_shared<MemoryFile::Bytes>());
             return core.CommitBatch(unreadable, kKey);
         },
         PB_IO_ERROR},
        {"commit after a commit that could not read the file",
         [&] {
             core.BeginBatch(io, kKey);
             MemoryFile unreadable(std::make_shared<MemoryFile::Bytes>());
             core.CommitBatch(unreadable, kKey);
         },
         [&] { return core.CommitBatch(io, kKey); }, PB_ERROR},
        {"commit of another handle's batch", [&] { core.BeginBatch(io, kKey); },
         [&] { return core.CommitBatch(io, kOtherKey); }, PB_ERROR},
        {"begin after a reopen dropped the batch",
         [&] {
             core.BeginBatch(io, kKey);
             Format f;
             core.Open(io, kKey, f);
         },
         [&] { return core.BeginBatch(io, kKey); }, PB_OK},
    };
    for (const Case& c : cases) {
        core.AbandonBatch(kKey); // each row starts without a batch
        c.before();
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
}

// A refused change leaves the batch open with what it held; an empty commit writes nothing.
TEST_F(BatchTest, RefusedChangesLeaveTheBatchGoingOn) {
    const uint16_t anna = AddOk(Entry(u"Anna"));
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t bob = AddOk(Entry(u"Bob", u"2"));
    const uint16_t team = AddOk(Group(u"Team"));
    uint16_t id = 0;
    EXPECT_EQ(core.Add(io, kKey, Entry(u"Bob", u"2"), id), PB_DUPLICATE) << "a duplicate of the batch's own";
    EXPECT_EQ(core.Add(io, kKey, Entry(u"Anna"), id), PB_DUPLICATE) << "a duplicate of the file's";
    EXPECT_EQ(core.Add(io, kKey, Group(u"Team"), id), PB_DUPLICATE);
    EXPECT_EQ(core.Modify(io, kKey, bob, Entry(u"Anna")), PB_DUPLICATE);
    EXPECT_EQ(core.Remove(io, kKey, 99), PB_NOT_FOUND);
    EXPECT_EQ(core.AddToGroup(io, kKey, team, 99), PB_NOT_FOUND);
    EXPECT_EQ(core.AddToGroup(io, kKey, bob, anna), PB_ERROR);
    EXPECT_EQ(core.RemoveFromGroup(io, kKey, team, anna), PB_NOT_FOUND);
    EXPECT_EQ(core.BeginBatch(io, kKey), PB_ERROR);
    EXPECT_EQ(AddOk(Entry(u"Carl", u"3")), 4) << "no id was used up by the refusals";
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Dump(*bytes), "1 entry|Anna|1||||\n"
                            "2 entry|Bob|2||||\n"
                            "3 group|Team|||||\n"
                            "4 entry|Carl|3||||\n");

    const MemoryFile::Bytes before = *bytes;
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    EXPECT_EQ(core.Add(io, kKey, Entry(u"Anna"), id), PB_DUPLICATE);
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_TRUE(*bytes == before) << "a batch without a change is no change of the file";
}

TEST_F(BatchTest, FullIsAnsweredInsideABatchAndTheBatchGoesOn) {
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    for (int i = 0; i < PB_MAX_RECORDS; ++i)
        AddOk(Entry(text::FromUtf8(std::to_string(i)).c_str()));
    uint16_t id = 0;
    EXPECT_EQ(core.Add(io, kKey, Entry(u"one more"), id), PB_FULL);
    ASSERT_EQ(core.Remove(io, kKey, 1), PB_OK);
    EXPECT_EQ(AddOk(Entry(u"one more")), PB_MAX_RECORDS + 1);
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Slot().recordCount, static_cast<uint32_t>(PB_MAX_RECORDS));
    EXPECT_EQ(Slot().lastId, PB_MAX_RECORDS + 1);
}

// Records added and removed again inside the batch: nothing of them is written, but their
// ids stay used up, so an id never names two records in the file's history.
TEST_F(BatchTest, AnEntryAddedAndRemovedInTheBatchUsesUpItsIdOnly) {
    AddOk(Entry(u"Anna"));
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t team = AddOk(Group(u"Team"));
    const uint16_t bob = AddOk(Entry(u"Bob", u"2"));
    const uint16_t carl = AddOk(Entry(u"Carl", u"3"));
    ASSERT_EQ(core.AddToGroup(io, kKey, team, bob), PB_OK);
    ASSERT_EQ(core.AddToGroup(io, kKey, team, carl), PB_OK);
    ASSERT_EQ(core.Remove(io, kKey, carl), PB_OK); // also out of the group
    ASSERT_EQ(core.Remove(io, kKey, team), PB_OK);
    Record r;
    Format f;
    EXPECT_EQ(core.GetById(io, kKey, carl, r, f), PB_NOT_FOUND);
    EXPECT_EQ(Walk(core, io, kKey), u"Anna;Bob;");
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Dump(*bytes), "1 entry|Anna|1||||\n"
                            "3 entry|Bob|2||||\n");
    EXPECT_EQ(Slot().lastId, carl);
    EXPECT_EQ(AddOk(Entry(u"Dora")), carl + 1);

    // Even when the last one handed out is all that remains of the batch.
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t gone = AddOk(Entry(u"Eve"));
    ASSERT_EQ(core.Remove(io, kKey, gone), PB_OK);
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Slot().lastId, gone);
    EXPECT_EQ(AddOk(Entry(u"Fred")), gone + 1);
}

TEST_F(BatchTest, GroupMembershipInsideABatch) {
    const uint16_t anna = AddOk(Entry(u"Anna"));
    const uint16_t old = AddOk(Group(u"Old"));
    ASSERT_EQ(core.AddToGroup(io, kKey, old, anna), PB_OK);
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t bob = AddOk(Entry(u"Bob", u"2"));
    const uint16_t team = AddOk(Group(u"Team"));
    ASSERT_EQ(core.AddToGroup(io, kKey, team, anna), PB_OK);
    ASSERT_EQ(core.AddToGroup(io, kKey, team, bob), PB_OK);
    ASSERT_EQ(core.AddToGroup(io, kKey, team, bob), PB_OK); // already a member
    ASSERT_EQ(core.AddToGroup(io, kKey, old, bob), PB_OK);
    ASSERT_EQ(core.RemoveFromGroup(io, kKey, old, anna), PB_OK);
    ASSERT_EQ(core.Remove(io, kKey, anna), PB_OK); // out of Team in the same batch
    Record r;
    Format f;
    ASSERT_EQ(core.GetById(io, kKey, team, r, f), PB_OK);
    EXPECT_EQ(r.members, std::vector<uint16_t>{bob});
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Dump(*bytes), "2 group|Old||||| m3\n"
                            "3 entry|Bob|2||||\n"
                            "4 group|Team||||| m3\n");
}

// A group that gains its members one call at a time is stored once: the copies put before the
// last one were never committed, so their room is used again and none of them is written.
TEST_F(BatchTest, AGroupFilledOneMemberAtATimeIsWrittenOnce) {
    constexpr int kMembers = PB_MAX_RECORDS - 1;
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    const uint16_t team = AddOk(Group(u"Team"));
    for (int i = 0; i < kMembers; ++i) {
        const std::u16string name = text::FromUtf8("Member " + std::to_string(i));
        ASSERT_EQ(core.AddToGroup(io, kKey, team, AddOk(Entry(name.c_str()))), PB_OK);
    }
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    PhonebookImage image;
    ASSERT_EQ(PhonebookFormat::Parse(bytes->data(), bytes->size(), image, nullptr), PB_OK);
    ASSERT_EQ(image.records[0].members.size(), size_t(kMembers));
    // The file ends at the first step of growth past its live data and at most one blob's
    // room left between them; the 998 earlier copies of the group, about a megabyte
    // together, would have pushed it far beyond.
    uint64_t live = PhonebookFormat::kHeaderSize;
    for (const auto& [offset, length] : image.used)
        live += length;
    constexpr uint64_t kGrowStep = 64 * 1024;
    EXPECT_LE(bytes->size(), (live + PhonebookFormat::kMaxBlobSize + kGrowStep - 1) / kGrowStep * kGrowStep);
}

// Two engines over one file stand for two processes. (The DLL's read-write open keeps other
// writers out; pbtool's files may not.) Inside the batch the calls go on with the batch's view;
// its commit finds the other's change and ends the batch with PB_ERROR instead of writing over
// it, and from then on the handle shows the file as the other left it.
TEST_F(BatchTest, AChangeByAnotherWriterEndsTheBatch) {
    struct Case {
        const char* what;
        std::function<int()> seeing;
    } cases[] = {
        {"a lookup",
         [&] {
             Record r;
             Format f;
             return core.GetById(io, kKey, 1, r, f);
         }},
        {"a change",
         [&] {
             uint16_t id;
             return core.Add(io, kKey, Entry(u"Carl", u"3"), id);
         }},
        {"the commit", [&] { return core.CommitBatch(io, kKey); }},
        {"a new walk",
         [&] {
             PatternMatcher all({});
             uint32_t position = 0;
             bool atEnd = false;
             return core.FindNext(io, kKey, all, false, position, atEnd, [](const Record&, Format) {})
                        ? PB_OK
                        : PB_ERROR;
         }},
    };
    for (const Case& c : cases) {
        bytes = NewBook(Format::New);
        io = MemoryFile(bytes);
        Format f;
        ASSERT_EQ(core.Open(io, kKey, f), PB_OK);
        AddOk(Entry(u"Anna"));
        ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
        AddOk(Entry(u"Bob", u"2"));

        MemoryFile otherIo(bytes);
        text::Windows1252 otherCodec;
        EngineCore other(otherCodec);
        ASSERT_EQ(other.Open(otherIo, kOtherKey, f), PB_OK);
        uint16_t id;
        ASSERT_EQ(other.Add(otherIo, kOtherKey, Entry(u"Zoe", u"9"), id), PB_OK);

        const bool commit = std::string(c.what) == "the commit";
        EXPECT_EQ(c.seeing(), commit ? PB_ERROR : PB_OK) << c.what;
        EXPECT_EQ(core.CommitBatch(io, kKey), PB_ERROR) << c.what << ": the batch is over";
        EXPECT_EQ(Walk(core, io, kKey), u"Anna;Zoe;") << c.what;
        EXPECT_EQ(Dump(*bytes), "1 entry|Anna|1||||\n"
                                "2 entry|Zoe|9||||\n")
            << c.what;
    }
}

// Closing the handle (Forget) or opening anew under its value ends the batch unwritten.
TEST_F(BatchTest, ReopenAndForgetAbandonTheBatch) {
    AddOk(Entry(u"Anna"));
    const MemoryFile::Bytes before = *bytes;
    for (bool reopen : {true, false}) {
        ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
        AddOk(Entry(u"Bob", u"2"));
        Format f;
        if (reopen)
            ASSERT_EQ(core.Open(io, kKey, f), PB_OK);
        else
            core.Forget(kKey);
        EXPECT_EQ(core.CommitBatch(io, kKey), PB_ERROR);
        EXPECT_EQ(Walk(core, io, kKey), u"Anna;");
        EXPECT_TRUE(*bytes == before);
    }
}

// The cache makes room for new handles by dropping the oldest, but never one whose batch
// holds changes that exist nowhere else.
TEST_F(BatchTest, ABatchSurvivesManyOtherOpenFiles) {
    ASSERT_EQ(core.BeginBatch(io, kKey), PB_OK);
    AddOk(Entry(u"Anna"));
    std::vector<std::shared_ptr<MemoryFile::Bytes>> others;
    for (uint64_t key = 100; key < 140; ++key) {
        others.push_back(NewBook(Format::Old));
        MemoryFile other(others.back());
        Format f;
        ASSERT_EQ(core.Open(other, key, f), PB_OK);
    }
    ASSERT_EQ(core.CommitBatch(io, kKey), PB_OK);
    EXPECT_EQ(Dump(*bytes), "1 entry|Anna|1||||\n");
}

} // namespace
