// pbtool recover on real files: a phonebook with history, damaged in each of its parts, and
// what comes back from each damage.
#include "ByteOrder.h"
#include "text/CodePage.h"
#include "EngineTestSupport.h"
#include "pbtool/PhonebookTool.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace pbtest;

namespace {

namespace fs = std::filesystem;

using testing_support::Tool;
using testing_support::ToolRun;

MemoryFile::Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return MemoryFile::Bytes((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const fs::path& path, const MemoryFile::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The phonebook every case damages, with history: Carl (3) was removed, so ids have a gap;
// the last change gave Dora (4) a new fax number, so the slot before it still holds her old
// one. The newest state:
//   1 Anna Berg (every field)  2 Bob  4 Dora, fax 4712  5 Team {1, 2, 4}  6 Solo {}  7 Emil
struct Book {
    MemoryFile::Bytes bytes;
    PhonebookImage newest;   // as the open reads it
    int newestSlot = 0;      // 0 A, 1 B
    Extent previousIndex;    // the index of the state before the last change
    Extent previousDoraBlob; // Dora's blob in that state
    std::map<uint16_t, Record> records;
    size_t endInUse = 0; // where the last byte that either state uses ends

    // records[id] in the newest state.
    int Index(uint16_t id) const { return newest.Find(id); }
    const Extent& Blob(uint16_t id) const { return newest.blobs[Index(id)]; }
};

Book MakeBook(Format format) {
    auto bytes = NewBook(format);
    MemoryFile io(bytes);
    text::Windows1252 codec;
    EngineCore core(codec);
    Format f;
    core.Open(io, 1, f);
    auto add = [&](uint8_t kind, std::initializer_list<const char16_t*> texts) {
        Record r;
        r.kind = kind;
        int t = 0;
        for (const char16_t* text : texts)
            r.text[t++] = text;
        uint16_t id = 0;
        EXPECT_EQ(core.Add(io, 1, r, id), PB_OK);
        return id;
    };
    const uint16_t anna =
        add(PB_KIND_ENTRY, {u"Anna Berg", u"+49 30 1234", u"ACME", u"7", u"555", u"anna@example.org"});
    const uint16_t bob = add(PB_KIND_ENTRY, {u"Bob", u"0815"});
    const uint16_t carl = add(PB_KIND_ENTRY, {u"Carl", u"3"});
    const uint16_t dora = add(PB_KIND_ENTRY, {u"Dora Kühn", u"4711"});
    const uint16_t team = add(PB_KIND_GROUP, {u"Team"});
    for (uint16_t m : {anna, bob, dora})
        EXPECT_EQ(core.AddToGroup(io, 1, team, m), PB_OK);
    const uint16_t solo = add(PB_KIND_GROUP, {u"Solo"});
    EXPECT_EQ(core.AddToGroup(io, 1, solo, carl), PB_OK);
    EXPECT_EQ(core.Remove(io, 1, carl), PB_OK);
    add(PB_KIND_ENTRY, {u"Emil", u"99"});
    Record changed;
    EXPECT_EQ(core.GetById(io, 1, dora, changed, f), PB_OK);
    changed.text[kFax] = u"4712";
    EXPECT_EQ(core.Modify(io, 1, dora, changed), PB_OK);

    Book book;
    book.bytes = *bytes;
    EXPECT_EQ(PhonebookFormat::Parse(bytes->data(), bytes->size(), book.newest, nullptr), PB_OK);
    book.newestSlot = book.newest.activeSlot;
    SlotInfo previous;
    EXPECT_TRUE(PhonebookFormat::DecodeSlot(
        bytes->data() + (book.newestSlot ^ 1) * PhonebookFormat::kSlotSize, previous));
    book.previousIndex = previous.index;
    for (uint32_t i = 0; i < previous.recordCount; ++i) {
        const uint8_t* e = bytes->data() + previous.index.offset + i * PhonebookFormat::kIndexEntrySize;
        if (Get16(e) == dora)
            book.previousDoraBlob = {Get32(e + 4), Get32(e + 8), Get32(e + 12)};
    }
    for (const Record& r : book.newest.records)
        book.records[r.id] = r;
    book.endInUse = std::max<size_t>(previous.index.offset + previous.index.length,
                                     book.previousDoraBlob.offset + book.previousDoraBlob.length);
    for (const auto& [offset, length] : book.newest.used)
        book.endInUse = std::max<size_t>(book.endInUse, offset + length);
    return book;
}

class RecoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pbrecover-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// What a run reported: "1 2 4' 7" (' marks a record that came back as it was before the last
// change) and the lost records as "id:name" (the name empty when it was unreadable).
struct Report {
    std::string recovered, lost;
};

Report ParseReport(const std::string& out) {
    Report r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '\t');)
            f.push_back(part);
        if (f.size() >= 4 && f[0] == "recovered") {
            r.recovered += (r.recovered.empty() ? "" : " ") + f[1];
            if (line.find("before the last change") != std::string::npos)
                r.recovered += "'";
        } else if (f.size() >= 5 && f[0] == "lost") {
            r.lost += (r.lost.empty() ? "" : " ") + f[1] + ":" + f[3];
        }
    }
    return r;
}

