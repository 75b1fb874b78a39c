// Converting an old-format phonebook into a new-format one beside it.
#include <gtest/gtest.h>

#include "lang/TextIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/UiDriver.h"

#include <windows.h>

namespace {

using namespace store_test;
using testing_support::UiDriver;

// In every case only the part after the last backslash or slash is searched for a dot. An
// extension found there is replaced by .qpb, and otherwise .qpb is appended, so dots in folder,
// share or server names stay as they are.
TEST(NewFormatPath, ReplacesTheExtensionOfTheFileNameOnly) {
    const struct {
        const wchar_t* old;
        const wchar_t* converted;
    } cases[] = {
        {L"C:\\Fax\\book.pb", L"C:\\Fax\\book.qpb"},
        {L"C:\\Fax\\team.old.pb", L"C:\\Fax\\team.old.qpb"},       // several dots: the last
        {L"C:\\my.dir\\book", L"C:\\my.dir\\book.qpb"},            // a dot in a folder only
        {L"C:\\my.dir\\book.pb", L"C:\\my.dir\\book.qpb"},
        {L"book", L"book.qpb"},                                    // no dot at all
        {L"book.", L"book.qpb"},                                   // a trailing dot
        {L"\\\\server.example\\share\\book", L"\\\\server.example\\share\\book.qpb"}, // UNC
        {L"\\\\server\\fax.share\\book.pb", L"\\\\server\\fax.share\\book.qpb"},
        {L"D:/unix.dir/book", L"D:/unix.dir/book.qpb"},
        {L"C:.\\book", L"C:.\\book.qpb"},
    };
    // The failure message narrows the wide path one character at a time; every case is ASCII, so
    // nothing is lost.
    for (const auto& c : cases)
        EXPECT_EQ(PhonebookDB::NewFormatPath(c.old), c.converted) << std::string(c.old, c.old + wcslen(c.old));
}

// Each test starts from an old-format book with three entries, an empty group and a two-member
// group. Anna also carries mailbox 7 and an e-mail address, so the extra fields can be checked
// after conversion.
class StoreConversion : public testing::Test {
protected:
    void SetUp() override {
        UseEnglishTexts();
        oldPath = folder.File(L"old book.pb");
        newPath = folder.File(L"old book.qpb");
        ASSERT_TRUE(CreateOldFormatFile(oldPath));
        TestStore db;
        ASSERT_TRUE(db.Open(oldPath, 0, false));
        ASSERT_EQ(AddTestEntry(db, L"Anna", L"100", false, 7, L"anna@example.com"), PB_OK);
        ASSERT_EQ(AddTestEntry(db, L"Bert", L"200"), PB_OK);
        ASSERT_EQ(AddTestEntry(db, L"Carl", L"300"), PB_OK);
        std::wstring empty = L"Empty";
        ASSERT_TRUE(db.CreateGroup(empty, nullptr, false));
        std::wstring pair = L"Pair";
        uint16_t pairId = 0;
        ASSERT_TRUE(db.CreateGroup(pair, &pairId, false));
        ASSERT_TRUE(db.AddToGroup(pairId, L"Anna", L"100"));
        ASSERT_TRUE(db.AddToGroup(pairId, L"Bert", L"200"));
    }

    // Converts through a store that has only located the engine and been given the old path,
    // without opening it. The store must be closed again afterwards, whether the conversion
    // succeeded or failed.
    bool Convert() {
        TestStore db;
        db.LocateEngine();
        db.path = oldPath;
        const bool converted = db.ConvertOldFormat();
        EXPECT_FALSE(db.IsOpen());
        return converted;
    }

    // Opens the .qpb result and checks the format flag, the listing order with groups in brackets,
    // both groups' members, and Anna's mailbox and e-mail as found through the "anna" search.
    void ExpectConverted() {
        TestStore db;
        ASSERT_TRUE(db.Open(newPath, 0, false));
        EXPECT_EQ(db.isNewFormat, 1);
        EXPECT_EQ(ListNames(db),
                  (std::vector<std::wstring>{L"Anna", L"Bert", L"Carl", L"[Empty]", L"[Pair]"}));
        EXPECT_TRUE(MemberNames(db, IdOf(db, L"[Empty]")).empty());
        EXPECT_EQ(MemberNames(db, IdOf(db, L"[Pair]")), (std::vector<std::wstring>{L"Anna", L"Bert"}));
        PhonebookItemList items;
        db.SetSearchPattern(L"anna");
        db.Enumerate(items, false);
        ASSERT_EQ(items.Size(), 1u);
        EXPECT_EQ(items[0]->mailbox, 7);
        EXPECT_STREQ(items[0]->email, L"anna@example.com");
    }

