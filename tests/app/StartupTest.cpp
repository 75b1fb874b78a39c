// Start-up decisions against the real registry of the Wine prefix and the real text libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/Startup.h"
#include "lang/BuiltinTexts.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/LibraryText.h"
#include "tests/support/SavedRegistryKey.h"

namespace {

using testing_support::LibraryText;
using testing_support::SavedRegistryKey;

const wchar_t kHelpKey[] = L"Software\\Quilo\\PhoneBookAppHelpPath";
const wchar_t kRegisteredHelp[] = L"C:\\Program Files\\Fax\\help\\%s.htm";

// Puts the registered help path into the state a case needs. Each test keeps what the machine
// had there before in a SavedRegistryKey (an installed fax client may have registered its pages).
class RegisteredHelpPath {
public:
    explicit RegisteredHelpPath(bool present) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kHelpKey);
        if (!present)
            return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHelpKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueExW(key, L"HelpPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(kRegisteredHelp),
                           sizeof(kRegisteredHelp));
            RegCloseKey(key);
        }
    }
    ~RegisteredHelpPath() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kHelpKey); }
};

std::wstring BuiltinText(unsigned id) {
    const char16_t* text = pb::FindBuiltinText(id);
    return text ? std::wstring(reinterpret_cast<const wchar_t*>(text)) : L"<no built-in text>";
}

TEST(StartupHelpPath, FromOptionOrRegistryOnlyWithAPhonebook) {
    // An installed program's own help path survives the run.
    const SavedRegistryKey installed(HKEY_LOCAL_MACHINE, kHelpKey);
    struct Case {
        const char* what;
        const wchar_t* commandLine;
        bool registered;
        std::wstring expected;
    } const cases[] = {
        {"-h wins over the registry", L"-f \"C:\\b.qpb\" -h \"D:\\h\\%s.htm\"", true, L"D:\\h\\%s.htm"},
        {"blank -h reads the registry", L"-f \"C:\\b.qpb\" -h \"  \"", true, kRegisteredHelp},
        {"no -h reads the registry", L"-f \"C:\\b.qpb\"", true, kRegisteredHelp},
        {"no registry value stays blank", L"-f \"C:\\b.qpb\"", false, L""},
        {"without -f the registry is not read", L"-p \"C:\\t.qpb\"", true, L""},
        {"without -f even -h is ignored", L"-h \"D:\\h\\%s.htm\"", true, L""},
    };
    for (const auto& c : cases) {
        RegisteredHelpPath registry(c.registered);
        EXPECT_EQ(Startup::DetermineHelpPath(Startup::ReadOptions(c.commandLine)), c.expected) << c.what;
    }
}

// The help path that start-up settles on: what -h or the registry gives keeps the last word;
// without either, the pages installed beside the program in the language of the texts.
TEST(StartupHelpPath, InstalledPagesWhenNothingElseNamesThem) {
    const SavedRegistryKey installed(HKEY_LOCAL_MACHINE, kHelpKey);
    const std::wstring folder = Startup::ProgramFolder();
    const std::wstring englishPages = folder + L"Help\\en-US\\%s.html";
    const std::wstring hebrewPages = folder + L"Help\\he-IL\\%s.html";
    struct Case {
        const char* what;
        const wchar_t* commandLine;
        bool registered;
        std::wstring language; // of the loaded text library; empty when none loaded
        std::wstring expected;
    } const cases[] = {
        {"-h given", L"-f \"C:\\b.qpb\" -h \"D:\\h\\%s.htm\"", true, L"he-IL", L"D:\\h\\%s.htm"},
        {"registry given", L"-f \"C:\\b.qpb\"", true, L"he-IL", kRegisteredHelp},
        {"neither: the installed English pages", L"-f \"C:\\b.qpb\"", false, L"en-US", englishPages},
        {"neither, Hebrew texts: the Hebrew pages", L"-f \"C:\\b.qpb\"", false, L"he-IL", hebrewPages},
        {"without -f the registry is passed over for the pages", L"-p \"C:\\t.qpb\"", true, L"he-IL", hebrewPages},
        {"no text library: English pages", L"", false, L"", englishPages},
        {"a language without pages of its own: English pages", L"", false, L"de-DE", englishPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegisteredHelpPath registry(c.registered);
        EXPECT_EQ(Startup::ChooseHelpPath(Startup::ReadOptions(c.commandLine), folder, c.language), c.expected);
    }

    // A program folder without installed pages leaves the help path blank, as before.
    RegisteredHelpPath registry(false);
    EXPECT_EQ(Startup::ChooseHelpPath(Startup::ReadOptions(L""), L"C:\\no such folder\\", L"en-US"), L"");
}

TEST(StartupTexts, LibraryByLanguageWithBuiltInFallback) {
    const std::wstring folder = Startup::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(Startup::TextLibraryPath(L"C:\\Fax\\", L"he-IL"),
              L"C:\\Fax\\Quilo\\Language Data\\V5.0\\he-IL\\qztxtOL.dll");

    // Hebrew: its own texts and the mirrored main window.
    ASSERT_TRUE(TextResourceLoader::Initialize(Startup::TextLibraryPath(folder, L"he-IL"), false));
    EXPECT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
    EXPECT_EQ(Startup::MainWindowTemplate(), static_cast<UINT>(IDD_MAIN_RTL));
    // The program's name stays English in every language; the title does not.
    const std::wstring hebrewTitle =
        LibraryText(Startup::TextLibraryPath(folder, L"he-IL"), TextId::MainWindowTitleReadOnly);
    EXPECT_NE(hebrewTitle, BuiltinText(TextId::MainWindowTitleReadOnly));
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::MainWindowTitleReadOnly), hebrewTitle);

    // English.
    ASSERT_TRUE(TextResourceLoader::Initialize(Startup::TextLibraryPath(folder, L"en-US"), false));
    EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
    EXPECT_EQ(Startup::MainWindowTemplate(), static_cast<UINT>(IDD_MAIN));

    // A language without a library: the built-in English texts, never blank.
    EXPECT_FALSE(TextResourceLoader::Initialize(Startup::TextLibraryPath(folder, L"xx-XX"), false));
    EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
    EXPECT_EQ(Startup::MainWindowTemplate(), static_cast<UINT>(IDD_MAIN));
    EXPECT_EQ(TextResourceLoader::LoadStringW(TextId::MainWindowTitleReadOnly),
              BuiltinText(TextId::MainWindowTitleReadOnly));
    TextResourceLoader::Reset();
}

} // namespace
