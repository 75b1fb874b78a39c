// pbtool import-vcard and export-vcard on real files, in both phonebook formats.
#include "pbtool/PhonebookTool.h"
#include "pbtool/PhonebookVCardCommand.h"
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

using VCardTool = testing_support::ToolFolder;

// A phone's 3.0 export: contacts with and without a fax number, one with a fax number that is
// no number, two sharing a category, one already in the phonebook. Stored as the program stores
// them, with the category as a group holding the stored contacts; the export of that phonebook
// imported into an empty one gives the same list.
TEST_F(VCardTool, ImportExportAndImportBackInBothFormats) {
    const std::string cards = File("in.vcf",
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nORG:ACME;Sales\r\n"
                                   "item1.TEL;TYPE=WORK,FAX:+49 30-1234\r\nTEL;TYPE=CELL:555\r\n"
                                   "EMAIL;TYPE=INTERNET,pref:anna@example.org\r\nCATEGORIES:Team\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Fax\r\nTEL;TYPE=CELL:1\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bad Fax\r\nTEL;TYPE=FAX:call me\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;Jo;;;\r\nTEL;TYPE=FAX:12\r\n"
                                   "CATEGORIES:Team,[Friends]\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Old Friend\r\nTEL;TYPE=FAX:99\r\nEND:VCARD\r\n");
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old format" : "new format");
        const std::string book = Book(old ? "a.pb" : "a.qpb", old);
        ASSERT_EQ(Tool({"add-entry", book, "Old Friend", "99"}).code, 0);
        const ToolRun run = Tool({"import-vcard", book, cards});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "cards 5, added 2, duplicates 1, no fax number 1, unusable fax number 1, "
                           "unreadable 0, full 0, failed 0, groups 2\n");
        const std::string list = Tool({"list", book}).out;
        EXPECT_EQ(list, "entry\t1\tOld Friend\t99\t\t\t\t\n"
                        "entry\t2\tAnna Berg\t+49 301234\tACME\t555\tanna@example.org\t\n"
                        "entry\t3\tJo M\xC3\xBCller\t12\t\t\t\t\n"
                        "group\t4\tTeam\t2,3\n"
                        "group\t5\tFriends\t3\n");

        const ToolRun exported = Tool({"export-vcard", book, Path("out")});
        EXPECT_EQ(exported.code, 0) << exported.err;
        EXPECT_EQ(exported.out, "exported 3 entries and 2 groups to " + Path("out.vcf") + "\n");
        const std::string again = Book(old ? "b.pb" : "b.qpb", old);
        const ToolRun back = Tool({"import-vcard", again, Path("out.vcf")});
        EXPECT_EQ(back.code, 0) << back.err;
        EXPECT_EQ(Tool({"list", again}).out, list);
        fs::remove(book);
        fs::remove(again);
    }
}

// A category longer than a group's name field: the file holds the group's name cut, and a second
// file with that category finds the group again instead of failing to make a second one.
TEST_F(VCardTool, ALongCategoryFindsItsGroupAgain) {
    const std::string category = "Regional Sales Partners North West Europe";
    const std::string first = File("first.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nTEL;TYPE=FAX:1\r\n"
                                                "CATEGORIES:" + category + "\r\nEND:VCARD\r\n");
    const std::string second = File("second.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nTEL;TYPE=FAX:2\r\n"
                                                  "CATEGORIES:" + category + "\r\nEND:VCARD\r\n");
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old format" : "new format");
        const std::string book = Book(old ? "long.pb" : "long.qpb", old);
        ASSERT_EQ(Tool({"import-vcard", book, first}).code, 0);
        const ToolRun run = Tool({"import-vcard", book, second});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err.find("could not be stored"), std::string::npos) << run.err;
        EXPECT_EQ(Tool({"list", book}).out, "entry\t1\tAnna\t1\t\t\t\t\n"
                                            "entry\t3\tBob\t2\t\t\t\t\n"
                                            "group\t2\tRegional Sales Partners North W\t1,3\n");
        fs::remove(book);
    }
}

// Nothing to import, a file that is not there, an unwritable export: exit 1 with the reason.
TEST_F(VCardTool, FailuresExitWithOneAndSayWhy) {
    const std::string book = Book("a.qpb");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"no card with a fax number", {"import-vcard", book, File("none.vcf", "BEGIN:VCARD\r\nFN:X\r\nEND:VCARD\r\n")},
         "nothing was imported"},
        {"no such file", {"import-vcard", book, Path("missing.vcf")}, "cannot be opened for reading"},
        {"a folder in the way", {"export-vcard", book, Path("folder.vcf")}, "cannot be created"},
    };
    fs::create_directories(Path("folder.vcf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Contacts, groups and members are one change of the phonebook. When that change cannot be
// written, nothing is stored, and the counts and the exit code say so. (When only its last
// flush fails, everything is stored and said to be, as pbtool import-csv shows.)
TEST_F(VCardTool, AnImportWhoseChangeCannotBeWrittenStoresNothing) {
    const std::string vcf = File("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nTEL;TYPE=FAX:1\r\n"
                                           "CATEGORIES:Team\r\nEND:VCARD\r\n"
                                           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nTEL;TYPE=FAX:2\r\n"
                                           "CATEGORIES:Team\r\nEND:VCARD\r\n");
    auto bytes = pbtest::NewBook(pbengine::Format::New);
    const pbengine::MemoryFile::Bytes before = *bytes;
    pbtest::FaultyFile io(bytes, pbtest::FaultyFile::Mode::Fail, 1); // the commit's first write
    text::Windows1252 codec;
    pbengine::EngineCore core(codec);
    pbengine::Format format;
    ASSERT_EQ(core.Open(io, 1, format), PB_OK);
    std::ostringstream out, err;
    EXPECT_EQ(pbengine::PhonebookVCardCommand(vcf).Import(core, io, 1, format, out, err), 1);
    EXPECT_EQ(out.str(),
              "cards 2, added 0, duplicates 0, no fax number 0, unusable fax number 0, unreadable 0, "
              "full 0, failed 2, groups 0\n");
    EXPECT_EQ(err.str(), vcf + ": the phonebook could not be written; nothing was imported\n");
    EXPECT_TRUE(io.triggered());
    EXPECT_TRUE(*bytes == before);
}

} // namespace
