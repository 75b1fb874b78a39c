// Matching, the cache's validation against the file, and damaged or foreign files.
#include "ByteOrder.h"
#include "text/CodePage.h"
#include "EngineTestSupport.h"
#include "FuzzOneInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pbtest;

namespace {

TEST(PatternMatcher, PiecesMatchWordStartsAndDigits) {
    struct Case {
        std::vector<std::u16string> pieces;
        bool expected;
    } cases[] = {
        {{}, true},
        {{u"*"}, true},
        {{u"anna*"}, true},    // start of the name
        {{u"berg*"}, true},    // start of a later word
        {{u"erg*"}, false},    // inside a word
        {{u"ANNA*"}, true},    // pieces are lower-cased
        {{u"acme*"}, true},    // organization
        {{u"example*"}, true}, // word of the e-mail address
        {{u"anna*", u"acme*"}, true},
        {{u"anna*", u"zzz*"}, false}, // every piece must match
        {{u"301*"}, true},            // digits anywhere in the fax number's digits
        {{u"+4930*"}, true},
        {{u"0100*"}, true}, // phone number
        {{u"9999*"}, false},
        {{u"(*"}, true}, // the start of the field counts even before a non-letter
        {{u"müll*"}, true},
        {{u"MÜLL*"}, true},
    };
    const auto keys = PatternMatcher::MakeKeys(u"(Anna) Berg Müller", u"ACME Corp", u"anna@example.org",
                                               u"+49 30 1234", u"555 0100");
    for (const auto& c : cases) {
        std::string label;
        for (auto& p : c.pieces)
            label += std::string(p.begin(), p.end()) + " ";
        EXPECT_EQ(PatternMatcher(c.pieces).Matches(keys), c.expected) << label;
    }
}

// Two engines over one file stand for two processes; one key reused for two files stands
// for a handle value that the system hands out again.
TEST(EngineCache, ChangesByAnotherWriterAreSeenAtTheNextCall) {
    auto bytes = NewBook(Format::New);
    MemoryFile writerIo(bytes), readerIo(bytes);
    text::Windows1252 codec;
    EngineCore writer(codec), reader(codec);
    Format f;
    ASSERT_EQ(writer.Open(writerIo, 1, f), PB_OK);
    ASSERT_EQ(reader.Open(readerIo, 1, f), PB_OK);
    Record r;
    r.text[kName] = u"Anna";
    uint16_t id;
    ASSERT_EQ(writer.Add(writerIo, 1, r, id), PB_OK);
    Record seen;
    EXPECT_EQ(reader.GetById(readerIo, 1, id, seen, f), PB_OK);
    ASSERT_EQ(writer.Remove(writerIo, 1, id), PB_OK);
    EXPECT_EQ(reader.GetById(readerIo, 1, id, seen, f), PB_NOT_FOUND);
}

TEST(EngineCache, AWalkReadsOneStateAndTheNextWalkTheNewOne) {
    auto bytes = NewBook(Format::New);
    MemoryFile writerIo(bytes), readerIo(bytes);
    text::Windows1252 codec;
    EngineCore writer(codec), reader(codec);
    Format f;
    ASSERT_EQ(writer.Open(writerIo, 1, f), PB_OK);
    ASSERT_EQ(reader.Open(readerIo, 1, f), PB_OK);
    uint16_t id;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        Record r;
        r.text[kName] = name;
        ASSERT_EQ(writer.Add(writerIo, 1, r, id), PB_OK);
    }
    PatternMatcher all({});
    auto walk = [&](bool removeFirstAfterOne) {
        std::u16string seen;
        uint32_t position = 0;
        bool atEnd = false, continuing = false;
        while (!atEnd && reader.FindNext(readerIo, 1, all, continuing, position, atEnd,
                                         [&](const Record& r, Format) { seen += r.text[kName]; })) {
            continuing = true;
            if (removeFirstAfterOne && seen.size() == 1)
                writer.Remove(writerIo, 1, 1); // would shift every later position
        }
        return seen;
    };
    EXPECT_EQ(walk(true), u"ABC"); // neither skips B nor repeats anything
    EXPECT_EQ(walk(false), u"BC");
}

