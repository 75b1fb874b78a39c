// Files that begin with a row of headings: address-book exports and our own export with
// headings. What is taken from which column, what is ignored, what is refused and counted.
#include "CsvTestSupport.h"

#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvReader.h"

#include <gtest/gtest.h>

namespace {

using namespace csvtest;

// Starts from the shared test layout and raises its column limit to the most columns the heading
// map handles, so the widest export below is read as one row.
csv::CsvLayout HeadingLayout() {
    csv::CsvLayout layout = Layout();
    layout.columns = csv::CsvHeadingMap::kMaxColumns;
    return layout;
}

// One heading-led file with what its import must give; each entry joins six fields with "|", and
// an empty field stays as an empty slot between bars.
struct HeadingCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> entries; // name|fax|organization|phone|email|mailbox
    // Counts after the heading row: processed counts every data row, rejected and noFaxNumber
    // count rows that gave no fax number.
    int processed, rejected, noFaxNumber;
};

// Worked example, the first case: Anna has Business Fax and Home Fax, and the business fax wins;
// Carl has only Home Fax, and "0815-22" comes out as "081522" because dashes go and blanks stay;
// Eva has no fax at all, so the three rows give processed 3, rejected 1, noFaxNumber 1. Phone
// numbers keep their dashes, as "(123) 555-1000" does in the desktop-client case.
const HeadingCase kHeadingCases[] = {
    {"a sixty-column office mail export: business fax before home fax, other columns ignored",
     "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\","
     "\"Job Title\",\"Business Street\",\"Business City\",\"Business Fax\",\"Business Phone\","
     "\"Business Phone 2\",\"Home Fax\",\"Home Phone\",\"Mobile Phone\",\"E-mail Address\","
     "\"E-mail Type\",\"E-mail 2 Address\",\"Notes\"\r\n"
     "\"Dr.\",\"Anna\",\"M\",\"Berg\",\"\",\"ACME\",\"Sales\",\"Head\",\"Main St 1\",\"Berlin\","
     "\"+49 30 1234\",\"555\",\"556\",\"999\",\"777\",\"0170\",\"anna@example.org\",\"SMTP\","
     "\"a2@example.org\",\"note\"\r\n"
     ",Carl,,Dorn,,,,,,,,,,0815-22,,,carl@example.org,,,\r\n"
     ",Eva,,Frei,,Shop,,,,,,123,,,,,eva@example.org,,,\r\n",
     {"Anna Berg|+49 30 1234|ACME|555|anna@example.org|", "Carl Dorn|081522|||carl@example.org|"},
     3,
     1,
     1},
    {"a contacts export of numbered type/value pairs: the pair typed fax is the fax",
     "Name,Given Name,Additional Name,Family Name,Yomi Name,Group Membership,E-mail 1 - Type,"
     "E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
     "Organization 1 - Type,Organization 1 - Name,Organization 1 - Title\n"
     "Anna Berg,Anna,,Berg,,* myContacts,* Work,anna@example.org,Work Fax,+49 30 1234,Mobile,0170 "
     "5,,ACME,CEO\n"
     ",Bob,,Ray,,* myContacts,,,Mobile,123,Home Fax,456,,,\n"
     "Cleo,,,,,* myContacts,,,Mobile,789,,,,,\n",
     {"Anna Berg|+49 30 1234|ACME|0170 5|anna@example.org|", "Bob Ray|456||123||"},
     3,
     1,
     1},
    {"a mail program's address book: display name before the parts, fax number column",
     "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
     "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Organization,Notes\n"
     "Anna,Berg,Dr. Anna Berg,Ann,anna@example.org,x@example.org,,555,666,+49 30 1234,,,ACME,\n"
     "Bob,Ray,,,,,,,,0201,,,,\n"
     "No,Fax,No Fax,,,,,555,,,,,,\n",
     {"Dr. Anna Berg|+49 30 1234|ACME|555|anna@example.org|", "Bob Ray|0201||||"},
     3,
     1,
     1},
    {"headings compared without case, surrounding blanks and stray quotes",
     "  'FAX' ,NAME , e-MAIL address\n1,Anna,a@example.org\n",
     {"Anna|1|||a@example.org|"},
     1,
     0,
     0},
    {"our own Hebrew headings, in another order than the export's",
     "\xD7\x9E\xD7\xA1\xD7\xA4\xD7\xA8 \xD7\xA4\xD7\xA7\xD7\xA1,\xD7\xA9\xD7\x9D," // fax number, name
     "\xD7\xAA\xD7\x99\xD7\x91\xD7\xAA \xD7\x93\xD7\x95\xD7\x90\xD7\xA8\r\n"       // mailbox
     "\"030-12\",Anna,7\r\n",
     {"Anna|03012||||7"},
     1,
     0,
     0},
    {"a desktop mail client's export, every value quoted: the fax loses its dashes all the same; "
     "an empty business phone gives way to the first other phone of the row in file order (company "
     "main, home, mobile, other), after the primary phone, never to another's phone, a fax or a pager",
     "\"First Name\",\"Last Name\",\"Company\",\"Assistant's Phone\",\"Business Fax\",\"Business Phone\","
     "\"Company Main Phone\",\"Home Fax\",\"Home Phone\",\"Mobile Phone\",\"Other Fax\",\"Other Phone\","
     "\"Pager\",\"Primary Phone\",\"E-mail Address\"\r\n"
     "\"Anna\",\"Berg\",\"ACME\",\"\",\"(123) 555-1111\",\"(123) 555-1000\",\"(123) 555-1999\",\"\",\"\","
     "\"(123) 555-1200\",\"\",\"\",\"\",\"\",\"anna@example.org\"\r\n"
     "\"Bob\",\"Ray\",\"Shop\",\"(123) 555-2900\",\"(123) 555-2222\",\"\",\"(123) 555-2000\",\"\","
     "\"(123) 555-2100\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
     "\"Cleo\",\"Dorn\",\"\",\"\",\"\",\"\",\"\",\"(123) 555-3333\",\"\",\"(123) 555-3100\",\"\","
     "\"(123) 555-3200\",\"\",\"\",\"\"\r\n"
     "\"Dan\",\"Eck\",\"\",\"\",\"(123) 555-4444\",\"\",\"\",\"\",\"\",\"\",\"(123) 555-4445\",\"\","
     "\"(123) 555-4900\",\"\",\"\"\r\n"
     "\"Eva\",\"Frei\",\"\",\"\",\"(123) 555-5555\",\"\",\"(123) 555-5000\",\"\",\"\",\"\",\"\",\"\",\"\","
     "\"(123) 555-5100\",\"\"\r\n",
     {"Anna Berg|(123) 5551111|ACME|(123) 555-1000|anna@example.org|",
      "Bob Ray|(123) 5552222|Shop|(123) 555-2000||", "Cleo Dorn|(123) 5553333||(123) 555-3100||",
      "Dan Eck|(123) 5554444||||", "Eva Frei|(123) 5555555||(123) 555-5100||"},
     5,
     0,
     0},
    {"an older web-mail export's \"Section N - Field\" headings name the field after the section",
     "Name,Section 1 - Email,Section 1 - Phone,Section 1 - Fax,Section 1 - Company,Section 2 - Fax\r\n"
     "Anna Berg,anna@example.org,555-1000,555-1111,ACME,\r\n"
     "Bob Ray,,,,Shop,555-2222\r\n"
     "Cleo,,555-3000,,,\r\n",
     {"Anna Berg|5551111|ACME|555-1000|anna@example.org|", "Bob Ray|5552222|Shop|||"},
     3,
     1,
     1},
    {"a heading row alone: nothing processed", "Name,Fax\r\n", {}, 0, 0, 0},
};

