// pbtool import-csv and export-csv on real files, in both phonebook formats.
#include "pbtool/PhonebookCsvCommand.h"
#include "pbtool/PhonebookTool.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ToolFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using testing_support::Tool;
using testing_support::ToolRun;

using CsvTool = testing_support::ToolFolder;

// A spreadsheet's "CSV UTF-8" with its header row, dashes in fax numbers, a quoted name holding
// the delimiter: stored as the program stores it (the old format pads the mailbox and keeps
// 8-bit texts), exported, and the export imported into an empty phonebook gives the same list.
TEST_F(CsvTool, ImportExportAndImportBackInBothFormats) {
    const std::string csvFile = File("in.csv", "\xEF\xBB\xBFName,Fax,Organization,Phone,E-mail,Mailbox\r\n"
                                               "Anna Berg,+49 30-1234,ACME,555,anna@example.org,7\r\n"
                                               "\r\n"
                                               "\"Smith, John\",0815,\"Say \"\"hi\"\"\",,,\r\n"
                                               "M\xC3\xBCller,12,,,,42\n");
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old format" : "new format");
        const std::string book = Book(old ? "a.pb" : "a.qpb", old);
        // An old phonebook's CSV is 8-bit by default, as the program's dialog has it.
        std::vector<std::string> import = {"import-csv", book, csvFile};
        if (old)
            import.insert(import.end(), {"--encoding", "utf8"});
        const ToolRun run = Tool(import);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "processed 4, added 3, rejected 1, duplicates 0, full 0, failed 0\n");
        const std::string list = Tool({"list", book}).out;
        EXPECT_EQ(list, std::string("entry\t1\tAnna Berg\t+49 301234\tACME\t555\tanna@example.org\t") +
                            (old ? "  7" : "7") + "\n" + "entry\t2\tSmith, John\t0815\tSay \"hi\"\t\t\t\n" +
                            "entry\t3\tM\xC3\xBCller\t12\t\t\t\t" + (old ? " 42" : "42") + "\n");

        const ToolRun exported = Tool({"export-csv", book, Path("out")});
        EXPECT_EQ(exported.code, 0) << exported.err;
        EXPECT_EQ(exported.out, "exported 3 entries to " + Path("out.csv") + "\n");
        EXPECT_EQ(Read(Path("out.csv")), std::string("Anna Berg,+49 301234,ACME,555,anna@example.org,7\r\n"
                                                     "\"Smith, John\",0815,\"Say \"\"hi\"\"\",,,\r\n") +
                                             (old ? "M\xFCller" : "M\xC3\xBCller") + ",12,,,,42\r\n");

        const std::string copy = Book(old ? "b.pb" : "b.qpb", old);
        EXPECT_EQ(Tool({"import-csv", copy, Path("out.csv")}).code, 0);
        EXPECT_EQ(Tool({"list", copy}).out, list);
        EXPECT_EQ(Tool({"check", copy}).code, 0);
    }
}

