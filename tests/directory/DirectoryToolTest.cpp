// pbtool directory-list and directory-copy against a private slapd: the listing in `pbtool list`'s
// format, copies into both phonebook formats read back with `pbtool list`, and the failures with
// their exit codes and one line each.
#include "engine/include/PhonebookEngine.h"
#include "pbtool/PhonebookDirectoryCommand.h"
#include "tests/directory/LdapTestServer.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ToolFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using testing_support::LdapTestServer;
using testing_support::Tool;
using testing_support::ToolRun;

const std::string kAdaLine =
    "Ada Lovelace\t+44 20 7946 0001\tAnalytical Engines\t+44 20 7946 0101\tada@example.com\t";
const std::string kAlanLine =
    "Dr. Alan Turing\t+44 20 7946 0002\tBletchley Park\t+44 20 7946 0102\talan@example.com\t";
const std::string kGraceLine = "Grace Hopper\t+1 202 555 0103\tNavy Computing\t\tgrace@example.com\t";
const std::string kDaliaLine =
    "\xD7\x93\xD7\x9C\xD7\x99\xD7\x94 \xD7\x9B\xD7\x94\xD7\x9F\t+972 3 555 0104\t"
    "\xD7\x9E\xD7\x97\xD7\xA9\xD7\x91\xD7\x99\xD7\x9D \xD7\x91\xD7\xA2\"\xD7\x9E\t\t"
    "dalia@example.co.il\t";
// The people with a fax number in the test data.
constexpr int kPeopleWithFax = 116;

// One slapd serves the whole suite: it is started in SetUpTestSuite and destroyed in
// TearDownTestSuite. Each test's SetUp first runs ToolFolder's own SetUp, which provides Book,
// File, Path and Tool, and then fails the test, with the server's output, if the server did not
// start.
class DirectoryTool : public testing_support::ToolFolder {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<LdapTestServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    // ToolFolder::SetUp comes first because a failing ASSERT returns from SetUp at once, and the
    // folder would then be left unprepared.
    void SetUp() override {
        ToolFolder::SetUp();
        ASSERT_TRUE(server_->Started()) << server_->Output();
    }
    // The reference points into server_, so it stays valid only until TearDownTestSuite resets it.
    static const std::string& Url() { return server_->Url(); }

    static std::unique_ptr<LdapTestServer> server_;
};

std::unique_ptr<LdapTestServer> DirectoryTool::server_;

// Every case expects exit code 0, even when nobody is found or the answer is cut. Stdout and
// stderr are each compared whole.
TEST_F(DirectoryTool, ListsPeopleAndGroupsAsListDoes) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string out, err;
    } cases[] = {
        {"a person", {"directory-list", Url(), "Lovelace"}, "entry\t1\t" + kAdaLine + "\n", ""},
        {"a group: its members first, numbered, then the group naming their numbers",
         {"directory-list", Url(), "Sales"},
         "entry\t1\t" + kAdaLine + "\nentry\t2\t" + kAlanLine + "\ngroup\t3\tSales\t1,2\n",
         ""},
        {"a group of unique members",
         {"directory-list", Url(), "Support"},
         "entry\t1\t" + kGraceLine + "\nentry\t2\t" + kDaliaLine + "\ngroup\t3\tSupport\t1,2\n",
         ""},
        {"our limit cuts, and stderr says so",
         {"directory-list", Url(), "--limit", "2"},
         "entry\t1\t" + kAdaLine + "\nentry\t2\t" + kAlanLine + "\n",
         "directory: note: the answer was cut (the server's size limit or --limit) after 2 people; more "
         "words "
         "narrow the search\n"},
        {"nobody", {"directory-list", Url(), "zzqqxx"}, "", ""},
        {"the reader's sign-in",
         {"directory-list", Url(), "Lovelace", "--bind", LdapTestServer::kReaderDn, "--password-file",
          File("pw", std::string(LdapTestServer::kReaderPassword) + "\r\nsecond line\n")},
         "entry\t1\t" + kAdaLine + "\n",
         ""},
    };
    // In the group cases the members get the numbers 1 and 2 and the group gets 3, listing "1,2".
    // The password file ends its first line with CRLF and has a second line. The reader's sign-in
    // still succeeds, so only that first line, without its CR, serves as the password.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Copied into a phonebook of each format as the imports add entries, read back with list;