// A parameterized fixture, so each entry of kHeadingCases runs as its own test.
class HeadingImport : public testing::TestWithParam<HeadingCase> {};

// Each case must give the same entries and counters for both values in the loop below; read must
// be true even when rows are rejected.
TEST_P(HeadingImport, TakesTheMatchedColumnsAndCountsRowsWithoutFax) {
    const HeadingCase& c = GetParam();
    // The third argument to Import is SIZE_MAX once and 3 once, and both passes share the same
    // expectations.
    for (size_t piece : {SIZE_MAX, size_t{3}}) {
        const Imported r = Import(c.bytes, HeadingLayout(), piece, 1000, true);
        EXPECT_TRUE(r.read);
        // The case's description goes into every failure message, because a parameterized test is
        // otherwise named only by its index.
        EXPECT_EQ(r.entries, c.entries) << c.what;
        EXPECT_EQ(r.counters.processed, c.processed) << c.what;
        EXPECT_EQ(r.counters.rejected, c.rejected) << c.what;
        EXPECT_EQ(r.counters.noFaxNumber, c.noFaxNumber) << c.what;
    }
}

// One test per element of kHeadingCases, in array order.
INSTANTIATE_TEST_SUITE_P(Layouts, HeadingImport, testing::ValuesIn(kHeadingCases));