TEST_F(CsvTool, OptionsChooseDelimitersFieldsAndEncoding) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string bytes;
        std::string list;
    } cases[] = {
        {"semicolons",
         {"--field-delimiter", "semicolon"},
         "A;1;Org, Inc.\r\n",
         "entry\t1\tA\t1\tOrg, Inc.\t\t\t\n"},
        {"a spreadsheet's Unicode text: UTF-16 and tabs",
         {"--field-delimiter", "tab"},
         std::string("\xFF\xFE"
                     "A\0\t\0"
                     "1\0\r\0\n\0",
                     12),
         "entry\t1\tA\t1\t\t\t\t\n"},
        {"the name from two parts, fields in another order",
         {"--fields", "fax,name2,name1"},
         "1,Smith,John\n",
         "entry\t1\tJohn Smith\t1\t\t\t\t\n"},
        {"form feed records, a custom field delimiter with an escape",
         {"--record-delimiter", "ff", "--field-delimiter", "\\t|"},
         "A\t|1\fB\t|2\f",
         "entry\t1\tA\t1\t\t\t\t\nentry\t2\tB\t2\t\t\t\t\n"},
        {"8-bit asked for a new-format phonebook",
         {"--encoding", "ansi"},
         "M\xFCller,1\n",
         "entry\t1\tM\xC3\xBCller\t1\t\t\t\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = Book("a.qpb");
        std::vector<std::string> args = {"import-csv", book, File("in.csv", c.bytes)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(Tool({"list", book}).out, c.list);
        fs::remove(book);
    }
}

TEST_F(CsvTool, RefusalsAndFailures) {
    const std::string book = Book("a.qpb");
    const std::string csvFile = File("in.csv", "A,1\r\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {"an import without a name field", {"import-csv", book, csvFile, "--fields", "fax"}, 2, "needs name"},
        {"an import without the fax number",
         {"import-csv", book, csvFile, "--fields", "name"},
         2,
         "needs fax"},
        {"an unknown field", {"import-csv", book, csvFile, "--fields", "name,fax,city"}, 2, "not understood"},
        {"name parts in an export",
         {"export-csv", book, Path("o.csv"), "--fields", "name1,fax"},
         2,
         "not understood"},
        {"a delimiter of five characters",
         {"import-csv", book, csvFile, "--field-delimiter", "abcde"},
         2,
         "not understood"},
        {"an option without its value", {"import-csv", book, csvFile, "--encoding"}, 2, "needs a value"},
        {"a missing CSV file", {"import-csv", book, Path("none.csv")}, 1, "cannot be opened"},
        {"matching headings in a file that begins with data",
         {"import-csv", book, csvFile, "--headings"},
         1,
         "no row of headings"},
        {"an export into a missing folder",
         {"export-csv", book, Path("no/such/o.csv")},
         1,
         "cannot be created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(Tool({"list", book}).out, "");

    // Nothing imported is a failure for a script: a second import of the same file, and a file
    // of rejected records, each say so.
    EXPECT_EQ(Tool({"import-csv", book, csvFile}).code, 0);
    const ToolRun again = Tool({"import-csv", book, csvFile});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.out, "processed 1, added 0, rejected 0, duplicates 1, full 0, failed 0\n");
    const ToolRun rejected = Tool({"import-csv", book, File("bad.csv", "Name,Fax\r\n")});
    EXPECT_EQ(rejected.code, 1);
    EXPECT_NE(rejected.err.find("nothing was imported"), std::string::npos);
}

// The whole import is one change of the phonebook. Whichever step of writing it fails, what
// the import says matches what the file holds: nothing stored, counted as failed, exit 1; or,
// when only the last flush failed after the new state was in place, everything, exit 0.
TEST_F(CsvTool, AnImportWhoseChangeFailsSaysWhatTheFileHolds) {
    const std::string csvFile = File("in.csv", "Anna,1\r\nBob,2\r\n");
    bool ranThrough = false;
    int stored = 0, lost = 0;
    for (int n = 1; !ranThrough; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        auto bytes = pbtest::NewBook(pbengine::Format::New);
        pbtest::FaultyFile io(bytes, pbtest::FaultyFile::Mode::Fail, n);
        text::Windows1252 codec;
        pbengine::EngineCore core(codec);
        pbengine::Format format;
        ASSERT_EQ(core.Open(io, 1, format), PB_OK);
        pbengine::PhonebookCsvCommand command;
        std::ostringstream out, err;
        ASSERT_TRUE(command.Parse(true, {csvFile}, err));
        const int code = command.Import(core, io, 1, format, out, err);
        ranThrough = !io.triggered();
        if (pbtest::Dump(*bytes) == "") {
            ++lost;
            EXPECT_EQ(code, 1);
            EXPECT_EQ(out.str(), "processed 2, added 0, rejected 0, duplicates 0, full 0, failed 2\n");
            EXPECT_EQ(err.str(), csvFile + ": the phonebook could not be written; nothing was imported\n");
        } else {
            stored += !ranThrough;
            EXPECT_EQ(pbtest::Dump(*bytes), "1 entry|Anna|1||||\n2 entry|Bob|2||||\n");
            EXPECT_EQ(code, 0);
            EXPECT_EQ(out.str(), "processed 2, added 2, rejected 0, duplicates 0, full 0, failed 0\n");
        }
    }
    EXPECT_GE(lost, 1);
    EXPECT_EQ(stored, 1) << "the last flush, after the new state was in place";
}

// A spreadsheet's plain "CSV" is 8-bit: imported without options into a new-format phonebook,
// its letters arrive as they are, and a note says how the file was read. A single "ü" goes both
// ways: in from either encoding, out in either.
TEST_F(CsvTool, EightBitFilesAreReadInTheAnsiPageAndTheNoteSaysSo) {
    const std::string note = ": note: The file was read as Windows text (code page 1252), not UTF-8.\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string list;
        bool noted;
    } cases[] = {
        {"a spreadsheet's CSV",
         "M\xFCller,0301234\r\nB\xE4"
         "ckerei Z\xFCrich,0305678\r\n",
         "entry\t1\tM\xC3\xBCller\t0301234\t\t\t\t\nentry\t2\tB\xC3\xA4"
         "ckerei Z\xC3\xBCrich\t0305678\t\t\t\t\n",
         true},
        {"a single \"\xC3\xBC\" in 8 bits", "\xFC,1\r\n", "entry\t1\t\xC3\xBC\t1\t\t\t\t\n", true},
        {"a single \"\xC3\xBC\" in UTF-8", "\xC3\xBC,1\r\n", "entry\t1\t\xC3\xBC\t1\t\t\t\t\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = Book("a.qpb");
        const std::string csvFile = File("in.csv", c.bytes);
        const ToolRun run = Tool({"import-csv", book, csvFile});
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, c.noted ? csvFile + note : "");
        EXPECT_EQ(Tool({"list", book}).out, c.list);
        fs::remove(book);
    }

    const std::string book = Book("a.qpb");
    ASSERT_EQ(Tool({"import-csv", book, File("in.csv", "\xFC,1\r\n")}).code, 0);
    EXPECT_EQ(Tool({"export-csv", book, Path("ansi.csv"), "--encoding", "ansi"}).code, 0);
    EXPECT_EQ(Read(Path("ansi.csv")), "\xFC,1,,,,\r\n");
    EXPECT_EQ(Tool({"export-csv", book, Path("utf8.csv")}).code, 0);
    EXPECT_EQ(Read(Path("utf8.csv")), "\xC3\xBC,1,,,,\r\n");
}

// A semicolon file with its heading row, as spreadsheets in much of Europe save it, imports
// with --headings alone: the delimiter comes from the file. So does that of a semicolon file
// without headings, where the comma was only the default.
TEST_F(CsvTool, TheFieldDelimiterComesFromTheFileUnlessOneIsGiven) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> options;
        std::string out, list;
    } cases[] = {
        {"headings and semicolons, with blank rows",
         "Name;Fax number;Organization\r\nM\xC3\xBCller;030-1234;ACME\r\n ; ;\r\n;;\r\nAnna;040 1;\r\n",
         {"--headings"},
         "processed 2, added 2, rejected 0, duplicates 0, full 0, failed 0, no fax number 0\n",
         "entry\t1\tM\xC3\xBCller\t0301234\tACME\t\t\t\nentry\t2\tAnna\t040 1\t\t\t\t\n"},
        {"semicolons without headings",
         "Anna;040 1\r\n",
         {},
         "processed 1, added 1, rejected 0, duplicates 0, full 0, failed 0\n",
         "entry\t1\tAnna\t040 1\t\t\t\t\n"},
        {"a delimiter given stands",
         "Anna;040 1\r\n",
         {"--field-delimiter", "comma"},
         "processed 1, added 0, rejected 1, duplicates 0, full 0, failed 0\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = Book("a.qpb");
        std::vector<std::string> args = {"import-csv", book, File("in.csv", c.bytes)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Tool(args).out, c.out);
        EXPECT_EQ(Tool({"list", book}).out, c.list);
        fs::remove(book);
    }
}

