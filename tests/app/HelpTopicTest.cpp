// ShowHelpTopic with the shell and the internet test replaced by recorders, so that the targets
// can be checked without starting a browser; the no-internet warning is the real message box,
// answered by the UI driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/HelpTopic.h"
#include "lang/TextIds.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "tests/support/UiDriver.h"

namespace {

using testing_support::UiDriver;

// What ShowHelpTopic asked of the world outside.
struct Outside {
    std::vector<std::wstring> opened;
    int internetQuestions = 0;
    bool online = true;
};
Outside* g_outside = nullptr;

void RecordOpen(const std::wstring& target) { g_outside->opened.push_back(target); }
bool AnswerInternet() {
    ++g_outside->internetQuestions;
    return g_outside->online;
}

// Puts the recorders in place and the help path of the test; puts back what was there.
class RecordedHelp {
public:
    RecordedHelp(const std::wstring& helpPath, bool online) : savedPath_(Application::Current().helpPath) {
        outside.online = online;
        g_outside = &outside;
        saved_ = HelpTopic::ReplaceServices({RecordOpen, AnswerInternet});
        Application::Current().helpPath = helpPath;
    }
    ~RecordedHelp() {
        HelpTopic::ReplaceServices(saved_);
        Application::Current().helpPath = savedPath_;
        g_outside = nullptr;
    }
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
        HWND warningOwner = reinterpret_cast<HWND>(-1);
        if (!c.opened) {
            driver.Then([&](HWND box) {
                warningOwner = GetWindow(box, GW_OWNER);
                UiDriver::Press(box, IDOK);
            });
        }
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
        EXPECT_EQ(warningOwner, nullptr) << "the warning stands on its own";
    }
}

} // namespace