std::set<uint16_t> Ids(const std::string& recovered) {
    std::set<uint16_t> ids;
    std::istringstream in(recovered);
    for (std::string id; in >> id;)
        ids.insert(static_cast<uint16_t>(std::stoi(id)));
    return ids;
}

// One damage per case, made on a copy of the book; every case runs on both formats. The
// offsets come from the book's own layout, so each case hits the part it names.
struct Damage {
    const char* what;
    std::function<void(const Book&, MemoryFile::Bytes&)> apply;
    const char* recovered; // what comes back, ' = as it was before the last change
    const char* lost;      // "id:name" of each record named lost
    const char* doraFax;   // the fax number Dora comes back with
    int exitCode;
};

void Flip(MemoryFile::Bytes& f, size_t at) {
    f.at(at) ^= 0xFF;
}

const Damage kDamages[] = {
    {"nothing damaged", [](const Book&, auto&) {}, "1 2 4 5 6 7", "", "4712", 0},
    // Slot B holds the last change (checked below), slot A the state before it.
    {"slot B, the newest: its index checksum", [](const Book&, auto& f) { Flip(f, 64 + 32); }, "1 2 4 5 6 7",
     "", "4711", 3},
    {"slot A, the one before: its index checksum", [](const Book&, auto& f) { Flip(f, 0 + 32); },
     "1 2 4 5 6 7", "", "4712", 0},
    // Both slots fail their checksums, but each index still matches the checksum its slot holds.
    {"both slots: a reserved byte",
     [](const Book&, auto& f) {
         Flip(f, 4);
         Flip(f, 64 + 4);
     },
     "1 2 4 5 6 7", "", "4712", 3},
    {"both slots: where their index lies",
     [](const Book&, auto& f) {
         Flip(f, 24 + 1);
         Flip(f, 64 + 24 + 1);
     },
     "", "", "", 4},
    {"the newest index: Bob's blob offset",
     [](const Book& b, auto& f) { Flip(f, b.newest.slot.index.offset + 1 * 16 + 4); }, "1 2' 4 5 6 7", "",
     "4712", 3},
    {"the newest index: Dora's blob checksum",
     [](const Book& b, auto& f) { Flip(f, b.newest.slot.index.offset + 2 * 16 + 12); }, "1 2 4' 5 6 7", "",
     "4711", 3},
    {"the index before the last change", [](const Book& b, auto& f) { Flip(f, b.previousIndex.offset + 20); },
     "1 2 4 5 6 7", "", "4712", 0},
    {"Dora's newest blob", [](const Book& b, auto& f) { Flip(f, b.Blob(4).offset + 8); }, "1 2 4' 5 6 7", "",
     "4711", 3},
    // Blobs that the last change did not touch are the same bytes in both states.
    {"Anna's blob, in her e-mail address",
     [](const Book& b, auto& f) { Flip(f, b.Blob(1).offset + b.Blob(1).length - 6); }, "2 4 5 6 7",
     "1:Anna Berg", "4712", 3},
    {"Bob's blob, the length of his name", [](const Book& b, auto& f) { Flip(f, b.Blob(2).offset + 4); },
     "1 4 5 6 7", "2:", "4712", 3},
    {"Team's blob, a member id",
     [](const Book& b, auto& f) { Flip(f, b.Blob(5).offset + b.Blob(5).length - 1); }, "1 2 4 6 7", "5:Team",
     "4712", 3},
    {"cut inside the header", [](const Book&, auto& f) { f.resize(100); }, "", "", "", 4},
    {"cut after the header", [](const Book&, auto& f) { f.resize(PhonebookFormat::kHeaderSize); }, "", "", "",
     4},
    {"cut after the last byte in use", [](const Book& b, auto& f) { f.resize(b.endInUse); }, "1 2 4 5 6 7",
     "", "4712", 0},
    {"cut through the newest index",
     [](const Book& b, auto& f) { f.resize(b.newest.slot.index.offset + 40); }, "1 2 4' 5' 6' 7'", "", "4711",
     3},
    {"cut where the newest index begins",
     [](const Book& b, auto& f) { f.resize(b.newest.slot.index.offset); }, "1' 2' 4' 5' 6' 7'", "", "4711",
     3},
    {"cut through the index before", [](const Book& b, auto& f) { f.resize(b.previousIndex.offset + 40); },
     "1' 2'", "", "", 3},
    {"zeros from the newest index on",
     [](const Book& b, auto& f) { std::fill(f.begin() + b.newest.slot.index.offset, f.end(), 0); },
     "1' 2' 4' 5' 6' 7'", "", "4711", 3},
};

