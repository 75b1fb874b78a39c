// A look at a file before it is imported: the field delimiter it is written with, and whether
// it begins with headings. Spreadsheets in much of Europe write ";" between values.
#include "CsvTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace csvtest;

// Each row gives a file's first bytes, the field delimiter the layout starts with, whether the
// look may replace it, and what the look must report: the delimiter it settled on, and whether the
// first non-blank line was taken as headings.
struct DelimiterCase {
    const char* what;
    std::string bytes;
    std::u16string asked; // the field delimiter chosen
    // When false, the look must report the delimiter it was given unchanged, even for a file
    // plainly written with semicolons.
    bool findDelimiter;
    std::u16string found;
    bool headings;
};

// The rule these rows pin down: a heading line's delimiter wins over any choice. A data line
// replaces only the default comma, and only when the line holds no comma outside quotes. A file of
// one column, or an empty one, keeps whatever was chosen.
const DelimiterCase kDelimiterCases[] = {
    {"headings with semicolons: the file's own, though the line holds a comma too",
     "Name;Fax;Notes, more\r\nAnna;030 1;x\r\n", u",", true, u";", true},
    {"headings with tabs", "First Name\tLast Name\tBusiness Fax\r\nAnna\tBerg\t030 1\r\n", u",", true, u"\t",
     true},
    {"headings win over another delimiter chosen", "Name;Fax\r\nAnna;030 1\r\n", u"\t", true, u";", true},
    {"data with semicolons and no comma, the comma being only the default", "Anna;030 1\r\nBob;030 2\r\n",
     u",", true, u";", false},
    {"data with tabs and no comma", "Anna\t030 1\r\n", u",", true, u"\t", false},
    {"data with semicolons and a comma: the comma stands", "Berg, Anna;030 1\r\n", u",", true, u",", false},
    {"data with semicolons while tab was chosen: the choice stands", "Anna;030 1\r\n", u"\t", true, u"\t",
     false},
    {"blank lines before the first line are passed over", "\r\n  \r\nName;Fax\r\nAnna;030 1\r\n", u",", true,
     u";", true},
    {"a comma inside quotes counts for nothing", "\"Name\";\"Fax\";\"Notes, more\"\r\nAnna;030 1;x\r\n", u",",
     true, u";", true},
    {"nothing to find when not asked to", "Name;Fax\r\nAnna;030 1\r\n", u",", false, u",", false},
    {"a file of one column keeps the choice", "Anna\r\n", u",", true, u",", false},
    {"an empty file keeps the choice", "", u",", true, u",", false},
};

TEST(FileDelimiter, IsTakenFromHeadingsAndFromALineWithoutTheDefaultComma) {
    for (const DelimiterCase& c : kDelimiterCases) {
        // Each case is looked at twice: the whole file in one read (SIZE_MAX) and one byte per
        // read. The result must not depend on where a read ends, for example between the two bytes
        // of a CR LF.
        for (size_t piece : {SIZE_MAX, size_t{1}}) {
            SCOPED_TRACE(c.what);
            // The layout's record delimiter is CR LF; only the field delimiter varies with the
            // case.
            csv::CsvLayout layout = Layout(u"\r\n", c.asked);
            layout.columns = csv::CsvHeadingMap::kMaxColumns;
            const csv::CsvProbe probe = LookAt(c.bytes, layout, c.findDelimiter, piece);
            // Both sides are turned into UTF-8 so that a failure prints readable text rather than
            // char16_t units.
            EXPECT_EQ(text::ToUtf8(probe.fieldDelimiter), text::ToUtf8(c.found));
            EXPECT_EQ(probe.headings, c.headings);
        }
    }
}

