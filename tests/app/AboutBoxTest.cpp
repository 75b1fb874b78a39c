// The real about box from the program's templates, driven by the UI driver: texts, layout, the
// title that grows upwards, the fonts and colours of its statics, the ways out, and that it
// leaves no graphics objects behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/help/BuildVersion.h"
#include "ui/help/CAboutDlg.h"
#include "app/Startup.h"
#include "lang/TextIds.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/UiDriver.h"

namespace {

using testing_support::SeenDialog;
using testing_support::UiDriver;

std::wstring Text(unsigned id) { return TextResourceLoader::LoadStringW(id); }

// The about box with a title of the test's choosing (none: the text library's).
class AboutBox : public CAboutDlg {
public:
    std::wstring title;

protected:
    std::wstring LoadText(unsigned id) const override {
        return id == TextId::AboutTitle && !title.empty() ? title : CAboutDlg::LoadText(id);
    }
};

// Place of a control in its dialog's client coordinates (mirrored ones for a mirrored dialog).
RECT PlaceOf(HWND dialog, int id) {
    RECT place = {};
    GetWindowRect(GetDlgItem(dialog, id), &place);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Dialog units in pixels as the dialog manager places a control: position and size are each
// converted on their own, so the far edge may differ by one from converting it directly.
RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy) {
    RECT r = {x, y, cx, cy};
    MapDialogRect(dialog, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

// Makes every static draw now, so that the box has made the fonts it makes at first use. The
// driver may act before the dialog manager shows the box (it does so once its loop first finds
// nothing to do), and a hidden window draws nothing: show it as it is about to be shown.
void PaintNow(HWND dialog) {
    if (!IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Current().instance = GetModuleHandleW(nullptr); }
    void TearDown() override { TextResourceLoader::Reset(); }

    // Runs the box; `whileOpen` looks at it, then `close` ends it. Answers the box's result.
    INT_PTR Run(AboutBox& box, bool rightToLeft, const std::function<void(HWND)>& whileOpen,
                const std::function<void(HWND)>& close) {
        UiDriver driver;
        driver.Then([&](HWND dialog) {
            PaintNow(dialog);
            whileOpen(dialog);
            close(dialog);
        });
        const INT_PTR result = box.Run(nullptr, rightToLeft);
        EXPECT_EQ(driver.Seen().size(), 1u);
        if (!driver.Seen().empty())
            seen = driver.Seen()[0];
        return result;
    }

    static void CloseBox(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

    SeenDialog seen;
};

TEST_F(AboutBoxTest, ShowsTheTextsOverThePictureInBothLayouts) {
    struct Case {
        const wchar_t* language;
        bool rightToLeft;
        int heightUnits;
    } const cases[] = {{L"en-US", false, 196}, {L"he-IL", true, 188}};
    const std::wregex years(L"\\d{4}(-\\d{4})?");
    ASSERT_TRUE(std::regex_match(std::wstring(BuildVersion::kCopyrightYears), years));
    ASSERT_TRUE(std::regex_match(std::wstring(BuildVersion::kVersion), std::wregex(L"\\d+\\.\\d+\\.\\d+")));

    for (const auto& c : cases) {
        SCOPED_TRACE(pb::ToUtf8(c.language));
        ASSERT_TRUE(TextResourceLoader::Initialize(Startup::TextLibraryPath(Startup::ProgramFolder(), c.language), false));
        AboutBox box;
        RECT client = {}, expectedClient = {};
        SIZE pictureSize = {};
        HANDLE pictureImage = nullptr;
        const INT_PTR result = Run(
            box, c.rightToLeft,
            [&](HWND dialog) {
                GetClientRect(dialog, &client);
                expectedClient = DialogUnits(dialog, 0, 0, 330, c.heightUnits);
                const RECT picture = PlaceOf(dialog, IDC_ABOUT_PICTURE);
                pictureSize = {picture.right - picture.left, picture.bottom - picture.top};
                pictureImage = reinterpret_cast<HANDLE>(SendDlgItemMessageW(dialog, IDC_ABOUT_PICTURE, STM_GETIMAGE,
                                                                          IMAGE_BITMAP, 0));
            },
            CloseBox);
        EXPECT_EQ(result, 1);

        EXPECT_EQ(seen.caption, Text(TextId::AboutCaption));
        EXPECT_EQ(seen.rightToLeftLayout, c.rightToLeft);
        EXPECT_EQ(client.right, expectedClient.right);
        EXPECT_EQ(client.bottom, expectedClient.bottom);
        EXPECT_NE(pictureImage, nullptr) << "bitmap 255 in control 1289";
        EXPECT_EQ(pictureSize.cx, 496);
        EXPECT_EQ(pictureSize.cy, 320);

        const std::vector<std::pair<int, std::wstring>> texts = {
            {IDC_ABOUT_TITLE, Text(TextId::AboutTitle)},
            {IDC_ABOUT_VERSION, Text(TextId::AboutVersionLabel) + L" " + BuildVersion::kVersion},
            {IDC_ABOUT_DESCRIPTION, Text(TextId::AboutDescription)},
        };
        for (const auto& [id, text] : texts) {
            ASSERT_NE(seen.Control(id), nullptr) << id;
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_EQ(seen.Control(id)->text, text) << id;
        }
        // The copyright format's one argument is the years; nothing of the format is left over.
        ASSERT_NE(seen.Control(IDC_ABOUT_COPYRIGHT), nullptr);
        const std::wstring copyright = seen.Control(IDC_ABOUT_COPYRIGHT)->text;
        EXPECT_NE(copyright.find(BuildVersion::kCopyrightYears), std::wstring::npos) << pb::ToUtf8(copyright);
        EXPECT_NE(copyright.find(L"\u00A9"), std::wstring::npos) << pb::ToUtf8(copyright);
        EXPECT_EQ(copyright.find(L"%"), std::wstring::npos) << pb::ToUtf8(copyright);
    }
}

TEST_F(AboutBoxTest, TitleTakesTheHeightItsTextNeedsAndKeepsItsBottomEdge) {
    struct Case {
        const char* what;
        bool rightToLeft;
        std::wstring title;
    } const cases[] = {
        {"the library's title", false, L""},
        {"a title of several lines", false,
         L"Fax Phonebook for the whole office, its branches and every recipient that they keep"},
        {"several lines, mirrored", true,
         L"Fax Phonebook for the whole office, its branches and every recipient that they keep"},
    };
    int oneLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AboutBox box;
        box.title = c.title;
        RECT template135 = {}, title = {};
        int titlePoints = 0; // 24 points in pixels of the box's device
        Run(
            box, c.rightToLeft,
            [&](HWND dialog) {
                HDC dc = GetDC(dialog);
                titlePoints = MulDiv(24, GetDeviceCaps(dc, LOGPIXELSY), 72);
                ReleaseDC(dialog, dc);
                template135 = DialogUnits(dialog, 15, 81, 300, 29);
                title = PlaceOf(dialog, IDC_ABOUT_TITLE);
            },
            CloseBox);
        EXPECT_EQ(title.bottom, template135.bottom) << "the bottom edge stays";
        EXPECT_EQ(title.left, template135.left);
        EXPECT_EQ(title.right, template135.right);
        const int height = title.bottom - title.top;
        if (c.title.empty()) {
            // One line of a 24-point title is shorter than the template's 29 units: it shrinks.
            oneLine = height;
            EXPECT_GE(height, titlePoints) << "measured in the 24-point title font";
            EXPECT_LT(height, template135.bottom - template135.top);
        } else {
            EXPECT_GE(height, 2 * oneLine) << "a long title wraps and grows upwards";
            EXPECT_LT(title.top, template135.top);
        }
    }
}

TEST_F(AboutBoxTest, TextsDrawWhiteOnADarkGroundInTheirOwnFonts) {
    struct Case {
        int id;
        int points;
        LONG weight;
    } const cases[] = {
        {IDC_ABOUT_TITLE, 24, FW_BOLD},
        {IDC_ABOUT_VERSION, 10, FW_BOLD},
        {IDC_ABOUT_COPYRIGHT, 9, FW_NORMAL},
        {IDC_ABOUT_DESCRIPTION, 9, FW_NORMAL},
    };
    AboutBox box;
    Run(
        box, false,
        [&](HWND dialog) {
            HDC screen = GetDC(dialog);
            const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(dialog, screen);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.id);
                HWND control = GetDlgItem(dialog, c.id);
                // Ask the box for the colours as the static does before it draws.
                HDC dc = CreateCompatibleDC(nullptr);
                const auto brush = reinterpret_cast<HBRUSH>(
                    SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
                EXPECT_EQ(brush, GetStockObject(HOLLOW_BRUSH)) << "the picture shows through";
                EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
                EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
                const auto selected = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
                DeleteDC(dc);

                EXPECT_EQ(selected, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))
                    << "the static draws with the font the box chose";
                LOGFONTW font = {};
                ASSERT_EQ(GetObjectW(selected, sizeof font, &font), static_cast<int>(sizeof font));
                EXPECT_STREQ(font.lfFaceName, L"Arial");
                EXPECT_EQ(font.lfWeight, c.weight);
                EXPECT_EQ(font.lfHeight, -MulDiv(c.points, dpi, 72));
                EXPECT_FALSE(font.lfItalic);
            }
            // Where the box is larger than its picture (a wider dialog font), its own background
            // must be dark as well, or white text would stand on white.
            HDC dc = CreateCompatibleDC(nullptr);
            const auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
            ASSERT_NE(brush, nullptr);
            COLORREF backdrop = GetDCBrushColor(dc);
            if (brush != GetStockObject(DC_BRUSH)) {
                LOGBRUSH solid = {};
                GetObjectW(brush, sizeof solid, &solid);
                backdrop = solid.lbColor;
            }
            DeleteDC(dc);
            EXPECT_LT(GetRValue(backdrop) + GetGValue(backdrop) + GetBValue(backdrop), 3 * 96);
        },
        CloseBox);
}

TEST_F(AboutBoxTest, EveryWayOutEndsItWithOneAndDeletesItsGraphics) {
    struct Case {
        const char* what;
        std::function<void(HWND)> close;
    } const cases[] = {
        {"Escape", [](HWND dialog) { PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"system menu Close", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AboutBox box;
        std::vector<HGDIOBJ> made;
        const INT_PTR result = Run(
            box, false,
            [&](HWND) {
                made = {box.picture, box.titleFont, box.versionFont, box.textFont};
            },
            c.close);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(made.size(), 4u);
        for (HGDIOBJ object : made) {
            EXPECT_NE(object, nullptr) << "made while the box was open";
            EXPECT_EQ(GetObjectType(object), 0u) << "deleted when it closed";
        }
        EXPECT_EQ(box.picture, nullptr);
        EXPECT_EQ(box.titleFont, nullptr);
    }
}

TEST_F(AboutBoxTest, OpeningItAgainAndAgainLeavesNoGraphicsObjects) {
    // Once first, so that what the system keeps for good (stock objects, cached fonts) is there
    // before counting.
    AboutBox first;
    Run(first, false, [](HWND) {}, CloseBox);
    // Windows counts the process's graphics objects, which also catches an object the box makes
    // for a moment (the font that measures the title) and forgets to delete. Wine answers 0
    // here; what both share is the check that every object of the box's record is gone.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::vector<HGDIOBJ> made;
    for (int round = 0; round < 4; ++round) {
        AboutBox box;
        Run(
            box, round % 2 == 1,
            [&](HWND) { made.insert(made.end(), {box.picture, box.titleFont, box.versionFont, box.textFont}); },
            CloseBox);
    }
    const DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    EXPECT_LE(after, before);
    ASSERT_EQ(made.size(), 16u);
    for (HGDIOBJ object : made)
        EXPECT_EQ(GetObjectType(object), 0u);
}

} // namespace