TEST_F(RecoverTest, EachDamageGivesBackTheSoundRecords) {
    int n = 0;
    for (Format format : {Format::New, Format::Old}) {
        const Book book = MakeBook(format);
        ASSERT_EQ(book.newestSlot, 1);
        ASSERT_TRUE(book.previousIndex.offset < book.newest.slot.index.offset);
        for (const Damage& d : kDamages) {
            SCOPED_TRACE(std::string(format == Format::New ? "new format: " : "old format: ") + d.what);
            MemoryFile::Bytes damaged = book.bytes;
            d.apply(book, damaged);
            const fs::path in = dir / ("damaged" + std::to_string(++n));
            const fs::path out = dir / ("recovered" + std::to_string(n));
            WriteFile(in, damaged);

            const ToolRun run = Tool({"recover", in.string(), out.string()});
            EXPECT_EQ(run.code, d.exitCode) << run.out << run.err;
            EXPECT_EQ(ReadFile(in), damaged) << "the damaged file was written to";
            const Report report = ParseReport(run.out);
            EXPECT_EQ(report.recovered, d.recovered) << run.out;
            EXPECT_EQ(report.lost, d.lost) << run.out;
            if (d.exitCode == 4) {
                EXPECT_FALSE(fs::exists(out));
                continue;
            }

            // NEW checks clean, in the damaged file's format, and holds exactly the records
            // named recovered: ids kept, every text as the book has it, members that survived.
            const ToolRun check = Tool({"check", out.string()});
            EXPECT_EQ(check.code, 0) << check.out;
            EXPECT_NE(check.out.find(format == Format::New ? "new format" : "old format"), std::string::npos);
            const MemoryFile::Bytes made = ReadFile(out);
            PhonebookImage image;
            ASSERT_EQ(PhonebookFormat::Parse(made.data(), made.size(), image, nullptr), PB_OK);
            const std::set<uint16_t> ids = Ids(d.recovered);
            std::string got;
            for (const Record& r : image.records)
                got += (got.empty() ? "" : " ") + std::to_string(r.id);
            std::string want;
            for (uint16_t id : ids)
                want += (want.empty() ? "" : " ") + std::to_string(id);
            EXPECT_EQ(got, want);
            for (const Record& r : image.records) {
                if (!book.records.count(r.id))
                    continue;
                Record expected = book.records.at(r.id);
                if (r.id == 4)
                    expected.text[kFax] = std::u16string(d.doraFax, d.doraFax + std::strlen(d.doraFax));
                std::vector<uint16_t> members;
                for (uint16_t m : expected.members)
                    if (ids.count(m))
                        members.push_back(m);
                EXPECT_EQ(r.kind, expected.kind) << r.id;
                for (int t = 0; t < kTextCount; ++t)
                    EXPECT_EQ(ToUtf8(r.text[t]), ToUtf8(expected.text[t])) << r.id << " text " << t;
                EXPECT_EQ(r.members, members) << r.id;
            }
            if (d.exitCode == 0) {
                EXPECT_EQ(Dump(made), Dump(book.bytes));
            }
        }
    }
}

