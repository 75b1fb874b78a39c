// Exporting: the bytes the writer makes, what it does on a failing disk, and that what it writes
// imports back to the same entries.
#include "CsvTestSupport.h"

#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/MemorySink.h"
#include "exchange/csv/StdioFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace csvtest;
using F = csv::CsvField;
using Records = std::vector<std::vector<std::u16string>>;

// Encodes the records into memory and returns the bytes. The same Windows-1252 codec is always
// passed in, but the layout decides what is used: Layout() gives UTF-8 (the Greek letters come out
// as CE 91 CE BB), while a layout built with false gives Windows-1252 bytes. Every record write
// and the Finish call are expected to succeed, so any failure shows up in the calling test.
std::string Write(const csv::CsvLayout& layout, const Records& records) {
    csv::MemorySink sink;
    const text::Windows1252 codec;
    csv::CsvWriter writer(sink, layout, codec);
    for (const auto& r : records)
        EXPECT_TRUE(writer.WriteRecord(r));
    EXPECT_TRUE(writer.Finish());
    return sink.bytes;
}

// One row of the table: a description for the failure trace, the layout, the records, and the
// exact bytes expected.
struct WriteCase {
    const char* what;
    csv::CsvLayout layout;
    Records records;
    std::string bytes;
};

const WriteCase kWriteCases[] = {
    {"plain values as they stand; empty ones leave their delimiters; no header, no byte-order mark",
     Layout(),
     {{u"Anna", u"+49 30 1234", u"", u"555", u"", u""}, {u"\u0391\u03bb", u"1", u"a.b", u"", u"x@y", u"7"}},
     "Anna,+49 30 1234,,555,,\r\n\xCE\x91\xCE\xBB,1,a.b,,x@y,7\r\n"},
    {"a value with the field delimiter or a quote is quoted, inner quotes doubled",
     Layout(),
     {{u"Smith, John", u"1"}, {u"5\" disk", u"2"}, {u"\"", u"3"}},
     "\"Smith, John\",1\r\n\"5\"\" disk\",2\r\n\"\"\"\",3\r\n"},
    {"a line break is quoted even when the record delimiter is a form feed; so is the form feed",
     Layout(u"\f"),
     {{u"two\nlines", u"1"}, {u"cr\r", u"2"}, {u"f\f", u"3"}},
     "\"two\nlines\",1\f\"cr\r\",2\f\"f\f\",3\f"},
    {"white space at either end is quoted, inside it is not",
     Layout(),
     {{u" Anna", u"1 2 3"}, {u"Bob\t", u"4"}},
     "\" Anna\",1 2 3\r\n\"Bob\t\",4\r\n"},
    {"a fax number with a dash is quoted; a name with one is not",
     Layout(u"\r\n", u",", {F::Name, F::FaxNumber, F::PhoneNumber}),
     {{u"Jean-Luc", u"030-1", u"555-1"}},
     "Jean-Luc,\"030-1\",555-1\r\n"},
    {"no field: a record delimiter per entry", Layout(u"\r\n", u",", {}), {{}, {}}, "\r\n\r\n"},
    {"the first of a record of empty values is quoted, so that it does not read as a blank row",
     Layout(u"\r\n", u",", {F::Name, F::FaxNumber}),
     {{u"", u""}, {u"A", u""}},
     "\"\",\r\nA,\r\n"},
    {"8-bit: Windows-1252, with \"?\" for what it lacks (one for a character beyond the BMP)",
     Layout(u"\r\n", u",", kDefaultFields, false),
     {{u"M\u00fcller \u20ac", u"1", u"\u03a9", u"\U0001F600"}},
     "M\xFCller \x80,1,?,?\r\n"},
    {"a first value whose bytes look like a byte-order mark is quoted",
     Layout(u"\r\n", u",", kDefaultFields, false),
     {{u"\u00ef\u00bb\u00bfx", u"1"}, {u"\u00ef\u00bb\u00bfy", u"2"}},
     "\"\xEF\xBB\xBFx\",1\r\n\xEF\xBB\xBFy,2\r\n"},
    {"equal record and field delimiters: each value followed by it",
     Layout(u",", u","),
     {{u"A", u"1", u""}, {u"B,", u"2", u""}},
     "A,1,,\"B,\",2,,"},
    {"a delimiter that begins the other: every value quoted",
     Layout(u"ab", u"a"),
     {{u"x", u""}, {u"b", u"1"}},
     "\"x\"a\"\"ab\"b\"a\"1\"ab"},
    {"a delimiter holding a quote: nothing can be quoted, values stand as they are",
     Layout(u"\r\n", u"\""),
     {{u"a b", u"1"}},
     "a b\"1\r\n"},
};

