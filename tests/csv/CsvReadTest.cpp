// Importing small files: what each gives, read at once and in small pieces.
#include "CsvTestSupport.h"

#include "exchange/csv/CsvReader.h"

#include <gtest/gtest.h>

namespace {

using namespace csvtest;
using csv::CsvField;
using F = CsvField;

// These are the three ImportCounters fields that every case checks. Duplicates and the other
// counters are not compared here.
struct Counts {
    int processed, added, rejected;
};

struct ReadCase {
    const char* what;
    std::string bytes;
    csv::CsvLayout layout;
    std::vector<std::string> entries;
    Counts counts;
    unsigned readAsCodePage = 0; // a file asked for as UTF-8 that is not: the page it was read in
};

// This single value is far longer than any one read in these tests, so a record has to grow across
// many reads before it is whole.
const std::string kLong(300000, 'x');

// 900 lines, all of them UTF-8 but the last, whose one 8-bit letter makes the whole file 8-bit:
// the first line's two bytes that look like UTF-8 are two 8-bit letters too.
std::string BadByteOnLine900() {
    std::string bytes = "M\xC3\xBCller,1\r\n";
    for (int line = 2; line < 900; ++line)
        bytes += "N,2\r\n";
    return bytes + "Z\xFCrich,3\r\n";
}

// Entries are in Line's order, name|fax|organization|phone|email|mailbox, and counts are
// {processed, added, rejected}. Blank rows are not processed at all, while a record the rules
// refuse is processed and rejected. The header row "Name,Fax,Organization" is refused because its
// fax value holds letters that kFaxCharacters lacks, giving {2, 1, 1}.
const ReadCase kReadCases[] = {
    {"six values a line; the last line has no line break",
     "Anna,+49 30 1234,ACME,555,anna@example.org,7\r\nBob,0815,,,,\r\nCarl,3,,,,8",
     Layout(),
     {"Anna|+49 30 1234|ACME|555|anna@example.org|7", "Bob|0815||||", "Carl|3||||8"},
     {3, 3, 0}},
    {"blank and white-space lines are passed over, in the middle and at the end",
     "A,1\r\n\r\n   \r\n\r\nB,2\r\n\r\n",
     Layout(),
     {"A|1||||", "B|2||||"},
     {2, 2, 0}},
    {"rows of nothing but delimiters and white space are blank rows, as spreadsheets write them",
     ",,,,,\r\nA,1\r\n,,,,,\r\n\r\n , ,\t,\r\nB,2\r\n,,,,,",
     Layout(),
     {"A|1||||", "B|2||||"},
     {2, 2, 0}},
    {"blank rows between semicolons; a quoted empty value makes a row that is no blank row",
     "A;1\r\n ; ;\r\n;;\r\nB;2\r\n\"\";\r\n",
     Layout(u"\r\n", u";"),
     {"A|1||||", "B|2||||"},
     {3, 2, 1}},
    {"with CR LF chosen, LF alone and CR alone end a record too",
     "A,1\nB,2\rC,3\r\nD,4\n",
     Layout(),
     {"A|1||||", "B|2||||", "C|3||||", "D|4||||"},
     {4, 4, 0}},
    {"with CR chosen, a file of CR LF lines gives one record a line",
     "A,1\r\nB,2\r\n",
     Layout(u"\r"),
     {"A|1||||", "B|2||||"},
     {2, 2, 0}},
    {"equal record and field delimiters: a record is its count of values",
     "A,1,,,,,B,2,,,,,",
     Layout(u",", u","),
     {"A|1||||", "B|2||||"},
     {2, 2, 0}},
    {"equal delimiters with line breaks between records and after the last",
     "A,1,,,,,\r\nB,2,,,,,\r\n",
     Layout(u",", u","),
     {"A|1||||", "B|2||||"},
     {2, 2, 0}},
    {"a quoted value holds the field delimiter, a doubled quote and a line break",
     "\"Smith, John\",1\r\n\"Say \"\"hi\"\"\",2\r\n\"two\r\nlines\",3\r\n",
     Layout(),
     {"Smith, John|1||||", "Say \"hi\"|2||||", "two\r\nlines|3||||"},
     {3, 3, 0}},
    {"an empty quoted value is empty and the next value is read on",
     "A,1,\"\",555\r\n",
     Layout(),
     {"A|1||555||"},
     {1, 1, 0}},
    {"unquoted values are trimmed, quoted ones keep their blanks; a fax number loses its dashes either way",
     "  Anna  , 030-123-4 ,\" ACME \"\r\n\"Bob\",\"030-1\"\r\n",
     Layout(),
     {"Anna|0301234| ACME |||", "Bob|0301||||"},
     {2, 2, 0}},
    {"white space around a quoted value",
     "  \"Smith, John\"  , \"1\"\t\r\n",
     Layout(),
     {"Smith, John|1||||"},
     {1, 1, 0}},
    {"a quote inside an unquoted value is an ordinary character",
     "5\" disk,1\r\n",
     Layout(),
     {"5\" disk|1||||"},
     {1, 1, 0}},
    {"no fax number, a fax character or a mailbox character outside the allowed ones: rejected",
     "A,12a\r\nB,\r\nC,1,,,,x\r\nD,1,,,,12\r\n",
     Layout(),
     {"D|1||||12"},
     {4, 1, 3}},
    {"a header row is rejected, not stored",
     "Name,Fax,Organization\r\nA,1,Org\r\n",
     Layout(),
     {"A|1|Org|||"},
     {2, 1, 1}},
    {"the name from its two parts; with both empty the phonebook refuses it, counted as rejected",
     "John,Smith,1\r\nJohn,,2\r\n,Smith,3\r\n,,4\r\n",
     Layout(u"\r\n", u",", {F::NamePart1, F::NamePart2, F::FaxNumber}),
     {"John Smith|1||||", "John|2||||", "Smith|3||||"},
     {4, 3, 1}},
    {"the fields in the layout's order",
     "7,A,1\r\n",
     Layout(u"\r\n", u",", {F::Mailbox, F::Name, F::FaxNumber}),
     {"A|1||||7"},
     {1, 1, 0}},
    {"values past the layout are dropped; missing ones are empty",
     "A,1,extra,\"more,\"\r\nB\r\n",
     Layout(u"\r\n", u",", {F::Name, F::FaxNumber}),
     {"A|1||||"},
     {2, 1, 1}},
    {"a UTF-8 byte-order mark is skipped", "\xEF\xBB\xBF\"Anna\",1\r\n", Layout(), {"Anna|1||||"}, {1, 1, 0}},
    {"a UTF-8 byte-order mark makes a file UTF-8 even when 8-bit was chosen",
     "\xEF\xBB\xBF\xC3\x84rzte,1\r\n",
     Layout(u"\r\n", u",", kDefaultFields, false),
     {"\xC3\x84rzte|1||||"},
     {1, 1, 0}},
    {"UTF-16 little endian with tabs, as a spreadsheet saves Unicode text",
     Utf16(u"Name\tFax\r\n\u0391\u03bb\u03ad\u03be\u03b7\u03c2\t123\r\n\"\u05e9\u05dc\u05d5\u05dd\"\t456\r\n"
           u"\U0001F600\t7\r\n",
           true),
     Layout(u"\r\n", u"\t"),
     {"\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7\xCF\x82|123||||", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D|456||||",
      "\xF0\x9F\x98\x80|7||||"},
     {4, 3, 1}},
    {"UTF-16 big endian",
     Utf16(u"\u00c4rzte,1\r\n", false),
     Layout(u"\r\n", u",", kDefaultFields, false),
     {"\xC3\x84rzte|1||||"},
     {1, 1, 0}},
    {"8-bit text is Windows-1252",
     "M\xFCller,1\r\n\x80uro,2\r\n",
     Layout(u"\r\n", u",", kDefaultFields, false),
     {"M\xC3\xBCller|1||||", "\xE2\x82\xAC"
                             "uro|2||||"},
     {2, 2, 0}},
    {"a file asked for as UTF-8 that is not is read as Windows-1252, as a spreadsheet's CSV",
     "M\xFCller,0301234\r\nB\xE4"
     "ckerei Z\xFCrich,0305678\r\n",
     Layout(),
     {"M\xC3\xBCller|0301234||||", "B\xC3\xA4"
                                   "ckerei Z\xC3\xBCrich|0305678||||"},
     {2, 2, 0},
     1252},
    {"a UTF-8 file stays UTF-8", "M\xC3\xBCller,1\r\n", Layout(), {"M\xC3\xBCller|1||||"}, {1, 1, 0}},
    {"one byte that is no UTF-8, on the last of 900 lines, makes the whole file 8-bit",
     BadByteOnLine900(),
     Layout(),
     {"M\xC3\x83\xC2\xBCller|1||||", "N|2||||", "Z\xC3\xBCrich|3||||"},
     {900, 3, 0},
     1252},
    {"a file that ends inside a UTF-8 sequence is no UTF-8",
     "1,A\r\n2,B\xC3",
     Layout(u"\r\n", u",", {F::FaxNumber, F::Name}),
     {"A|1||||", "B\xC3\x83|2||||"},
     {2, 2, 0},
     1252},
    {"behind a UTF-8 byte-order mark the file is UTF-8 whatever it holds: a bad byte becomes U+FFFD",
     "\xEF\xBB\xBF"
     "A\xFC,1\r\n",
     Layout(),
     {"A\xEF\xBF\xBD|1||||"},
     {1, 1, 0}},
    {"semicolons as field delimiter",
     "A;1;Org, Inc.\r\n",
     Layout(u"\r\n", u";"),
     {"A|1|Org, Inc.|||"},
     {1, 1, 0}},
    {"form feed and a multi-character field delimiter",
     "A||1\fB||\"2||\"\f\f",
     Layout(u"\f", u"||"),
     {"A|1||||", "B|2||||||"},
     {2, 2, 0}},
    {"a quote that never closes costs its own record only",
     "A,1\r\n\"B,2\r\nC,3\r\n",
     Layout(),
     {"A|1||||", "C|3||||"},
     {3, 2, 1}},
    {"text after a closing quote makes the record unreadable; the next one is read",
     "\"A\"x,1\r\nB,2\r\n",
     Layout(),
     {"B|2||||"},
     {2, 1, 1}},
    {"a record longer than any read is read whole, and the next one after it",
     "A,1," + kLong + "\r\nB,2\r\n",
     Layout(),
     {"A|1|" + kLong + "|||", "B|2||||"},
     {2, 2, 0}},
};

// The parameter is how many bytes the source hands out per read; SIZE_MAX hands out the whole file
// at once.
class ReadCases : public ::testing::TestWithParam<size_t> {};

// The same file read at once and handed out a few bytes per read gives the same entries: no
// character, delimiter or quote is lost where a read ends.
TEST_P(ReadCases, GivesTheEntries) {
    // Every case runs under every parameter, so each expected list must come out the same however
    // the bytes are cut.
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        const Imported got = Import(c.bytes, c.layout, GetParam());
        // Run succeeds for every case, including an unclosed quote or text after a closing quote.
        // Those cost one record, not the import.
        EXPECT_TRUE(got.read);
        EXPECT_EQ(got.entries, c.entries);
        EXPECT_EQ(got.counters.processed, c.counts.processed);
        EXPECT_EQ(got.counters.added, c.counts.added);
        EXPECT_EQ(got.counters.rejected, c.counts.rejected);
        // This is 0 wherever the file was read as asked or as its byte-order mark says. It is 1252
        // only where UTF-8 was asked and the bytes were not valid UTF-8.
        EXPECT_EQ(got.counters.readAsCodePage, c.readAsCodePage);
    }
}