// A first row given as UTF-16 text and whether it must count as a row of headings.
struct FirstRowCase {
    const char* what;
    std::u16string firstRow;
    bool headings;
};

// These cases show the rule: a name heading and a fax heading are both needed, and a value that
// reads as a fax number makes the row data. A "Phone N - Value" column counts as a fax only
// together with its type column. A "#" column does not stop the row from being headings.
const FirstRowCase kFirstRowCases[] = {
    {"our English export's headings", u"Name,Fax number,Organization,Phone number,E-mail address,Mailbox",
     true},
    {"name parts and a business fax", u"First Name,Last Name,Business Fax", true},
    {"a row of data", u"Anna,+49 30 1234,ACME", false},
    {"a fax number among headings", u"Name,Fax,0301234", false},
    {"no fax heading", u"Name,Phone,E-mail Address", false},
    {"no name heading", u"Company,Fax", false},
    {"a phone pair without its type column is no fax", u"Name,Phone 1 - Value", false},
    {"a \"#\" column of row numbers, which dials nothing", u"#,Name,Fax", true},
};

// Each row goes through the real reader, so LooksLikeHeadingRow is judged on values as CsvReader
// splits them and not on raw text.
TEST(HeadingRow, IsOfferedOnlyForNameAndFaxHeadingsWithoutAFaxNumber) {
    for (const FirstRowCase& c : kFirstRowCases) {
        // The CRLF ends the record, so Next returns exactly this one row.
        const std::string bytes = text::ToUtf8(c.firstRow) + "\r\n";
        csv::MemorySource source(bytes);
        const csv::CsvLayout layout = HeadingLayout();
        const text::Windows1252 codec;
        csv::CsvReader reader(source, layout, codec);
        std::vector<csv::CsvValue> values;
        // ASSERT ends the whole test at the first row that fails to read, so the cases after it
        // are not checked.
        ASSERT_EQ(reader.Next(values), csv::ReadStatus::Record);
        EXPECT_EQ(csv::LooksLikeHeadingRow(values, kFaxCharacters), c.headings) << c.what;
    }
}

// Which column gives the fax number when the headings leave a choice: the rows after the
// headings that a look at the file reads judge the columns; a row's own values judge the row.
struct FaxColumnCase {
    // Which column gives the fax number when several headings could, checked first on the probe's
    // map and then on the imported entries.
    const char* what;
    std::string bytes;
    // Compared with HeadingOf's result for the fax field after both are turned into UTF-8.
    std::u16string heading; // of the column the fax numbers come from, as the map names it
    std::vector<std::string> entries;
};

