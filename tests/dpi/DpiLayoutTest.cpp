// Every window of the program, opened from its real template in English and in its mirrored
// Hebrew twin, at the display scale this run has: ctest runs the program once in the Wine prefix
// of each of 96, 144 and 192 DPI (tools/wine-run, PB_WINE_DPI). At each, no shown control may
// stick out of its window or overlap another, no label, button or check box may cut its text, and
// the main window's image buttons draw their pictures at 16 pixels scaled to the DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "directory/DirectorySettings.h"
#include "exchange/csv/ImportCounters.h"
#include "lang/TextIds.h"
#include "resources/ResourceIds.h"
#include "tests/dpi/DpiChecks.h"
#include "tests/support/DialogInput.h"
#include "tests/support/OnePersonDirectory.h"
#include "tests/support/ProgramDialogsTest.h"
#include "tests/support/Wait.h"
#include "toolkit/ActivityProgress.h"
#include "toolkit/NoticeDialog.h"
#include "toolkit/WorkProgress.h"
#include "ui/csv/CImportExportDlg.h"
#include "ui/csv/CsvImportRun.h"
#include "ui/directory/CDirectorySignInDlg.h"
#include "ui/editors/CEntryNoticeDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/help/CAboutDlg.h"
#include "ui/main/CConvertPhonebookDlg.h"