    TempFolder folder{true}; // old-format paths go through the ANSI code page
    std::wstring oldPath, newPath;
};

TEST_F(StoreConversion, CopiesEntriesGroupsAndMembersAndLeavesTheOldFileAlone) {
    const std::string before = ReadBytes(oldPath);
    UiDriver driver;
    ASSERT_TRUE(Convert());
    EXPECT_TRUE(driver.Seen().empty());
    ExpectConverted();
    EXPECT_EQ(ReadBytes(oldPath), before);
}

// The driver answers the replace question with Cancel on the first run and OK on the second. The
// first run must leave the existing target's bytes untouched.
TEST_F(StoreConversion, ExistingTargetIsReplacedOnlyAfterOk) {
    {
        TestStore other;
        ASSERT_TRUE(other.Create(newPath));
        ASSERT_EQ(AddTestEntry(other, L"Keep me", L"1"), PB_OK);
    }
    const std::string target = ReadBytes(newPath);
    UiDriver driver;
    driver.ThenPress(IDCANCEL);
    driver.ThenPress(IDOK);
    EXPECT_FALSE(Convert());
    EXPECT_EQ(ReadBytes(newPath), target);
    ASSERT_TRUE(Convert());
    ExpectConverted();
    ASSERT_EQ(driver.Seen().size(), 2u); // asked once per run
    for (const auto& seen : driver.Seen()) {
        EXPECT_EQ(seen.caption, Text(TextId::ConvertCaption));
        EXPECT_NE(seen.Message().find(Text(TextId::FileExistsReplaceQuestion)), std::wstring::npos);
    }
}

TEST_F(StoreConversion, ReadOnlyTargetIsRefused) {
    {
        TestStore other;
        ASSERT_TRUE(other.Create(newPath));
    }
    // With the read-only attribute set, the one notice must be the read-only message, not the
    // replace question, and the target keeps its bytes.
    ASSERT_TRUE(SetFileAttributesW(newPath.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string target = ReadBytes(newPath);
    UiDriver driver;
    driver.ThenPress(IDOK);
    EXPECT_FALSE(Convert());
    EXPECT_EQ(ReadBytes(newPath), target);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, Text(TextId::ConvertCaption));
    EXPECT_NE(driver.Seen()[0].Message().find(Text(TextId::FileReadOnlyMessage)), std::wstring::npos);
}

TEST_F(StoreConversion, SourceThatOpensOnlyReadOnlyIsNotConvertedAndNothingIsSaid) {
    // Another program lets nobody write the old file (see the open tests on the read-only
    // attribute under Wine).
    HANDLE reader =
        CreateFileW(oldPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares only reading, so any open for writing fails while it is held. It is closed
    // only after Convert returns.
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    UiDriver driver;
    EXPECT_FALSE(Convert());
    CloseHandle(reader);
    EXPECT_TRUE(driver.Seen().empty());
    // No target is created when the source cannot be opened for writing.
    EXPECT_FALSE(Exists(newPath));
}

// The old file holds the groups "A" and "[A]"; the new format drops brackets from group names,
// so the second group collides and the copy stops part-way.
TEST_F(StoreConversion, FailurePartWayLeavesNoNewFile) {
    // The copy fails after some records are already written. The half-made target must be gone
    // afterwards, with the source and the UI untouched.
    ASSERT_TRUE(AddClashingOldFormatGroups(oldPath));
    const std::string before = ReadBytes(oldPath);
    UiDriver driver;
    EXPECT_FALSE(Convert());
    EXPECT_FALSE(Exists(newPath));
    EXPECT_EQ(ReadBytes(oldPath), before);
    EXPECT_TRUE(driver.Seen().empty());
}

// A folder whose name the ANSI code page cannot spell (Greek letters on a Western system): the
// old-format phonebook in it still opens through the 8-bit table and converts beside itself.
TEST(StoreConversionPaths, OldFormatBookInAFolderTheCodePageCannotSpell) {
    UseEnglishTexts();
    TempFolder latin(true);
    TempFolder greek; // its name holds Greek letters and a blank
    const std::wstring made = latin.File(L"book.pb");
    ASSERT_TRUE(CreateOldFormatFile(made));
    {
        TestStore db;
        ASSERT_TRUE(db.Open(made, 0, false));
        ASSERT_EQ(AddTestEntry(db, L"Anna", L"100", false, 7), PB_OK);
    }
    const std::wstring oldPath = greek.File(L"\u03b2\u03b9\u03b2\u03bb\u03af\u03bf book.pb");
    const std::wstring newPath = greek.File(L"\u03b2\u03b9\u03b2\u03bb\u03af\u03bf book.qpb");
    // The wide-API move puts the file at a name only UTF-16 can spell; the store must still find
    // it through the 8-bit table.
    ASSERT_TRUE(MoveFileW(made.c_str(), oldPath.c_str()));

    UiDriver driver; // an open failure would show its notice
    {
        TestStore db;
        // Preset to 1 so that the check below proves Open set the flag back to 0 from the file
        // itself.
        db.isNewFormat = 1;
        ASSERT_TRUE(db.Open(oldPath, 0, false));
        EXPECT_EQ(db.isNewFormat, 0);
        EXPECT_EQ(db.readOnly, 0);
        EXPECT_EQ(db.path, oldPath);
        EXPECT_EQ(ListNames(db), std::vector<std::wstring>{L"Anna"});
    }
    TestStore converter;
    converter.LocateEngine();
    converter.path = oldPath;
    ASSERT_TRUE(converter.ConvertOldFormat());
    // After a conversion, path names the new file: the old path with .qpb in place of .pb.
    EXPECT_EQ(converter.path, newPath);
    TestStore db;
    ASSERT_TRUE(db.Open(newPath, 0, false));
    EXPECT_EQ(db.isNewFormat, 1);
    EXPECT_EQ(ListNames(db), std::vector<std::wstring>{L"Anna"});
    db.Close();
    EXPECT_TRUE(driver.Seen().empty());
}

} // namespace