// Column content decides the column: notes, yes/no values, running numbers 1, 2, 3 and an
// all-empty column lose to a column of numbers. A single row whose chosen column holds a note
// falls back to the next fax column, as Bob's "see Anna" gives "040 2". The numbers 0301234 and
// 0301235 differ by one each, yet they stay fax numbers.
const FaxColumnCase kFaxColumnCases[] = {
    {"a \"Fax (home)\" column of notes loses to a business fax of numbers",
     "Name,Fax (home),Business Fax\r\nAnna,ask Anna,030 1\r\nBob,,030 2\r\n",
     u"Business Fax",
     {"Anna|030 1||||", "Bob|030 2||||"}},
    {"a \"Fax\" column that only says yes or no loses to one of numbers",
     "Name,Fax,Business Fax\r\nAnna,yes,030 1\r\nBob,no,030 2\r\n",
     u"Business Fax",
     {"Anna|030 1||||", "Bob|030 2||||"}},
    {"any heading that names a fax is a fax column: it gives the numbers an empty business fax lacks",
     "Name,Business Fax,Fax (home)\r\nAnna,,040 1\r\nBob,,040 2\r\n",
     u"Fax (home)",
     {"Anna|040 1||||", "Bob|040 2||||"}},
    {"a row whose first fax column holds a note takes the number of the next",
     "Name,Business Fax,Home Fax\r\nAnna,030 1,040 1\r\nBob,see Anna,040 2\r\n",
     u"Business Fax",
     {"Anna|030 1||||", "Bob|040 2||||"}},
    {"row numbers under \"#\" are no field, nor make the row data",
     "#,Name,Fax\r\n1,Anna,030 1\r\n2,Bob,030 2\r\n3,Cleo,030 3\r\n",
     u"Fax",
     {"Anna|030 1||||", "Bob|030 2||||", "Cleo|030 3||||"}},
    {"running numbers are no field even under a fax heading",
     "Fax,Name,Business Fax\r\n1,Anna,030 1\r\n2,Bob,030 2\r\n3,Cleo,\r\n",
     u"Business Fax",
     {"Anna|030 1||||", "Bob|030 2||||"}},
    {"consecutive fax numbers are fax numbers, not row numbers",
     "Name,Fax\r\nSales,0301234\r\nSupport,0301235\r\n",
     u"Fax",
     {"Sales|0301234||||", "Support|0301235||||"}},
};

// LookAt must first find the heading row; only then are the map and the import checked against the
// same bytes.
TEST(HeadingRow, TheFaxComesFromTheColumnOfUsableNumbers) {
    for (const FaxColumnCase& c : kFaxColumnCases) {
        SCOPED_TRACE(c.what);
        const csv::CsvProbe probe = LookAt(c.bytes, HeadingLayout());
        ASSERT_TRUE(probe.headings);
        EXPECT_EQ(text::ToUtf8(probe.map.HeadingOf(csv::CsvField::FaxNumber)), text::ToUtf8(c.heading));
        // The import runs at the single value SIZE_MAX, and the last two arguments are the same as
        // in HeadingImport.
        EXPECT_EQ(Import(c.bytes, HeadingLayout(), SIZE_MAX, 1000, true).entries, c.entries);
    }
}

// The map is built from headings alone, with no rows to judge, so only heading rank decides the
// field.
TEST(HeadingRow, NamesTheHeadingTakenForEachField) {
    const csv::CsvHeadingMap map({{u"Home Fax"}, {u"Display Name"}, {u"Business Fax"}, {u"Notes"}});
    // Business Fax wins although Home Fax comes first in the list, so rank and not order decides.
    EXPECT_EQ(map.HeadingOf(csv::CsvField::FaxNumber), u"Business Fax");
    EXPECT_EQ(map.HeadingOf(csv::CsvField::Name), u"Display Name");
    // A field that no heading matches gives an empty heading.
    EXPECT_EQ(map.HeadingOf(csv::CsvField::Mailbox), u"");

    // A section's "Fax" is a "Fax", ranked ahead of a home fax, however the section is written.
    const csv::CsvHeadingMap sections({{u"Home Fax"}, {u"SECTION 2- Fax"}, {u"Section 1 - Name"}});
    // Capitals and a missing blank before the dash still read as a section's "Fax", and that
    // heading outranks Home Fax.
    EXPECT_EQ(sections.HeadingOf(csv::CsvField::FaxNumber), u"SECTION 2- Fax");
    // A section prefix works the same way on the name field.
    EXPECT_EQ(sections.HeadingOf(csv::CsvField::Name), u"Section 1 - Name");
}

} // namespace