TEST(EngineCache, AReusedHandleValueNeverShowsTheOldFile) {
    text::Windows1252 codec;
    EngineCore core(codec);
    auto make = [&](uint64_t fileId, const char16_t* name) {
        auto bytes = std::make_shared<MemoryFile::Bytes>();
        MemoryFile io(bytes);
        PhonebookFormat::Create(io, Format::New, fileId);
        text::Windows1252 c;
        EngineCore other(c);
        Format f;
        other.Open(io, 9, f);
        Record r;
        r.text[kName] = name;
        uint16_t id;
        other.Add(io, 9, r, id);
        return bytes; // both files: generation 2, one record with id 1
    };
    MemoryFile first(make(1, u"First")), second(make(2, u"Second"));
    Record r;
    Format f;
    ASSERT_EQ(core.GetById(first, 7, 1, r, f), PB_OK);
    EXPECT_EQ(r.text[kName], u"First");
    ASSERT_EQ(core.GetById(second, 7, 1, r, f), PB_OK); // same key, no Open in between
    EXPECT_EQ(r.text[kName], u"Second");
}

// A small file with two entries, a group holding both, and one removed entry (so that the
// file has history and free space).
std::shared_ptr<MemoryFile::Bytes> SmallBook(bool removeCarl = true) {
    auto bytes = NewBook(Format::New);
    MemoryFile io(bytes);
    text::Windows1252 codec;
    EngineCore core(codec);
    Format f;
    core.Open(io, 1, f);
    uint16_t a, b, c, g;
    Record r;
    r.text[kName] = u"Anna";
    core.Add(io, 1, r, a);
    r.text[kName] = u"Bob";
    core.Add(io, 1, r, b);
    r.text[kName] = u"Carl";
    core.Add(io, 1, r, c);
    r = Record{};
    r.kind = PB_KIND_GROUP;
    r.text[kName] = u"Team";
    core.Add(io, 1, r, g);
    core.AddToGroup(io, 1, g, a);
    core.AddToGroup(io, 1, g, b);
    if (removeCarl)
        core.Remove(io, 1, c);
    return bytes;
}

int OpenRc(const MemoryFile::Bytes& bytes) {
    auto copy = std::make_shared<MemoryFile::Bytes>(bytes);
    MemoryFile io(copy);
    text::Windows1252 codec;
    EngineCore core(codec);
    Format f;
    return core.Open(io, 1, f);
}

TEST(DamagedFiles, EveryFlippedByteIsCaughtOrHarmless) {
    const auto original = SmallBook();
    const std::string after = Dump(*original);
    const std::string before = Dump(*SmallBook(false));
    ASSERT_NE(after.substr(0, 3), "BAD");
    // Every byte in use, and some of the zero-filled room the file grows into.
    PhonebookImage sound;
    ASSERT_EQ(PhonebookFormat::Parse(original->data(), original->size(), sound, nullptr), PB_OK);
    size_t end = PhonebookFormat::kHeaderSize;
    for (const auto& [offset, length] : sound.used)
        end = std::max<size_t>(end, offset + length);
    end = std::min(end + 64, original->size());
    for (size_t i = 0; i < end; ++i) {
        auto damaged = *original;
        damaged[i] ^= 0x5A;
        if (OpenRc(damaged) == PB_OK) {
            // Free space and the older slot may change unnoticed; a damaged newest slot
            // reads as a torn last change, so the state before it comes back.
            // (check still reports the damaged newest slot; the open recovers past it.)
            PhonebookImage image;
            ASSERT_EQ(PhonebookFormat::Parse(damaged.data(), damaged.size(), image, nullptr), PB_OK);
            const size_t records = image.records.size();
            EXPECT_TRUE(records == 3 || records == 4) << "byte " << i;
            EXPECT_TRUE(image.slot.generation >= 7) << "byte " << i;
        }
    }
}