// SCOPED_TRACE puts the case's description into any failure, so a broken row can be told from the
// others.
TEST(CsvWriter, WritesTheBytes) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Write(c.layout, c.records), c.bytes);
    }
}

// A path keeps its name when it already ends in .csv or .txt, in any letter case. Otherwise ".csv"
// is appended: "book.dat" becomes "book.dat.csv". A trailing dot takes the extension directly, so
// "C:\\book." gives "C:\\book.csv". Only the last extension counts, so "a.csv.bak" still gets
// ".csv".
TEST(CsvWriter, ExportFileName) {
    const struct {
        const char16_t* path;
        const char16_t* written;
    } cases[] = {
        {u"C:\\book", u"C:\\book.csv"}, {u"C:\\book.", u"C:\\book.csv"},
        {u"book.TXT", u"book.TXT"},     {u"book.Csv", u"book.Csv"},
        {u"book.dat", u"book.dat.csv"}, {u"a.csv.bak", u"a.csv.bak.csv"},
        {u"csv", u"csv.csv"},           {u"", u".csv"},
    };
    // The path is streamed as UTF-8 so a failure shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(csv::ExportFileName(c.path), c.written) << text::ToUtf8(c.path);
}

// Whatever the values hold, an export imports back to the same entries, with every delimiter
// choice: the dialog's, custom ones of several characters, and record and field delimiter equal.
// Only a fax number's dashes, which dial nothing, do not come back.
TEST(CsvWriter, ExportImportsBackToTheSameEntries) {
    // The values are chosen to collide with the delimiters below. They hold quotes at either end,
    // lone CR and LF, spaces at the edges, a U+FEFF at the start, a character beyond the BMP, the
    // delimiter strings themselves, and dashes in the fax column.
    const Records entries = {
        {u"Smith, John", u"+1 (555) 123-4567", u"A \"quoted\" org", u"line1\r\nline2", u"tab\there", u"7"},
        {u" leading", u"030-1", u"trailing ", u"\rCR", u"LF\n", u""},
        {u"\u0391\u03bb\u03ad\u03be\u03b7\u03c2", u"0", u"\u05e9\u05dc\u05d5\u05dd", u"\U0001F600 emoji", u"",
         u"999"},
        {u"#<f>;,\t|", u"1", u"<r>##||\f", u"\"", u"\"\"", u""},
        {u"\uFEFFmark", u"2", u"", u"", u"", u""},
        {u"\"starts", u"3", u"ends\"", u"-", u",", u"1"},
        {u"x", u"4", u"", u"", u"", u""},
    };
    // The pairs include equal delimiters, delimiters of several characters, one delimiter that
    // begins the other ("##" and "#"), and CR as the field delimiter under an LF record delimiter.
    const struct {
        const char16_t* record;
        const char16_t* field;
    } delimiters[] = {
        {u"\r\n", u","}, {u"\r", u","},      {u"\f", u","},   {u"\r\n", u"\t"}, {u"\r\n", u";"},
        {u",", u","},    {u"\r\n", u"\r\n"}, {u"##", u"#"},   {u"<r>", u"<f>"}, {u"\n", u"\t"},
        {u"||", u"||"},  {u"\n", u"\r"},     {u";", u"\r\n"},
    };
    // The expected lines drop the fax column's dashes: "+1 (555) 123-4567" comes back as "+1 (555)
    // 1234567", and "030-1" as "0301". The "-" in the fourth column stays.
    std::vector<std::string> expected;
    for (const auto& e : entries) {
        std::u16string fax = e[1];
        std::erase(fax, u'-');
        expected.push_back(Line({e[0], fax, e[2], e[3], e[4], e[5]}));
    }
    for (const auto& d : delimiters) {
        const csv::CsvLayout layout = Layout(d.record, d.field);
        SCOPED_TRACE(text::ToUtf8(u"record [" + std::u16string(d.record) + u"] field [" + d.field + u"]"));
        // Writing and reading use the same layout, so this passes only if the reader undoes every
        // quote the writer added.
        const Imported back = Import(Write(layout, entries), layout);
        EXPECT_EQ(back.entries, expected);
        // Every written record must count as processed, including the one whose values are all
        // empty.
        EXPECT_EQ(back.counters.processed, static_cast<int>(entries.size()));
    }
}

// Round trip in Windows-1252. The euro sign is byte 0x80 and reads back as U+20AC (E2 82 AC in
// UTF-8). The Omega has no byte in the page and returns as "?". The comma inside the name survives
// because it was quoted.
TEST(CsvWriter, EightBitExportImportsBackWithQuestionMarksForWhatThePageLacks) {
    const csv::CsvLayout layout = Layout(u"\r\n", u",", kDefaultFields, false);
    const Imported back =
        Import(Write(layout, {{u"M\u00fcller, \u00c5sa", u"1", u"\u20ac \u03a9", u"", u"", u""}}), layout);
    EXPECT_EQ(back.entries, (std::vector<std::string>{"M\xC3\xBCller, \xC3\x85sa|1|\xE2\x82\xAC ?|||"}));
}