// Ids are kept, including the ones before the first record; an id handed out before (Dora's,
// the last one) is not handed out again; and a record that the last change removed stays
// removed even when the state before it is read for a damaged record.
TEST_F(RecoverTest, IdsStayAndRemovedRecordsStayRemoved) {
    auto bytes = NewBook(Format::New);
    {
        MemoryFile io(bytes);
        text::Windows1252 codec;
        EngineCore core(codec);
        Format f;
        ASSERT_EQ(core.Open(io, 1, f), PB_OK);
        uint16_t id;
        for (const char16_t* name : {u"Anna", u"Bob", u"Carl", u"Dora"}) {
            Record r;
            r.text[kName] = name;
            ASSERT_EQ(core.Add(io, 1, r, id), PB_OK);
        }
        ASSERT_EQ(core.Remove(io, 1, 1), PB_OK);
        ASSERT_EQ(core.Remove(io, 1, 4), PB_OK);
    }
    PhonebookImage image;
    ASSERT_EQ(PhonebookFormat::Parse(bytes->data(), bytes->size(), image, nullptr), PB_OK);
    const Extent bob = image.blobs[image.Find(2)];
    struct Case {
        const char* what;
        size_t flip; // 0: none
        const char* recovered;
        const char* lost;
        int exitCode;
    } cases[] = {
        {"nothing damaged", 0, "2 3", "", 0},
        {"Bob's blob", bob.offset + bob.length - 3, "3", "2:Bob", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFile::Bytes damaged = *bytes;
        if (c.flip)
            Flip(damaged, c.flip);
        const fs::path in = dir / (std::string(c.what) + ".qpb"),
                       out = dir / (std::string(c.what) + "-new.qpb");
        WriteFile(in, damaged);
        const ToolRun run = Tool({"recover", in.string(), out.string()});
        EXPECT_EQ(run.code, c.exitCode) << run.out;
        const Report report = ParseReport(run.out);
        EXPECT_EQ(report.recovered, c.recovered) << run.out;
        EXPECT_EQ(report.lost, c.lost) << run.out;
        EXPECT_EQ(Tool({"add-entry", out.string(), "Emil", "5"}).out, "5\n");
    }
}

TEST_F(RecoverTest, RefusesWithoutTouchingAFile) {
    const fs::path book = dir / "book.qpb", other = dir / "other.qpb";
    ASSERT_EQ(Tool({"create", book.string()}).code, 0);
    ASSERT_EQ(Tool({"add-entry", book.string(), "Anna", "1"}).code, 0);
    WriteFile(other, {'k', 'e', 'e', 'p'});
    const MemoryFile::Bytes bookBytes = ReadFile(book), otherBytes = ReadFile(other);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"NEW exists", {"recover", book.string(), other.string()}, 1, "already exists"},
        {"NEW is DAMAGED", {"recover", book.string(), book.string()}, 1, "already exists"},
        {"no DAMAGED", {"recover", (dir / "missing.qpb").string(), (dir / "n.qpb").string()}, 1, "not found"},
        {"no NEW given", {"recover", book.string()}, 2, "recover DAMAGED NEW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.exitCode);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(book), bookBytes);
        EXPECT_EQ(ReadFile(other), otherBytes);
        EXPECT_FALSE(fs::exists(dir / "n.qpb"));
    }
}

} // namespace