// Reads of 1, 2, 3 and 7 bytes end at many different offsets. In some run, a CR LF, the
// two-character "||", a quote pair or a multi-byte sequence is split between two reads.
INSTANTIATE_TEST_SUITE_P(ReadPieces, ReadCases, ::testing::Values(SIZE_MAX, 1, 2, 3, 7),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // SIZE_MAX is named AtOnce and the others BytesPerRead1 and so on.
                             return info.param == SIZE_MAX ? std::string("AtOnce")
                                                           : "BytesPerRead" + std::to_string(info.param);
                         });

// The phonebook's answers: each refused record is counted under its reason and the import goes
// on; a failure of the phonebook's file is counted as such, never as merely processed.
TEST(CsvImport, CountsEachAnswerOfThePhonebook) {
    // Line i of the file is named after answers[i], and the callback returns that answer for it.
    // The name shows in a failure which code a record got.
    const struct {
        const char* name;
        int answer;
    } answers[] = {{"added", 0},        {"blank name", 1}, {"duplicate", 18}, {"full", 16},
                   {"write failed", 4}, {"read-only", 6},  {"no code", -1},   {"added too", 0}};
    std::string bytes;
    for (const auto& a : answers)
        bytes += std::string(a.name) + ",1\r\n";
    csv::MemorySource source(bytes);
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    csv::CsvReader reader(source, layout, codec);
    const csv::CsvRecordRules rules(kFaxCharacters, kMailboxCharacters);
    csv::ImportCounters counters;
    // The callback runs once per accepted record, in file order, which keeps next in step with the
    // lines.
    size_t next = 0;
    EXPECT_TRUE(csv::CsvImporter().Run(
        reader, rules, [&](const csv::ImportedEntry&) { return answers[next++].answer; }, counters));
    // From the tally: two 0 answers make added 2, 1 makes rejected, 18 duplicates and 16 overflow.
    // The answers 4, 6 and -1 make failed 3. Run still returns true because none of these ends the
    // import.
    EXPECT_EQ(counters.processed, 8);
    EXPECT_EQ(counters.added, 2);
    EXPECT_EQ(counters.rejected, 1);
    EXPECT_EQ(counters.duplicates, 1);
    EXPECT_EQ(counters.overflow, 1);
    EXPECT_EQ(counters.failed, 3);
}