// Hebrew in the old format's page is question marks, and the summary's note says so.
TEST_F(DirectoryTool, CopiesPeopleAndGroupsIntoBothFormats) {
    // Both formats run the same two copies into a fresh book. old=false writes a.qpb and old=true
    // writes a.pb, and Book is told which format to create.
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old format" : "new format");
        const std::string book = Book(old ? "a.pb" : "a.qpb", old);
        // The Sales search yields two people and one group. All of them are new, so nothing counts
        // as a duplicate.
        ToolRun run = Tool({"directory-copy", Url(), "Sales", book});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out,
                  "people 2, added 2, duplicates 0, unusable fax number 0, full 0, failed 0, groups 1\n");
        EXPECT_EQ(run.err, "");
        // The lowercase "support" still finds the Support group. Its two members are added after
        // the Sales ones.
        run = Tool({"directory-copy", Url(), "support", book});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out,
                  "people 2, added 2, duplicates 0, unusable fax number 0, full 0, failed 0, groups 1\n");
        // The old format stores Dalia's characters that code page 1252 lacks as "?". Its stderr
        // carries one note naming her entry, and the new format stays silent.
        const std::string dalia =
            old ? "???? ???\t+972 3 555 0104\t?????? ??\"?\t\tdalia@example.co.il\t" : kDaliaLine;
        EXPECT_EQ(run.err,
                  old ? book +
                            ": note: 16 characters are not in code page 1252, which this phonebook uses, "
                            "and were stored as question marks. Entries: \"\xD7\x93\xD7\x9C\xD7\x99\xD7\x94 "
                            "\xD7\x9B\xD7\x94\xD7\x9F\"\n"
                      : "");
        // Numbers follow the order of adding: Ada 1, Alan 2, Sales 3, then Grace 4, Dalia 5,
        // Support 6. list prints all entries before the groups, so 3 appears after 4 and 5.
        EXPECT_EQ(Tool({"list", book}).out, "entry\t1\t" + kAdaLine + "\nentry\t2\t" + kAlanLine +
                                                "\nentry\t4\t" + kGraceLine + "\nentry\t5\t" + dalia +
                                                "\ngroup\t3\tSales\t1,2\ngroup\t6\tSupport\t4,5\n");
    }
}

// A person already in the phonebook is a duplicate, and that entry joins the group; a second
// copy of the same finds nothing to add and says so.
TEST_F(DirectoryTool, DuplicatesJoinTheirGroups) {
    // Ada is added with only a name and a fax. The copy counts her as a duplicate and adds only
    // Alan, and her existing entry 1 joins Sales with its other fields still empty.
    const std::string book = Book("a.qpb");
    ASSERT_EQ(Tool({"add-entry", book, "Ada Lovelace", "+44 20 7946 0001"}).code, 0);
    ToolRun run = Tool({"directory-copy", Url(), "Sales", book});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "people 2, added 1, duplicates 1, unusable fax number 0, full 0, failed 0, groups 1\n");
    EXPECT_EQ(Tool({"list", book}).out, "entry\t1\tAda Lovelace\t+44 20 7946 0001\t\t\t\t\nentry\t2\t" +
                                            kAlanLine + "\ngroup\t3\tSales\t1,2\n");

    // On the second copy both people are duplicates and no group is made. The exit code is 1, and
    // stderr says nothing was copied.
    run = Tool({"directory-copy", Url(), "Sales", book});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out,
              "people 2, added 0, duplicates 2, unusable fax number 0, full 0, failed 0, groups 0\n");
    EXPECT_EQ(run.err, book + ": nothing was copied\n");
}

// A phonebook near its 1000 records takes what fits; the rest is counted full.
TEST_F(DirectoryTool, AFullPhonebookTakesWhatFits) {
    // With 950 filler records, 50 more fit under the 1000 limit. Of the 116 people, 50 are added
    // and 66 are counted full. No group is stored, and check still finds the book sound
    // afterwards.
    const std::string book = Book("a.qpb");
    std::string lines;
    constexpr int kAlready = 950;
    for (int i = 0; i < kAlready; ++i)
        lines += "entry\tFiller " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    ASSERT_EQ(Tool({"import-lines", book, "-"}, lines).code, 0);
    ToolRun run = Tool({"directory-copy", Url(), "", book});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "people " + std::to_string(kPeopleWithFax) +
                           ", added 50, duplicates 0, unusable fax number 0, full " +
                           std::to_string(kPeopleWithFax - 50) + ", failed 0, groups 0\n");
    EXPECT_EQ(Tool({"check", book}).code, 0);
}