// What did not arrive as it was is named on stderr: values cut at their field's width, and
// characters an 8-bit page lacks, stored or written as "?".
TEST_F(CsvTool, NotesNameTheEntriesThatLostSomething) {
    const std::string lodz = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA"; // four letters, two of them not in Windows-1252
    const std::string longName(40, 'L');
    const std::string csvFile = File("in.csv", lodz + ",1\r\n" + longName + ",2\r\nAnna,3\r\n");

    const std::string book = Book("a.qpb");
    const ToolRun newFormat = Tool({"import-csv", book, csvFile});
    EXPECT_EQ(newFormat.err,
              csvFile + ": note: 1 values were too long for their fields and were shortened. Entries: \"" +
                  longName + "\"\n");
    const ToolRun exported = Tool({"export-csv", book, Path("out.csv"), "--encoding", "ansi"});
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(Read(Path("out.csv")), "?\xF3"
                                     "d?,1,,,,\r\n" +
                                         std::string(31, 'L') + ",2,,,,\r\nAnna,3,,,,\r\n");
    EXPECT_EQ(exported.err, Path("out.csv") +
                                ": note: 2 characters are not in code page 1252 and were written as "
                                "question marks. Entries: \"" +
                                lodz + "\"\n");

    const std::string old = Book("a.pb", true);
    const ToolRun oldFormat = Tool({"import-csv", old, csvFile, "--encoding", "utf8"});
    EXPECT_EQ(oldFormat.err,
              csvFile + ": note: 1 values were too long for their fields and were shortened. Entries: \"" +
                  longName + "\"\n" + csvFile +
                  ": note: 2 characters are not in code page 1252, which this phonebook uses, and "
                  "were stored as question marks. Entries: \"" +
                  lodz + "\"\n");
    const std::string list = Tool({"list", old}).out;
    EXPECT_EQ(list.substr(0, list.find('\n') + 1), "entry\t1\t?\xC3\xB3"
                                                   "d?\t1\t\t\t\t\n");
}

