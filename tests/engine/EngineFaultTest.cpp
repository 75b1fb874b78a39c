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

// Starting point: two entries, a group holding one, so that every change has something to do.
std::shared_ptr<MemoryFile::Bytes> Base(Format format) {
    auto bytes = NewBook(format);
    MemoryFile io(bytes);
    text::Windows1252 codec;
    EngineCore core(codec);
    Format f;
    core.Open(io, 1, f);
    uint16_t id;
    Record r;
    r.text[kName] = u"Anna";
    r.text[kFax] = u"1";
    core.Add(io, 1, r, id); // 1
    r.text[kName] = u"Bob";
    core.Add(io, 1, r, id); // 2
    r = Record{};
    r.kind = PB_KIND_GROUP;
    r.text[kName] = u"Team";
    core.Add(io, 1, r, id); // 3
    core.AddToGroup(io, 1, 3, 1);
    return bytes;
}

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
        const auto base = Base(format);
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
