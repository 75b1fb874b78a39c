// pbtool end to end on real files, and the one-writer rule of the native file layer.
#include "PhonebookEngine.h"
#include "pbtool/PhonebookTool.h"
#include "tests/support/ToolRun.h"
#include "PlatformFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using testing_support::Tool;
using testing_support::ToolRun;

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make each test's folder its own, so parallel runs and tests
        // never share files.
        dir = fs::temp_directory_path() / ("pbtool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // remove_all deletes every phonebook the test made, even after a failed assertion.
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(ToolTest, ImportListAndCheckBothFormats) {
    const std::string lines = "# demo\n"
                              "entry\tAnna Berg\t+49 30 1234\tACME\t555\tanna@example.org\t7\n"
                              "entry\tBob\t0815\n"
                              "group\tTeam\n"
                              "member\tTeam\tBob\t0815\n";
    // The same script runs against both formats; only the name ending in ".pb" is created with
    // --old.
    for (const char* name : {"a.qpb", "a.pb"}) {
        const bool old = std::string(name) == "a.pb";
        ASSERT_EQ(Tool(old ? std::vector<std::string>{"create", Path(name), "--old"}
                           : std::vector<std::string>{"create", Path(name)})
                      .code,
                  0);
        EXPECT_EQ(Tool({"import-lines", Path(name), "-"}, lines).code, 0);
        // Ids follow import order across entries and groups, and missing fields print as empty
        // tab-separated columns. The group's trailing 2 matches Bob's id, since Bob is its one
        // member; the "# demo" line leaves no trace.
        EXPECT_EQ(Tool({"list", Path(name)}).out,
                  "entry\t1\tAnna Berg\t+49 30 1234\tACME\t555\tanna@example.org\t7\n"
                  "entry\t2\tBob\t0815\t\t\t\t\n"
                  "group\t3\tTeam\t2\n");
        const ToolRun check = Tool({"check", Path(name)});
        EXPECT_EQ(check.code, 0) << check.out;
        // check names the format and counts the entries and groups it found.
        EXPECT_NE(check.out.find(old ? "old format, 2 entries, 1 groups" : "new format, 2 entries, 1 groups"),
                  std::string::npos)
            << check.out;
    }
}

// The old format holds Western text in Windows-1252, as the program on a Western system writes
// it: "€" and "é" come back; a letter the page lacks is said, not swapped for a look-alike; a
// cut at a field's width keeps an emoji whole.
TEST_F(ToolTest, TextsKeepTheirCharactersOrTheToolSaysWhatTheyLost) {
    ASSERT_EQ(Tool({"create", Path("t.pb"), "--old"}).code, 0);
    // Every character of this name exists in Windows-1252, so nothing is replaced and stderr stays
    // empty.
    ToolRun run = Tool({"add-entry", Path("t.pb"), "Caf\xC3\xA9 \xE2\x82\xACuro", "100"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // Two of the four characters fall outside the code page, which the note counts as 2.
    run = Tool({"add-entry", Path("t.pb"), "\xC5\x81\xC3\xB3" "d\xC5\xBA", "101"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "note: 2 character(s) that the phonebook's code page lacks were written as \"?\"\n");
    EXPECT_EQ(Tool({"list", Path("t.pb")}).out,
              "entry\t1\tCaf\xC3\xA9 \xE2\x82\xACuro\t100\t\t\t\t\n"
              "entry\t2\t?\xC3\xB3" "d?\t101\t\t\t\t\n");
    std::ifstream file(Path("t.pb"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Caf\xE9 \x80uro"), std::string::npos) << "Windows-1252 bytes, not Latin-1";

    ASSERT_EQ(Tool({"create", Path("t.qpb")}).code, 0);
    const std::string thirty(30, 'x');
    // The 30 x's fit but the four-byte character does not, so the cut drops it whole, as the
    // listing below shows.
    run = Tool({"add-entry", Path("t.qpb"), thirty + "\xF0\x9F\x98\x80", "100"});
    EXPECT_EQ(run.err, "note: 1 value(s) were longer than their field and were cut\n");
    EXPECT_EQ(Tool({"list", Path("t.qpb")}).out, "entry\t1\t" + thirty + "\t100\t\t\t\t\n");
}

TEST_F(ToolTest, RefusalsExitNonZeroWithAReason) {
    ASSERT_EQ(Tool({"create", Path("b.qpb")}).code, 0);
    // On success add-entry prints the new entry's id.
    EXPECT_EQ(Tool({"add-entry", Path("b.qpb"), "Anna", "1"}).out, "1\n");
    // The same name and number again is refused with exit code 1.
    const ToolRun dup = Tool({"add-entry", Path("b.qpb"), "Anna", "1"});
    EXPECT_EQ(dup.code, 1);
    EXPECT_NE(dup.err.find("duplicate"), std::string::npos);
    // A member cannot join a group that does not exist.
    EXPECT_EQ(Tool({"add-member", Path("b.qpb"), "NoGroup", "Anna", "1"}).code, 1);
    EXPECT_EQ(Tool({"import-lines", Path("b.qpb"), "-"}, "bogus line\n").code, 1);
    EXPECT_EQ(Tool({"list", Path("missing.qpb")}).code, 1);
    // Exit code 2 marks an unknown command; 1 marks a refused operation.
    EXPECT_EQ(Tool({"frobnicate", Path("b.qpb")}).code, 2);
}

TEST_F(ToolTest, CheckReportsADamagedFile) {
    ASSERT_EQ(Tool({"create", Path("c.qpb")}).code, 0);
    ASSERT_EQ(Tool({"add-entry", Path("c.qpb"), "Anna", "1"}).code, 0);
    {
        std::fstream f(Path("c.qpb"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(PB_MAGIC_NEW % 1 + 130); // inside the first record
        // One changed byte inside the record makes its stored checksum stop matching, so check
        // exits 1 and names the checksum.
        f.put('\x7F');
    }
    const ToolRun check = Tool({"check", Path("c.qpb")});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("checksum"), std::string::npos) << check.out;
}

TEST_F(ToolTest, OneWriterManyReaders) {
    ASSERT_EQ(Tool({"create", Path("d.qpb")}).code, 0);
    pbengine::OpenedFile writer, second, reader;
    ASSERT_EQ(pbengine::OpenFileHandle(pbengine::FromUtf8(Path("d.qpb")), false, writer), PB_OK);
    // While the first writable handle is open, a second writable open is refused.
    EXPECT_EQ(pbengine::OpenFileHandle(pbengine::FromUtf8(Path("d.qpb")), false, second), PB_ACCESS_DENIED);
    // A read-only open still succeeds alongside the writer.
    EXPECT_EQ(pbengine::OpenFileHandle(pbengine::FromUtf8(Path("d.qpb")), true, reader), PB_OK);
    // Only the two handles that opened are closed; the refused one holds nothing.
    pbengine::CloseFileHandle(writer.handle);
    pbengine::CloseFileHandle(reader.handle);
}

} // namespace