// The export tells the user how many characters became "?": each record says how many of its own.
TEST(CsvWriter, CountsTheCharactersThePageLacksInEachRecord) {
    const struct {
        const char* what;
        bool utf8;
        std::vector<std::u16string> values;
        size_t replaced;
    } cases[] = {
        {"all of them in the page", false, {u"M\u00fcller \u20ac", u"1"}, 0},
        {"a Greek letter and a character beyond the BMP", false, {u"\u03a9", u"1", u"\U0001F600"}, 2},
        {"a first value written twice, the second time quoted, is counted once",
         false,
         {u"\u00ef\u00bb\u00bf\u03a9", u"1"},
         1},
        {"UTF-8 holds them all", true, {u"\u03a9", u"\U0001F600"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        csv::MemorySink sink;
        const text::Windows1252 codec;
        const csv::CsvLayout layout = Layout(u"\r\n", u",", kDefaultFields, c.utf8);
        csv::CsvWriter writer(sink, layout, codec);
        // The count starts at 99, so a writer that never sets it fails every case.
        size_t replaced = 99;
        EXPECT_TRUE(writer.WriteRecord(c.values, &replaced));
        EXPECT_EQ(replaced, c.replaced);
    }
}

// A sink that fails as a full disk or a lost share does: at one write, or only when the system
// flushes at the close.
class FailingSink : public csv::ByteSink {
public:
    // failingWrite is the 1-based number of the first Write call that fails. Because the counter
    // keeps rising, every later call fails too.
    FailingSink(int failingWrite, bool failClose) : failingWrite_(failingWrite), failClose_(failClose) {}
    // Each call is counted, failing ones included, so the test can check that nothing reaches the
    // sink after the first failure.
    bool Write(const void* data, size_t size) override {
        ++writes;
        if (writes >= failingWrite_)
            return false;
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    // Each close is counted so the test can check the writer closes exactly once.
    bool Close() override {
        ++closes;
        return !failClose_;
    }
    int writes = 0, closes = 0;
    std::string bytes;

private:
    int failingWrite_;
    bool failClose_;
};

// In the close case, every one of the 20000 records is expected to be accepted. That relies on the
// writer making fewer than 1000 sink writes for them.
TEST(CsvWriter, EveryWriteFailureIsReported) {
    const struct {
        const char* what;
        int failingWrite;
        bool failClose;
    } cases[] = {
        {"the first write fails (a full disk)", 1, false},
        {"a later write fails (a share lost on the way)", 3, false},
        {"only the flush at the close fails", 1000, true},
    };
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    const std::vector<std::u16string> record = {
        u"Somebody With A Long Name", u"+49 30 1234 5678", u"ACME", u"555", u"somebody@example.org", u"7"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingSink sink(c.failingWrite, c.failClose);
        csv::CsvWriter writer(sink, layout, codec);
        bool allWritten = true;
        // WriteRecord comes first in the expression, so it is called for every record even after a
        // failure. With allWritten first, short-circuiting would skip the later calls.
        for (int i = 0; i < 20000; ++i)
            allWritten = writer.WriteRecord(record) && allWritten;
        EXPECT_EQ(allWritten, c.failClose);
        // Finish reports a failure both for an earlier failed write and for a failed close.
        EXPECT_FALSE(writer.Finish());
        EXPECT_EQ(sink.closes, 1);
        // Nothing is written after the failure: the file stays as the system left it.
        if (!c.failClose) {
            // The writes count equals the number of the failing write: neither later records nor
            // Finish call the sink again.
            EXPECT_EQ(sink.writes, c.failingWrite);
        }
        // Once a failure has happened, every further record is refused.
        EXPECT_FALSE(writer.WriteRecord(record));
    }
}

// A path inside a missing directory cannot be created, so the factory returns null.
TEST(CsvWriter, StdioFileReportsAFullDeviceAndAPathItCannotCreate) {
    EXPECT_EQ(csv::StdioFile::CreateForWriting(
                  (std::filesystem::temp_directory_path() / "no-such-dir" / "a.csv").string()),
              nullptr);
    // /dev/full opens but refuses every write for lack of space, which exists only on some
    // systems.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    auto file = csv::StdioFile::CreateForWriting("/dev/full");
    ASSERT_NE(file, nullptr);
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    csv::CsvWriter writer(*file, layout, codec);
    writer.WriteRecord({u"A", u"1"}); // small enough to wait in the stream's buffer
    // The failure surfaces only when the buffered bytes are flushed at the close, and Finish must
    // still report it.
    EXPECT_FALSE(writer.Finish());
}

} // namespace
