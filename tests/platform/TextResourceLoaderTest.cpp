/*
 * Tests how texts are found by id: from a loaded text library first, then from the built-in table
 * for any id the library lacks, and the empty string when neither has it. TextResourceLoader keeps
 * its library in static state, so the fixture resets it before and after each test; ResourceLoader
 * holds a library per object. LoadTextLibrary and FreeTextLibrary share one mapping per file
 * between all holders, which stays until each holder has let go.
 */
#include "platform/ResourceLoader.h"
#include "platform/TextLibrary.h"
#include "platform/TextResourceLoader.h"

#include "lang/BuiltinTexts.h"
#include "lang/TextIds.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

// An id that the built-in table has and the test libraries lack.
constexpr unsigned BuiltinOnlyId = TextId::OpenFailedMessage;
// The tests expect an empty string for this id from every source.
constexpr unsigned NoTextAnywhere = 59999;

// The built-in entry is read as wchar_t text, which relies on wchar_t having 16-bit units as on
// Windows; callers assert the entry exists before using this.
std::wstring Builtin(unsigned id) {
    return reinterpret_cast<const wchar_t*>(pb::FindBuiltinText(id));
}

class TextResourceLoaderTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps one test's library from reaching the next.
    void SetUp() override { TextResourceLoader::Reset(); }
    void TearDown() override { TextResourceLoader::Reset(); }
};

TEST_F(TextResourceLoaderTest, WithoutLibraryTextsComeFromTheBuiltInTable) {
    ASSERT_NE(pb::FindBuiltinText(TextId::ApplicationName), nullptr);
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), Builtin(TextId::ApplicationName));
    EXPECT_EQ(TextResourceLoader::LoadStringW(NoTextAnywhere), L"");
    // With no library loaded, text reads left to right.
    EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
}

TEST_F(TextResourceLoaderTest, ServesTheLoadedLibraryAndFallsBackPerText) {
    ASSERT_TRUE(TextResourceLoader::Initialize(TestTextLibrary(L"RtlTexts.dll"), false));
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), L"Test Phonebook");
    EXPECT_EQ(TextResourceLoader::LoadStringW(9), L"\x05E9\x05DC\x05D5\x05DD");
    ASSERT_NE(pb::FindBuiltinText(BuiltinOnlyId), nullptr);
    // The library lacks this id, so this one lookup falls back to the built-in table.
    EXPECT_EQ(TextResourceLoader::LoadStringW(BuiltinOnlyId), Builtin(BuiltinOnlyId));
    EXPECT_EQ(TextResourceLoader::LoadStringW(NoTextAnywhere), L"");
}

TEST_F(TextResourceLoaderTest, ReadingOrderFollowsTheLibrary) {
    ASSERT_TRUE(TextResourceLoader::Initialize(TestTextLibrary(L"RtlTexts.dll"), false));
    // RtlTexts carries the reading-order text; loading PlainTexts replaces it, and its texts take
    // over as well.
    EXPECT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
    // A library without the reading-order text reads left to right.
    ASSERT_TRUE(TextResourceLoader::Initialize(TestTextLibrary(L"PlainTexts.dll"), false));
    EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), L"Other Phonebook");
}

TEST_F(TextResourceLoaderTest, AFailedInitializeKeepsTheEarlierLibrary) {
    ASSERT_TRUE(TextResourceLoader::Initialize(TestTextLibrary(L"RtlTexts.dll"), false));
    // A missing file, an empty path and a null handle all fail without unloading RtlTexts, so its
    // texts and reading order are still served.
    EXPECT_FALSE(TextResourceLoader::Initialize(TestTextLibrary(L"Missing.dll"), false));
    EXPECT_FALSE(TextResourceLoader::Initialize(std::wstring(), false));
    EXPECT_FALSE(TextResourceLoader::Initialize(HANDLE(nullptr), false));
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), L"Test Phonebook");
    EXPECT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
}