// A source that fails after handing out its first bytes (a share that goes away).
class FailingSource : public csv::ByteSource {
public:
    FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    // The first call copies up to size bytes and returns Ok. Every later call reports nothing read
    // and returns Error.
    csv::ReadResult Read(void* buffer, size_t size, size_t* got) override {
        *got = 0;
        if (given_)
            return csv::ReadResult::Error;
        given_ = true;
        *got = std::min(size, bytes_.size());
        std::copy_n(bytes_.data(), *got, static_cast<char*>(buffer));
        return csv::ReadResult::Ok;
    }

private:
    std::string bytes_;
    bool given_ = false;
};

TEST(CsvImport, AReadErrorEndsTheImportAsAFailure) {
    // The bytes end inside a third record, "C,", so the failing second read comes in the middle of
    // it.
    FailingSource source("A,1\r\nB,2\r\nC,");
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    csv::CsvReader reader(source, layout, codec);
    const csv::CsvRecordRules rules(kFaxCharacters, kMailboxCharacters);
    csv::ImportCounters counters;
    int added = 0;
    // A read error makes Run return false, though entries were already added.
    EXPECT_FALSE(csv::CsvImporter().Run(
        reader, rules, [&](const csv::ImportedEntry&) { return ++added, 0; }, counters));
    // The record cut by the failure is not taken as if the file ended there.
    EXPECT_EQ(counters.processed, 2);
    // Both whole records before the failure were stored.
    EXPECT_EQ(counters.added, 2);
    std::vector<std::u16string> values;
    // After Run, the reader still answers ReadError on a further Next rather than reporting the
    // end of the file.
    EXPECT_EQ(reader.Next(values), csv::ReadStatus::ReadError);
}

} // namespace