// Structural damage behind valid checksums: the checks behind the checksums must hold.
TEST(DamagedFiles, AbsurdStructuresAreRefused) {
    const auto base = SmallBook();
    PhonebookImage image;
    ASSERT_EQ(PhonebookFormat::Parse(base->data(), base->size(), image, nullptr), PB_OK);
    auto activeSlot = [&](MemoryFile::Bytes& f) {
        return f.data() + image.activeSlot * PhonebookFormat::kSlotSize;
    };
    auto indexEntry = [&](MemoryFile::Bytes& f, int i) {
        return f.data() + image.slot.index.offset + i * PhonebookFormat::kIndexEntrySize;
    };
    struct Case {
        const char* what;
        std::function<void(MemoryFile::Bytes&)> damage;
    } cases[] = {
        {"empty file", [](auto& f) { f.clear(); }},
        {"cut inside the header", [](auto& f) { f.resize(100); }},
        {"cut before the records", [&](auto& f) { f.resize(image.slot.index.offset); }},
        {"wrong magic", [&](auto& f) { Put16(activeSlot(f), 12345); }},
        {"unknown version", [&](auto& f) { Put16(activeSlot(f) + 2, 9); }},
        {"record count of 60000", [&](auto& f) { Put32(activeSlot(f) + 40, 60000); }},
        {"index beyond the file", [&](auto& f) { Put32(activeSlot(f) + 24, 0x7FFFFFF0); }},
        {"blob beyond the file", [&](auto& f) { Put32(indexEntry(f, 0) + 4, 0xFFFFFF00); }},
        {"blob inside the header", [&](auto& f) { Put32(indexEntry(f, 0) + 4, 8); }},
        {"blob of absurd length", [&](auto& f) { Put32(indexEntry(f, 0) + 8, 0xFFFFFFFF); }},
        {"two records, one blob", [&](auto& f) { Put32(indexEntry(f, 1) + 4, Get32(indexEntry(f, 0) + 4)); }},
        {"id 0", [&](auto& f) { Put16(indexEntry(f, 0), 0); }},
        {"ids out of order", [&](auto& f) { Put16(indexEntry(f, 1), 1); }},
        {"unknown kind", [&](auto& f) { indexEntry(f, 0)[2] = 7; }},
        {"member that does not exist",
         [&](auto& f) {
             const uint32_t at = Get32(indexEntry(f, 2) + 4), length = Get32(indexEntry(f, 2) + 8);
             Put16(f.data() + at + length - 2, 3); // the group's last member: removed entry 3
         }},
        {"text longer than its width", [&](auto& f) { f[Get32(indexEntry(f, 0) + 4) + 4] = 200; }},
    };
    for (const auto& c : cases) {
        auto damaged = *base;
        c.damage(damaged);
        // Recompute the checksums when the structure to find them is still there.
        if (damaged.size() >= PhonebookFormat::kHeaderSize)
            FixChecksums(damaged);
        std::vector<std::string> problems;
        PhonebookImage out;
        const int rc = PhonebookFormat::Parse(damaged.data(), damaged.size(), out, &problems);
        // The other slot (the state before) may still open; what counts is that the damaged
        // state is never taken as sound.
        if (rc == PB_OK)
            EXPECT_NE(out.slot.generation, image.slot.generation) << c.what;
        else
            EXPECT_FALSE(problems.empty()) << c.what;
    }
}

TEST(DamagedFiles, CheckNamesTheProblem) {
    auto damaged = *SmallBook();
    PhonebookImage image;
    ASSERT_EQ(PhonebookFormat::Parse(damaged.data(), damaged.size(), image, nullptr), PB_OK);
    // Break the blob of record 1: its checksum no longer matches.
    damaged[image.blobs[0].offset + 5] ^= 1;
    std::vector<std::string> problems;
    EXPECT_NE(PhonebookFormat::Parse(damaged.data(), damaged.size(), image, &problems), PB_OK);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("record 1: blob checksum mismatch"), std::string::npos)
        << problems.front();
}

// Inputs kept from fuzzing (crashes found, and the seeds) replay cleanly.
TEST(FuzzCorpus, KeptInputsReplay) {
    int replayed = 0;
    for (const char* dir : {PB_ENGINE_CORPUS_DIR, PB_ENGINE_SEEDS_DIR}) {
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(file.path(), std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
            FuzzOneInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
