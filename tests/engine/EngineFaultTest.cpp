// Every change is atomic: whichever write or flush fails, or wherever the process stops,
// the file opens, checks clean and holds the state before or the state after the change.
#include "EngineTestSupport.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

using namespace pbtest;

namespace {

struct Operation {
    const char* name;
    std::function<int(EngineCore&, FileIo&)> run;
};

const Operation kOperations[] = {
    {"add entry",
     [](EngineCore& c, FileIo& io) {
         Record r;
         r.text[kName] = u"Carl";
         r.text[kEmail] = u"carl@example.org";
         uint16_t id;
         return c.Add(io, 1, r, id);
     }},
    {"add group",
     [](EngineCore& c, FileIo& io) {
         Record r;
         r.kind = PB_KIND_GROUP;
         r.text[kName] = u"Others";
         uint16_t id;
         return c.Add(io, 1, r, id);
     }},
    {"modify",
     [](EngineCore& c, FileIo& io) {
         Record r;
         r.text[kName] = u"Bob Builder";
         r.text[kPhone] = u"555";
         return c.Modify(io, 1, 2, r);
     }},
    {"remove member entry", [](EngineCore& c, FileIo& io) { return c.Remove(io, 1, 1); }},
    {"remove group", [](EngineCore& c, FileIo& io) { return c.Remove(io, 1, 3); }},
    {"add to group", [](EngineCore& c, FileIo& io) { return c.AddToGroup(io, 1, 3, 2); }},
    {"remove from group", [](EngineCore& c, FileIo& io) { return c.RemoveFromGroup(io, 1, 3, 1); }},
};

TEST(Atomicity, EveryChangeSurvivesAFaultAtEveryStep) {
    for (Format format : {Format::New, Format::Old}) {
        const auto base = BaseBook(format);
        const std::string before = Dump(*base);
        ASSERT_NE(before.substr(0, 3), "BAD");
        for (const Operation& op : kOperations) {
            // The state after, from a run without faults.
            auto clean = std::make_shared<MemoryFile::Bytes>(*base);
            {
                MemoryFile io(clean);
                text::Windows1252 codec;
                EngineCore core(codec);
                ASSERT_EQ(op.run(core, io), PB_OK) << op.name;
            }
            const std::string after = Dump(*clean);
            ASSERT_NE(after, before) << op.name;
            for (auto mode : {FaultyFile::Mode::Fail, FaultyFile::Mode::FailTorn, FaultyFile::Mode::Stop}) {
                bool ranThrough = false;
                for (int n = 1; !ranThrough && n < 100; ++n) {
                    auto bytes = std::make_shared<MemoryFile::Bytes>(*base);
                    FaultyFile io(bytes, mode, n);
                    text::Windows1252 codec;
                    EngineCore core(codec);
                    Format f;
                    ASSERT_EQ(core.Open(io, 1, f), PB_OK); // a warm cache, as in the program
                    const int rc = op.run(core, io);
                    ranThrough = !io.triggered();
                    const std::string now = Dump(*bytes);
                    const std::string where = std::string(op.name) + ", mode " + std::to_string(int(mode)) +
                                              ", change " + std::to_string(n) +
                                              (format == Format::New ? ", new format" : ", old format");
                    EXPECT_TRUE(now == before || now == after) << where << "\n" << now;
                    if (mode != FaultyFile::Mode::Stop && rc == PB_OK) {
                        EXPECT_EQ(now, after) << where;
                    }
                    if (mode != FaultyFile::Mode::Stop && io.triggered()) {
                        EXPECT_EQ(rc, PB_IO_ERROR) << where;
                    }
                    // The same engine must not serve a stale picture after the failure.
                    if (mode != FaultyFile::Mode::Stop) {
                        MemoryFile plain(bytes);
                        Record r;
                        EXPECT_EQ(core.GetById(plain, 1, 2, r, f) == PB_OK,
                                  now.find("\n2 entry") != std::string::npos || now.rfind("2 entry", 0) == 0)
                            << where;
                    }
                }
                EXPECT_TRUE(ranThrough) << op.name;
            }
        }
    }
}

// A batch is one change: whichever step of its commit fails or is the last to reach the disk,
// the file opens, checks clean, and holds the state before the batch or the state after it,
// never anything between. The rule is exact: the commit's second-to-last step writes the new
// header slot, its last one flushes it. The file holds the state after exactly when that slot
// write has landed: a stop or a failure at step n gives the state before for every n up to
// the slot write, the state after from the final flush on. A failed commit answers
// PB_IO_ERROR, ends the batch, and the engine shows the file's state again.
TEST(Atomicity, ABatchOfEveryChangeIsOneChangeAtEveryStepOfItsCommit) {
    for (Format format : {Format::New, Format::Old}) {
        const char* formatName = format == Format::New ? "new format" : "old format";
        const auto base = BaseBook(format);
        const std::string before = Dump(*base);
        ASSERT_NE(before.substr(0, 3), "BAD");
        auto clean = std::make_shared<MemoryFile::Bytes>(*base);
        int steps = 0;
        {
            MemoryFile file(clean);
            CountingFile io(file);
            text::Windows1252 codec;
            EngineCore core(codec);
            ASSERT_EQ(BatchOfEveryChange(core, io, 1), PB_OK);
            steps = io.steps();
        }
        const std::string after = Dump(*clean);
        ASSERT_EQ(after, "2 entry|Bob Builder|2||||\n"
                         "3 group|Team||||| m2\n"
                         "4 entry|Carl|3||||\n"
                         "5 group|Others||||| m4\n");
        ASSERT_GE(steps, 4) << "the data, a flush, the slot, a flush";
        const int slotWrite = steps - 1;

        for (auto mode : {FaultyFile::Mode::Fail, FaultyFile::Mode::FailTorn, FaultyFile::Mode::Stop}) {
            for (int n = 1; n <= steps + 1; ++n) {
                const std::string where = std::string(formatName) + ", mode " + std::to_string(int(mode)) +
                                          ", step " + std::to_string(n) + " of " + std::to_string(steps);
                auto bytes = std::make_shared<MemoryFile::Bytes>(*base);
                FaultyFile io(bytes, mode, n);
                text::Windows1252 codec;
                EngineCore core(codec);
                Format f;
                ASSERT_EQ(core.Open(io, 1, f), PB_OK) << where;
                const int rc = BatchOfEveryChange(core, io, 1);
                const bool failed = io.triggered() && mode != FaultyFile::Mode::Stop;
                EXPECT_EQ(rc, failed ? PB_IO_ERROR : PB_OK) << where;
                EXPECT_EQ(io.triggered(), n <= steps) << where;

                // The file as the next open finds it.
                const std::string now = Dump(*bytes);
                EXPECT_EQ(now, n > slotWrite ? after : before) << where;
                MemoryFile reopened(bytes);
                text::Windows1252 otherCodec;
                EngineCore other(otherCodec);
                EXPECT_EQ(other.Open(reopened, 2, f), PB_OK) << where;

                if (failed) {
                    // The batch is over and the same engine shows the file, not the batch.
                    MemoryFile plain(bytes);
                    Record r;
                    EXPECT_EQ(core.CommitBatch(plain, 1), PB_ERROR) << where;
                    EXPECT_EQ(core.GetById(plain, 1, 4, r, f) == PB_OK, n > slotWrite) << where;
                    EXPECT_EQ(core.GetById(plain, 1, 1, r, f) == PB_OK, n <= slotWrite) << where;
                }
            }
        }
    }
}

// A create is one write and one flush. Whichever fails, the caller hears of it; a failed
// create leaves either no phonebook at all or the complete empty one, never a wrong one; and
// once no fault is left to hit, the file is the one a clean create writes.
TEST(Atomicity, CreateReportsEveryFailure) {
    constexpr uint64_t kFileId = 5;
    for (Format format : {Format::New, Format::Old}) {
        auto clean = std::make_shared<MemoryFile::Bytes>();
        {
            MemoryFile io(clean);
            ASSERT_EQ(PhonebookFormat::Create(io, format, kFileId), PB_OK);
        }
        ASSERT_EQ(Dump(*clean), "") << "an empty phonebook that checks clean";
        for (auto mode : {FaultyFile::Mode::Fail, FaultyFile::Mode::FailTorn}) {
            bool ranThrough = false;
            int faults = 0;
            for (int n = 1; !ranThrough && n < 100; ++n) {
                auto bytes = std::make_shared<MemoryFile::Bytes>();
                FaultyFile io(bytes, mode, n);
                const int rc = PhonebookFormat::Create(io, format, kFileId);
                ranThrough = !io.triggered();
                const std::string where = "mode " + std::to_string(int(mode)) + ", change " +
                                          std::to_string(n) +
                                          (format == Format::New ? ", new format" : ", old format");
                if (ranThrough) {
                    EXPECT_EQ(rc, PB_OK) << where;
                    EXPECT_TRUE(*bytes == *clean) << where;
                    continue;
                }
                ++faults;
                EXPECT_EQ(rc, PB_IO_ERROR) << where;
                EXPECT_TRUE(*bytes == *clean || Dump(*bytes).rfind("BAD", 0) == 0) << where << "\n"
                                                                                   << Dump(*bytes);
            }
            EXPECT_TRUE(ranThrough);
            EXPECT_GE(faults, 2)
                << "the write and the flush can each fail: a create that never flushes is not durable";
        }
    }
}

} // namespace