// What the look found is what the import reads with: a spreadsheet's semicolon file with its
// heading row gives its entries.
TEST(FileDelimiter, ASemicolonFileWithHeadingsImportsItsEntries) {
    // The literal is split after the escape because a hex escape keeps taking hex digits: written
    // as one literal, the "e" that follows would join the escape. The rows are a heading row, a
    // row with 8-bit letters, a row of nothing but delimiters, and a row with an empty
    // organization.
    const std::string bytes = "Name;Fax number;Organization\r\nM\xFCller;030-1234;Stra\xDF"
                              "e AG\r\n;;\r\n"
                              "Anna;040 1;\r\n";
    csv::CsvLayout layout = Layout();
    layout.columns = csv::CsvHeadingMap::kMaxColumns;
    // The look runs with findDelimiter set, on a layout still holding the default comma.
    const csv::CsvProbe probe = LookAt(bytes, layout, true);
    ASSERT_EQ(text::ToUtf8(probe.fieldDelimiter), ";");
    ASSERT_TRUE(probe.headings);
    // The reader only splits on what the layout holds, so the found semicolon must be copied in;
    // with the comma left, each row would be one value.
    layout.fieldDelimiter = probe.fieldDelimiter;
    csv::MemorySource source(bytes);
    const text::Windows1252 codec;
    csv::CsvReader reader(source, layout, codec);
    const csv::CsvRecordRules rules(kFaxCharacters, kMailboxCharacters);
    std::vector<std::string> entries;
    csv::ImportCounters counters;
    // Passing &probe.map makes the importer take its columns from the matched headings. The
    // callback appends the entry and returns 0, the phonebook's answer for an added entry.
    EXPECT_TRUE(csv::CsvImporter().Run(
        reader, rules, [&](const csv::ImportedEntry& e) { return entries.push_back(Line(e)), 0; }, counters,
        &probe.map));
    // The dash leaves the fax number, the organization comes from its heading, and the 8-bit
    // letters arrive as UTF-8.
    EXPECT_EQ(entries, (std::vector<std::string>{"M\xC3\xBCller|0301234|Stra\xC3\x9F"
                                                 "e AG|||",
                                                 "Anna|040 1||||"}));
    // Only the two data rows count: the heading row and the ";;" row are not processed at all.
    EXPECT_EQ(counters.processed, 2);
    // 1252 reports that a file asked for as UTF-8 was read in that code page instead.
    EXPECT_EQ(counters.readAsCodePage, 1252u);
}

// What a look reads of a file: a bounded start that ends between two records.
TEST(CsvProbeStart, ReadsABoundedStartThatEndsAtALineBreak) {
    const size_t bound = csv::CsvProbe::kLookBytes;
    const std::string line(99, 'a');
    std::string lines;
    while (lines.size() < bound + 500)
        lines += line + "\n"; // 100 bytes a line
    // kept is how many leading bytes ReadStart must hand back. For a bound of 1050, the long file
    // keeps 1050 - 50 = 1000 bytes, ending just after the break at offset 999. The UTF-16 file is
    // 2 + (bound - 3) + 1 = bound bytes up to its "\n", so exactly the bound is kept.
    const struct {
        const char* what;
        std::string file;
        bool looked;
        size_t kept;
    } cases[] = {
        {"a small file whole", "Name,Fax\r\nAnna,1", true, 16},
        {"exactly the bound, whole", std::string(bound, 'x'), true, bound},
        {"a long file up to its last line break within the bound", lines, true, bound - bound % 100},
        {"no line break within the bound: nothing to look at", std::string(bound + 1, 'x'), false, 0},
        {"UTF-16 keeps its units whole", "\xFF\xFE" + std::string(bound - 3, 'a') + "\n" + std::string(9, 'b'), true,
         bound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The source hands out at most 4096 bytes a read, so a start near the bound has to be
        // gathered over several reads.
        csv::MemorySource source(c.file, 4096);
        std::string start;
        // A false return means there is nothing to look at. start is then not checked.
        EXPECT_EQ(csv::CsvProbe::ReadStart(source, start), c.looked);
        if (c.looked) {
            EXPECT_EQ(start.size(), c.kept);
            // The kept bytes must be the file's own leading bytes, with nothing converted or
            // dropped.
            EXPECT_EQ(start, c.file.substr(0, c.kept));
        }
    }
}

} // namespace