// An address-book export matched by its headings; then our own export with headings, which
// imports back into an empty phonebook as the same list.
TEST_F(CsvTool, HeadingsMatchColumnsAndExportImportsBack) {
    const std::string book = Book("a.qpb");
    const ToolRun run = Tool(
        {"import-csv", book,
         File("in.csv", "First Name,Last Name,Display Name,Primary Email,Work Phone,Home Phone,Fax Number,"
                        "Organization\n"
                        "Anna,Berg,,anna@example.org,555,666,+49 30-1234,ACME\n"
                        "Bob,Ray,Bob Ray,,,,,\n"
                        "\"Smith, John\",,,,,,0815,\"Say \"\"hi\"\"\"\n"),
         "--headings"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "processed 3, added 2, rejected 1, duplicates 0, full 0, failed 0, no fax number 1\n");
    const std::string list = Tool({"list", book}).out;
    EXPECT_EQ(list, "entry\t1\tAnna Berg\t+49 301234\tACME\t555\tanna@example.org\t\n"
                    "entry\t2\tSmith, John\t0815\tSay \"hi\"\t\t\t\n");

    EXPECT_EQ(Tool({"export-csv", book, Path("out.csv"), "--headings"}).code, 0);
    EXPECT_EQ(Read(Path("out.csv")).substr(0, 60),
              "Name,Fax number,Organization,Phone number,E-mail address,Mai");
    const std::string copy = Book("b.qpb");
    EXPECT_EQ(Tool({"import-csv", copy, Path("out.csv"), "--headings"}).code, 0);
    EXPECT_EQ(Tool({"list", copy}).out, list);
}

// Address-book exports as people bring them, matched by their headings: a desktop mail client's,
// which quotes every value and leaves the business phone of a row empty while the company's main
// phone is there, and an older web-mail export's "Section 1 - ..." columns.
TEST_F(CsvTool, AddressBookExportsImportByTheirHeadings) {
    const struct {
        const char* what;
        std::string bytes;
        std::string out, list;
    } cases[] = {
        {"every value quoted",
         "\"First Name\",\"Last Name\",\"Company\",\"Business Fax\",\"Business Phone\","
         "\"Company Main Phone\",\"Home Phone\",\"Mobile Phone\",\"Pager\",\"E-mail Address\"\r\n"
         "\"Anna\",\"Berg\",\"ACME\",\"(123) 555-1111\",\"(123) 555-1000\",\"\",\"\",\"\",\"\","
         "\"anna@example.org\"\r\n"
         "\"Bob\",\"Ray\",\"ACME\",\"(123) 555-2222\",\"\",\"(123) 555-2000\",\"(123) 555-2100\",\"\","
         "\"(123) 555-2900\",\"\"\r\n",
         "processed 2, added 2, rejected 0, duplicates 0, full 0, failed 0, no fax number 0\n",
         "entry\t1\tAnna Berg\t(123) 5551111\tACME\t(123) 555-1000\tanna@example.org\t\n"
         "entry\t2\tBob Ray\t(123) 5552222\tACME\t(123) 555-2000\t\t\n"},
        {"\"Section 1 - \" headings",
         "Name,Section 1 - Phone,Section 1 - Fax,Section 1 - Company\r\n"
         "Anna Berg,555-1000,555-1111,ACME\r\n"
         "Bob Ray,555-2000,,Shop\r\n",
         "processed 2, added 1, rejected 1, duplicates 0, full 0, failed 0, no fax number 1\n",
         "entry\t1\tAnna Berg\t5551111\tACME\t555-1000\t\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = Book("a.qpb");
        const ToolRun run = Tool({"import-csv", book, File("in.csv", c.bytes), "--headings"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(Tool({"list", book}).out, c.list);
        fs::remove(book);
    }
}

} // namespace