TEST_F(TextResourceLoaderTest, ProgramTextLibrariesWhenBuilt) {
    const std::wstring data = TestProgramFolder() + L"Quilo\\Language Data\\V5.0\\";
    const std::wstring english = data + L"en-US\\qztxtOL.dll";
    const std::wstring hebrew = data + L"he-IL\\qztxtOL.dll";
    // Runs only when both program libraries exist in the language-data folder below the test
    // program.
    if (GetFileAttributesW(english.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(hebrew.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the program's text libraries are not built";
    ASSERT_TRUE(TextResourceLoader::Initialize(english, false));
    EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
    // The English library's application name must match the built-in table.
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), Builtin(TextId::ApplicationName));
    ASSERT_TRUE(TextResourceLoader::Initialize(hebrew, false));
    EXPECT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
}

TEST(TextResourceLoader, UserInterfaceLanguageIsALocaleName) {
    const std::wstring language = TextResourceLoader::GetCurrentUserUILanguage();
    // "en-US", "he-IL", "sr-Latn-RS": a path level, never empty and never with a separator.
    EXPECT_GE(language.size(), 2u);
    // The name becomes one level of a path, so it may contain no backslash, slash or colon.
    EXPECT_EQ(language.find_first_of(L"\\/:"), std::wstring::npos) << language.c_str();
}

TEST(TextResourceLoader, NoPrinterGivesNoPath) {
    // Without a printer handle no path is generated.
    EXPECT_EQ(TextResourceLoader::GenerateTextDllFilePath(nullptr), L"");
}

TEST(ResourceLoader, ServesItsOwnLibraryWithFallback) {
    ResourceLoader loader;
    EXPECT_EQ(loader.LoadStringW(TextId::ApplicationName), Builtin(TextId::ApplicationName));
    // A failed LoadDll changes nothing; the library loaded next takes over, with built-in fallback
    // for ids it lacks.
    EXPECT_FALSE(loader.LoadDll(TestTextLibrary(L"Missing.dll")));
    ASSERT_TRUE(loader.LoadDll(TestTextLibrary(L"PlainTexts.dll")));
    EXPECT_EQ(loader.LoadStringW(TextId::ApplicationName), L"Other Phonebook");
    EXPECT_EQ(loader.LoadStringW(BuiltinOnlyId), Builtin(BuiltinOnlyId));
    // A second loader with another library is independent of the first.
    ResourceLoader other;
    ASSERT_TRUE(other.LoadDll(TestTextLibrary(L"RtlTexts.dll")));
    EXPECT_EQ(other.LoadStringW(TextId::ApplicationName), L"Test Phonebook");
    // Loading RtlTexts into other leaves the first loader serving PlainTexts.
    EXPECT_EQ(loader.LoadStringW(TextId::ApplicationName), L"Other Phonebook");
}

// Start-up gives the same library to the static look-ups and to the application's loader: it is
// mapped and read once, and each holder keeps it until it lets go itself.
TEST(TextLibrarySharing, OneMappingPerLibraryUntilItsLastHolderLetsGo) {
    const std::wstring rtl = TestTextLibrary(L"RtlTexts.dll");
    std::wstring upper = rtl;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    const HMODULE first = pb::LoadTextLibrary(rtl);
    ASSERT_NE(first, nullptr);
    // The same path in upper case gives the same handle, so paths are compared without regard to
    // case.
    EXPECT_EQ(pb::LoadTextLibrary(upper), first) << "a path names its file in any case";
    const HMODULE plain = pb::LoadTextLibrary(TestTextLibrary(L"PlainTexts.dll"));
    EXPECT_NE(plain, first);
    // first was loaded twice, as rtl and as upper, so one free leaves it mapped and its texts
    // readable; the second free releases it, and freeing null is accepted.
    pb::FreeTextLibrary(first);
    EXPECT_EQ(pb::LoadLibraryText(first, TextId::ApplicationName), L"Test Phonebook");
    pb::FreeTextLibrary(first);
    pb::FreeTextLibrary(plain);
    pb::FreeTextLibrary(nullptr);

    // After this, the static loader and the application loader both hold the RtlTexts mapping.
    TextResourceLoader::Reset();
    ResourceLoader application;
    ASSERT_TRUE(TextResourceLoader::Initialize(rtl, false));
    ASSERT_TRUE(application.LoadDll(rtl));
    // Loading the library it already holds keeps it too.
    ASSERT_TRUE(TextResourceLoader::Initialize(rtl, false));
    // Reset drops only the static loader's hold; the application loader's own hold keeps the texts
    // readable.
    TextResourceLoader::Reset();
    EXPECT_EQ(application.LoadStringW(TextId::ApplicationName), L"Test Phonebook");
    ASSERT_TRUE(TextResourceLoader::Initialize(rtl, false));
    // Switching the application loader to PlainTexts leaves the static loader, initialised again
    // just before, serving RtlTexts.
    ASSERT_TRUE(application.LoadDll(TestTextLibrary(L"PlainTexts.dll")));
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::ApplicationName), L"Test Phonebook");
    TextResourceLoader::Reset();
}

} // namespace