namespace {

using dpi_test::ExpectLaidOutRight;
using dpi_test::ProcessDpi;
using store_test::Text;
using testing_support::kBothLanguages;
using testing_support::LanguageName;
using testing_support::OnePersonDirectory;

// The side of the square an image button draws its picture in, at 96 DPI.
constexpr int kImageSideAt96 = 16;

// A run whose prefix has another scale than it was registered for would check the wrong layout and
// pass: it fails here instead.
TEST(DpiLayout, RunsAtTheDpiItWasRegisteredFor) {
    EXPECT_EQ(ProcessDpi(), dpi_test::RegisteredDpi())
        << "the Wine prefix's LogPixels is not the scale of PB_WINE_DPI (tools/wine-run)";
}

class DpiLayoutTest : public testing_support::ProgramDialogsTest {
protected:
    DpiLayoutTest() : ProgramDialogsTest(L"PhoneBook layout test") {}
};

TEST_P(DpiLayoutTest, MainWindow) {
    MakeBook({L"Alice", L"Bob"});
    model->ClosePhonebook();
    for (bool readOnly : {false, true}) {
        auto main = StartMain(readOnly);
        ExpectLaidOutRight(main->window, readOnly ? "main window, read-only" : "main window");
    }
}

// The pictures come in 16, 24 and 32 pixels; a button draws the one of its DPI in an area of that
// size, inside the button, and the picture it draws is the one made for that size. Read-only, as the fax driver starts it, the window has all its buttons.
TEST_P(DpiLayoutTest, MainWindowImagesScaleWithTheDpi) {
    MakeBook({L"Alice"});
    model->ClosePhonebook();
    auto main = StartMain(true);
    ASSERT_NE(main->window, nullptr);
    const int side = MulDiv(kImageSideAt96, static_cast<int>(ProcessDpi()), USER_DEFAULT_SCREEN_DPI);
    std::map<int, std::pair<int, int>> areas, drawn, expected; // by control id: width, height
    std::vector<int> cutting; // the buttons that cut their image
    for (const ImageButton& button : main->frame.buttons) {
        if (!button.GetButton())
            continue;
        const int id = GetDlgCtrlID(button.GetButton());
        areas[id] = {button.ImageWidth(), button.ImageHeight()};
        drawn[id] = {button.DrawnImageSize().cx, button.DrawnImageSize().cy};
        expected[id] = {side, side};
        RECT client{};
        GetClientRect(button.GetButton(), &client);
        if (button.ImageLeft() < 0 || button.ImageTop() < 0 ||
            button.ImageLeft() + button.ImageWidth() > client.right ||
            button.ImageTop() + button.ImageHeight() > client.bottom)
            cutting.push_back(id);
    }
    EXPECT_EQ(areas.size(), static_cast<size_t>(MainWindowFrame::kButtonCount));
    EXPECT_EQ(areas, expected) << "image areas at " << ProcessDpi() << " DPI";
    // Drawn 1:1 from the picture made for that size, not stretched from another.
    EXPECT_EQ(drawn, expected) << "pictures drawn at " << ProcessDpi() << " DPI";
    EXPECT_EQ(cutting, std::vector<int>{}) << "buttons whose image area is larger than they are, at "
                                           << ProcessDpi() << " DPI";
}

TEST_P(DpiLayoutTest, DirectoryWindowAndItsSignIn) {
    pb::DirectorySettings settings;
    settings.url = "ldap://directory.example.com/dc=example,dc=com";
    {
        // The window's first focus activates it, and the driver takes it for a dialog: nothing to
        // answer there.
        driver.Then([](HWND) {});
        OnePersonDirectory::Window directory(settings, L"C:\\target.qpb");
        directory.rightToLeft = RightToLeft();
        // The status line with its longest text: the answer was cut, type more to narrow it.
        directory.sizeLimitHit = true;
        ASSERT_NE(directory.Create(GetModuleHandleW(nullptr), host.Window()), nullptr);
        ASSERT_TRUE(testing_support::WaitFor(
            [&] { return !directory.SearchUnderWay() && driver.PendingSteps() == 0; }));
        ExpectLaidOutRight(directory.window, "directory window");
    }
    CDirectorySignInDlg signIn(host.Window(), L"ldap://directory.example.com:389", false,
                               L"cn=reader,dc=example,dc=com");
    RunModal([&] { return signIn.Run(RightToLeft()); },
             [](HWND dialog) { ExpectLaidOutRight(dialog, "sign-in"); });
}

TEST_P(DpiLayoutTest, EntryEditorAndViewer) {
    MakeBook({L"Alice", L"Bob"});
    const struct {
        const char* what;
        bool remote; // read-only, with the check box that copies the entry
    } cases[] = {{"entry editor", false}, {"a remote phonebook's entry", true}};
    for (const auto& c : cases) {
        SelectInMain({L"Bob"});
        CPhonebookEntryDlg editor(host.Window(), false, c.remote, model.get(), c.remote);
        RunModal([&] { return editor.Run(RightToLeft()); },
                 [&](HWND dialog) { ExpectLaidOutRight(dialog, c.what); });
    }
}

TEST_P(DpiLayoutTest, GroupEditorAndMemberPicker) {
    MakeBook({L"Alice", L"Bob", L"Carol"}, {{L"Sales", {L"Alice", L"Bob"}}});
    RunEditor(
        L"Sales",
        [&](HWND dialog) {
            ExpectLaidOutRight(dialog, "group editor");
            Nested([&] { testing_support::Click(dialog, IDC_GROUP_ADD); },
                   [](HWND picker) { ExpectLaidOutRight(picker, "member picker"); });
        },
        RightToLeft());
}

// Import and export differ in the headings check box's text; with "Other" chosen, both custom
// delimiter edits show.
TEST_P(DpiLayoutTest, CsvDialog) {
    MakeBook({L"Alice"});
    const struct {
        const char* what;
        int mode;
    } cases[] = {{"CSV import", CImportExportDlg::kModeImport}, {"CSV export", CImportExportDlg::kModeExport}};
    for (const auto& c : cases) {
        CImportExportDlg csv(host.Window(), c.mode, model.get(), true);
        RunModal([&] { return csv.Run(RightToLeft()); },
                 [&](HWND dialog) {
                     ShowCustomDelimiterEdits(dialog);
                     ExpectLaidOutRight(dialog, c.what);
                 });
    }
}

TEST_P(DpiLayoutTest, ConversionPromptAndAboutBox) {
    CConvertPhonebookDlg prompt(nullptr, host.Window());
    RunModal([&] { return prompt.Run(RightToLeft()); },
             [](HWND dialog) { ExpectLaidOutRight(dialog, "conversion prompt"); });
    // The texts are drawn over the picture.
    CAboutDlg about;
    RunModal([&] { return about.Run(host.Window(), RightToLeft()); },
             [](HWND dialog) { ExpectLaidOutRight(dialog, "about box", {IDC_ABOUT_PICTURE}); });
}

// The store's notice with one of the longest messages it shows: the summary of an address book's
// import, some of whose contacts have no fax number and some of which the phonebook holds already.
TEST_P(DpiLayoutTest, Notices) {
    csv::ImportCounters counters;
    counters.processed = 300;
    counters.added = 200;
    counters.rejected = 70;
    counters.noFaxNumber = 70;
    counters.duplicates = 30;
    NoticeDialog notice(Text(TextId::CsvImportTitle), CsvImportRun::SummaryText(counters), Text(TextId::OkButton));
    RunModal([&] { return notice.Run(host.Window(), RightToLeft()); },
             [](HWND dialog) { ExpectLaidOutRight(dialog, "store notice"); });

    CEntryNoticeDlg entryNotice(TextId::MissingInformationCaption, TextId::NameMissingMessage, TextId::OkButton);
    RunModal([&] { return entryNotice.Run(host.Window(), RightToLeft()); },
             [](HWND dialog) { ExpectLaidOutRight(dialog, "entry notice"); });
}

TEST_P(DpiLayoutTest, ProgressWindows) {
    // The one that shows activity runs on a thread of its own, with a text line or without.
    for (const std::wstring message : {L"Converting the phonebook", L""}) {
        ActivityProgress progress(host.Window());
        progress.Start(L"Please wait", message);
        ASSERT_TRUE(testing_support::WaitFor([&] { return IsWindowVisible(progress.GetDialogWindow()) != FALSE; }));
        ExpectLaidOutRight(progress.GetDialogWindow(),
                           message.empty() ? "activity progress" : "activity progress with a text line");
        progress.Stop();
    }
    // The one a person can cancel: its work never ends, the driver cancels it once checked.
    WorkProgress work(L"Importing", L"Adding the contacts of people.vcf", [](int& done, int& total) {
        total = 100;
        done = 40;
        return true;
    });
    RunModal(
        [&] {
            work.Run(host.Window(), RightToLeft());
            return INT_PTR{0};
        },
        [](HWND dialog) { ExpectLaidOutRight(dialog, "work progress"); });
}

INSTANTIATE_TEST_SUITE_P(BothDirections, DpiLayoutTest, ::testing::ValuesIn(kBothLanguages), LanguageName);

} // namespace
