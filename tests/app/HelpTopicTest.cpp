// ShowHelpTopic with the shell and the internet test replaced by recorders, so that the targets
// can be checked without starting a browser; the no-internet warning is the real message box,
// answered by the UI driver. Then the help pages that the build installs beside the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/help/HelpTopic.h"
#include "app/Startup.h"
#include "lang/TextIds.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "tests/support/UiDriver.h"

namespace {

using testing_support::UiDriver;

// What ShowHelpTopic asked of the world outside.
struct Outside {
    // Each target handed to the open service, in the order of the calls.
    std::vector<std::wstring> opened;
    // How many times the internet test was called.
    int internetQuestions = 0;
    // What the internet test reports, set per case by RecordedHelp's constructor.
    bool online = true;
};
// The recorders reach the current RecordedHelp's record through this pointer, which RecordedHelp
// sets on construction and clears on destruction.
Outside* g_outside = nullptr;

// Stands in for the shell: the target is only recorded, so no browser or file is opened.
void RecordOpen(const std::wstring& target) { g_outside->opened.push_back(target); }
// Stands in for the internet test: each call is counted and answers the case's `online` setting.
bool AnswerInternet() {
    ++g_outside->internetQuestions;
    return g_outside->online;
}

// Puts the recorders in place and the help path of the test; puts back what was there.
class RecordedHelp {
public:
    // g_outside points at the record before the recorders are installed, so that any call already
    // finds it. ReplaceServices hands back the services it displaces, and the destructor puts
    // those back.
    RecordedHelp(const std::wstring& helpPath, bool online) : savedPath_(Application::Current().helpPath) {
        outside.online = online;
        g_outside = &outside;
        saved_ = HelpTopic::ReplaceServices({RecordOpen, AnswerInternet});
        Application::Current().helpPath = helpPath;
    }
    // Undoes the constructor: the services and the help path that were there before return, and
    // the pointer is cleared.
    ~RecordedHelp() {
        HelpTopic::ReplaceServices(saved_);
        Application::Current().helpPath = savedPath_;
        g_outside = nullptr;
    }
    // Public so that a test can read what ShowHelpTopic asked for after the call.
    Outside outside;

private:
    HelpTopic::Services saved_{};
    std::wstring savedPath_;
};

TEST(ShowHelpTopic, OpensTheTopicsTargetOrWarnsWhenTheWebCannotBeReached) {
    struct Case {
        const char* what;
        const wchar_t* helpPath;
        const wchar_t* topic;
        bool online;
        std::optional<std::wstring> opened; // nothing: the warning instead
        int internetQuestions;
    } const cases[] = {
        {"local page, %s before the extension: no internet test", L"C:\\Program Files\\Fax\\Help\\%s.html",
         L"db_book_entry", false, L"C:\\Program Files\\Fax\\Help\\db_book_entry.html", 0},
        {"https: is not http: and needs no test", L"https://help.example.com/fax/%s.htm", L"wi_fax_phonebook", false,
         L"https://help.example.com/fax/wi_fax_phonebook.htm", 0},
        {"http: online", L"http://help.example.com/fax/%s.htm", L"db_import_book", true,
         L"http://help.example.com/fax/db_import_book.htm", 1},
        {"http: offline shows the warning and opens nothing", L"http://help.example.com/fax/%s.htm",
         L"db_import_book", false, std::nullopt, 1},
        {"a percent-encoded blank is kept", L"http://help.example.com/My%20Fax/%s.htm", L"db_export_book", true,
         L"http://help.example.com/My%20Fax/db_export_book.htm", 1},
        {"only the first %s takes the topic", L"C:\\Help\\%s\\%s.html", L"db_add_to_group", false,
         L"C:\\Help\\db_add_to_group\\%s.html", 0},
        {"a topic holding %s is put in once", L"C:\\Help\\%s.html", L"a%sb", false, L"C:\\Help\\a%sb.html", 0},
        {"no %s: the help path is the target", L"C:\\Help\\phonebook.chm", L"db_convert_book", false,
         L"C:\\Help\\phonebook.chm", 0},
        {"blank help path: the empty target is still handed over", L"", L"wi_fax_phonebook", false, L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedHelp help(c.helpPath, c.online);
        UiDriver driver;
        // Starts at -1, not null, so the owner check at the end passes only if the driver really
        // saw the box and read a null owner.
        HWND warningOwner = reinterpret_cast<HWND>(-1);
        // The driver gets a step only when the warning is expected; in every other case it should
        // see no dialog at all.
        if (!c.opened) {
            driver.Then([&](HWND box) {
                warningOwner = GetWindow(box, GW_OWNER);
                UiDriver::Press(box, IDOK);
            });
        }
        // ShowHelpTopic returns only after the warning box, if any, has been answered with OK by
        // the driver.
        ShowHelpTopic(c.topic);

        EXPECT_EQ(help.outside.internetQuestions, c.internetQuestions);
        if (c.opened) {
            EXPECT_EQ(help.outside.opened, std::vector<std::wstring>{*c.opened});
            EXPECT_TRUE(driver.Seen().empty()) << "no message box expected";
            continue;
        }
        EXPECT_TRUE(help.outside.opened.empty());
        ASSERT_EQ(driver.Seen().size(), 1u);
        const auto& box = driver.Seen()[0];
        EXPECT_FALSE(box.unexpected);
        EXPECT_EQ(box.caption, TextResourceLoader::LoadStringW(TextId::Help));
        EXPECT_NE(box.Message().find(TextResourceLoader::LoadStringW(TextId::NoInternetForHelpMessage)),
                  std::wstring::npos)
            << pb::ToUtf8(box.Message());
        // A null owner means the warning box has no owner window.
        EXPECT_EQ(warningOwner, nullptr) << "the warning stands on its own";
    }
}

// The topics that the dialogs pass, and the pages that must answer them in every language the
// program ships.
const wchar_t* const kTopics[] = {L"wi_fax_phonebook", L"db_new_book_entry", L"db_book_entry",
                                  L"db_new_book_group", L"db_book_group",    L"db_add_to_group",
                                  L"db_import_book",   L"db_export_book",    L"db_convert_book",
                                  L"db_company_directory"};

// Reads the whole file as raw bytes, with no newline translation, so the searches below see the
// page exactly as installed.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of the same name does not count as a file.
bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The help path is given a `false` online setting; these are local pages, so no internet test
// should be called and the single target opened is the page's own path.
TEST(InstalledHelpPages, EveryTopicOpensASelfContainedPageInEachLanguage) {
    const std::wstring folder = Startup::ProgramFolder();
    struct Language {
        const wchar_t* name;
        const char* htmlStart; // language and direction of the page
    } const languages[] = {
        {L"en-US", "<html lang=\"en\" dir=\"ltr\">"},
        {L"he-IL", "<html lang=\"he\" dir=\"rtl\">"},
    };
    ASSERT_TRUE(FileExists(folder + L"Help\\help.css")) << "the shared stylesheet";
    for (const auto& language : languages) {
        const std::wstring helpPath = Startup::InstalledHelpPath(folder, language.name);
        ASSERT_EQ(helpPath, folder + L"Help\\" + language.name + L"\\%s.html");
        for (const wchar_t* topic : kTopics) {
            SCOPED_TRACE(pb::ToUtf8(std::wstring(language.name) + L"/" + topic));
            RecordedHelp help(helpPath, false);
            ShowHelpTopic(topic);
            ASSERT_EQ(help.outside.opened.size(), 1u);
            const std::wstring page = help.outside.opened[0];
            ASSERT_TRUE(FileExists(page)) << pb::ToUtf8(page);

            const std::string html = ReadFile(page);
            EXPECT_NE(html.find(language.htmlStart), std::string::npos);
            EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
            EXPECT_NE(html.find("href=\"../help.css\""), std::string::npos);
            // Pages work from a folder on any machine: nothing runs, nothing comes from elsewhere.
            EXPECT_EQ(html.find("<script"), std::string::npos);
            // Rejecting any "://" rules out links to the web and to other schemes alike.
            EXPECT_EQ(html.find("://"), std::string::npos);
            // Every link leads to a page or stylesheet that is installed.
            const std::regex link("(?:href|src)=\"([^\"]*)\"");
            for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
                std::wstring target = pb::FromUtf8((*it)[1].str());
                // The page links use forward slashes; they are turned into backslashes to build a
                // Windows path.
                for (auto& ch : target)
                    if (ch == L'/')
                        ch = L'\\';
                // Links are resolved against the language's folder, so ../help.css leads to the
                // stylesheet shared by every language, the one checked before the loop.
                EXPECT_TRUE(FileExists(folder + L"Help\\" + language.name + L"\\" + target))
                    << "broken link " << (*it)[1].str();
            }
        }
    }
}

} // namespace