// Every case leaves stdout empty. Code-1 failures compare the whole of stderr. For code-2 usage
// errors, rfind(c.err, 0) == 0 checks only that stderr starts with the expected text.
TEST_F(DirectoryTool, FailuresSayWhatHappenedInOneLine) {
    const std::string book = Book("a.qpb");
    const std::string wrong = File("wrong", "not-the-secret\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        // Url().substr(0, rfind('/')) cuts the base DN off the URL, leaving the scheme, host and
        // port that the messages name.
        std::string err; // the whole of stderr, or its start for a usage error
    } cases[] = {
        {"nobody listens",
         {"directory-list", "ldap://127.0.0.1:1/dc=example,dc=com", "ada"},
         1,
         "directory: no server answered at ldap://127.0.0.1:1 within 5 s\n"},
        {"a wrong password",
         {"directory-copy", Url(), "ada", book, "--bind", LdapTestServer::kReaderDn, "--password-file",
          wrong},
         1,
         "directory: the server at " + Url().substr(0, Url().rfind('/')) +
             " refused the sign-in of cn=reader,dc=example,dc=com (Invalid credentials)\n"},
        {"no such base",
         {"directory-list", Url().substr(0, Url().rfind('/')) + "/dc=elsewhere", "ada"},
         1,
         "directory: the server at " + Url().substr(0, Url().rfind('/')) + " has no entry dc=elsewhere\n"},
        {"not a directory",
         {"directory-list", "http://127.0.0.1/", "ada"},
         1,
         "directory: not an ldap:// or ldaps:// URL this program can use: http://127.0.0.1/\n"},
        {"no password file",
         {"directory-list", Url(), "ada", "--bind", LdapTestServer::kReaderDn, "--password-file",
          Path("none")},
         1,
         Path("none") + ": cannot be opened for reading\n"},
        {"no phonebook",
         {"directory-copy", Url(), "ada", Path("none.qpb")},
         1,
         Path("none.qpb") + ": not found\n"},
        {"a bind DN without a password",
         {"directory-list", Url(), "ada", "--bind", LdapTestServer::kReaderDn},
         2,
         "--bind and --password-file go together\n"},
        {"a limit of none", {"directory-list", Url(), "ada", "--limit", "0"}, 2, "--limit: a number"},
        {"an unknown option", {"directory-list", Url(), "--timeout", "9"}, 2, "--timeout: unknown option"},
        {"copy without a phonebook",
         {"directory-copy", Url(), "ada"},
         2,
         "directory-copy needs URL TEXT FILE"},
        {"list with too much",
         {"directory-list", Url(), "ada", "extra"},
         2,
         "directory-list needs URL [TEXT]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, "");
        if (c.code == 2)
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
        // The wrong password file holds "not-the-secret". No case may echo it to stderr.
        EXPECT_EQ(run.err.find("not-the-secret"), std::string::npos);
    }
    // The book remains empty, since the refused copy stored nothing, so list prints nothing.
    EXPECT_EQ(Tool({"list", book}).out, "");
}

// People, groups and members are one change of the phonebook: when it cannot be written,
// nothing is stored, and the counts and exit code say so.
TEST_F(DirectoryTool, ACopyWhoseChangeCannotBeWrittenStoresNothing) {
    // The phonebook lives in memory as new-format bytes. Keeping the untouched copy `before` lets
    // the end of the test prove that nothing was written.
    auto bytes = pbtest::NewBook(pbengine::Format::New);
    const pbengine::MemoryFile::Bytes before = *bytes;
    pbtest::FaultyFile io(bytes, pbtest::FaultyFile::Mode::Fail, 1); // the commit's first write
    text::Windows1252 codec;
    pbengine::EngineCore core(codec);
    pbengine::Format format;
    // core.Open fills in format, which Copy needs along with the same io.
    ASSERT_EQ(core.Open(io, 1, format), PB_OK);
    pbengine::PhonebookDirectoryCommand command;
    std::ostringstream out, err;
    // The core works on io. "book" is only the name that the error message shows.
    ASSERT_TRUE(command.Parse(true, {Url(), "Sales", "book"}, err)) << err.str();
    // The failed write makes Copy return 1. Both people count as failed and none as added, and no
    // group is stored.
    EXPECT_EQ(command.Copy(core, io, 1, format, out, err), 1);
    EXPECT_EQ(out.str(),
              "people 2, added 0, duplicates 0, unusable fax number 0, full 0, failed 2, groups 0\n");
    EXPECT_EQ(err.str(), "book: the phonebook could not be written; nothing was copied\n");
    EXPECT_TRUE(io.triggered());
    // People, groups and members form one commit, so a failure in its first write leaves every
    // byte as it was.
    EXPECT_TRUE(*bytes == before);
}

} // namespace
