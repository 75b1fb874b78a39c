#include "resources/ResourceIds.h"
#include "tests/toolkit/TestDialog.h"
#include "toolkit/AddButtonTooltip.h"
#include "toolkit/ImageButton.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace toolkit_test;

SIZE WindowSize(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The button becomes 21 x 22 pixels; the image area is (14 - 4) x (13 - 4) dialog units,
// centred. With the usual 6 x 13 base units of an 8-point dialog font that is 15 x 15 at (3, 3).
TEST(ImageButton, AttachSizesTheButtonAndItsImageArea) {
    TestDialog dialog;
    ImageButton button;
    ASSERT_TRUE(button.LoadImages(IDB_HELP, 0));
    ASSERT_TRUE(button.Attach(dialog.Window(), kButtonId));

    const SIZE size = WindowSize(dialog.Item(kButtonId));
    EXPECT_EQ(size.cx, 21);
    EXPECT_EQ(size.cy, 22);

    RECT units{0, 0, 4, 8}; // four horizontal and eight vertical units: the base units
    MapDialogRect(dialog.Window(), &units);
    RECT area{0, 0, 10, 9};
    MapDialogRect(dialog.Window(), &area);
    EXPECT_EQ(button.ImageWidth(), area.right);
    EXPECT_EQ(button.ImageHeight(), area.bottom);
    EXPECT_EQ(button.ImageLeft(), (21 - area.right) / 2);
    EXPECT_EQ(button.ImageTop(), (22 - area.bottom) / 2);
    // Worked out by hand for the base units of an 8-point dialog font: 6 x 13 with Windows'
    // Tahoma, 6 x 12 with the font Wine puts in its place (the
    // system rounds 9 x 12 / 8 = 13.5 up).
    struct Expected {
        long unitX, unitY;
        int width, height, left, top;
    };
    bool known = false;
    for (const Expected& e : {Expected{6, 13, 15, 15, 3, 3}, Expected{6, 12, 15, 14, 3, 4}}) {
        if (units.right != e.unitX || units.bottom != e.unitY)
            continue;
        known = true;
        EXPECT_EQ(button.ImageWidth(), e.width);
        EXPECT_EQ(button.ImageHeight(), e.height);
        EXPECT_EQ(button.ImageLeft(), e.left);
        EXPECT_EQ(button.ImageTop(), e.top);
    }
    EXPECT_TRUE(known) << "base units " << units.right << " x " << units.bottom;
}

TEST(ImageButton, LoadImages) {
    struct Case {
        const char* what;
        UINT normal, disabled;
        bool loads, hasDisabled;
    };
    const Case cases[] = {
        {"help button: no disabled image", IDB_HELP, 0, true, false},
        {"a pair", IDB_NEW_ENTRY, IDB_NEW_ENTRY_DISABLED, true, true},
        {"missing normal image", 9999, IDB_NEW_ENTRY_DISABLED, false, false},
        {"missing disabled image", IDB_EDIT, 9999, false, false},
    };
    for (const Case& c : cases) {
        ImageButton button;
        EXPECT_EQ(button.LoadImages(c.normal, c.disabled), c.loads) << c.what;
        EXPECT_EQ(button.HasDisabledImage(), c.hasDisabled) << c.what;
    }
}

// A pressed button shows its image one pixel lower; a disabled one shows its disabled image.
TEST(ImageButton, DrawsTheImageOfTheState) {
    TestDialog dialog;
    ImageButton button;
    ASSERT_TRUE(button.LoadImages(IDB_DELETE, IDB_DELETE_DISABLED));
    ASSERT_TRUE(button.Attach(dialog.Window(), kButtonId));

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 21, 22);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    auto draw = [&](UINT state) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = dialog.Item(kButtonId);
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 21, 22};
        button.Draw(item);
    };
    // Which pixels of a column of the image area show the red of the cross (the background
    // behind the image differs between the states, the image does not).
    const COLORREF red = RGB(204, 40, 40);
    auto redInColumn = [&](int dy) {
        std::vector<bool> pixels;
        for (int y = button.ImageTop(); y < button.ImageTop() + button.ImageHeight(); ++y)
            pixels.push_back(GetPixel(dc, button.ImageLeft() + 2, y + dy) == red);
        return pixels;
    };
    draw(0);
    const auto normal = redInColumn(0);
    ASSERT_NE(std::count(normal.begin(), normal.end(), true), 0);
    draw(ODS_SELECTED);
    EXPECT_EQ(redInColumn(1), normal) << "pressed: one pixel lower";
    draw(ODS_DISABLED);
    const auto disabled = redInColumn(0);
    EXPECT_EQ(std::count(disabled.begin(), disabled.end(), true), 0) << "disabled: the greyed image";

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(ImageButton, GivesTheButtonBackWhenDestroyedFirst) {
    TestDialog dialog;
    HWND control = dialog.Item(kButtonId);
    const LONG_PTR original = GetWindowLongPtrW(control, GWLP_WNDPROC);
    {
        ImageButton button;
        ASSERT_TRUE(button.Attach(dialog.Window(), control));
        EXPECT_FALSE(button.Attach(dialog.Window(), control)) << "bound already";
    }
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
}

TEST(AddButtonTooltip, AddsOneToolForTheButton) {
    TestDialog dialog;
    HWND control = dialog.Item(kButtonId);
    const std::wstring longText(400, L'x');
    HWND tooltip = AddButtonTooltip(control, longText);
    ASSERT_NE(tooltip, nullptr);
    // A child cannot own a window: the system makes the button's dialog the owner.
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), GetAncestor(control, GA_ROOT));
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = control;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text).size(), 259u);
    EXPECT_EQ(AddButtonTooltip(nullptr, L"x"), nullptr);
}

// The tip a tooltip control holds for `window`'s tool.
std::wstring ToolText(HWND tooltip, HWND window) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST(AddButtonTooltips, OneControlHoldsEveryButtonsTip) {
    TestDialog dialog;
    HWND button = dialog.Item(kButtonId);
    HWND edit = dialog.Item(kEditId);
    HWND other = dialog.Item(kOtherEditId);
    HWND tooltip = AddButtonTooltips(
        dialog.Window(),
        {{button, L"Help"}, {nullptr, L"missing"}, {edit, L"Edit"}, {other, std::wstring(400, L'x')}});
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), dialog.Window());
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3) << "the missing button is passed over";
    EXPECT_EQ(ToolText(tooltip, button), L"Help");
    EXPECT_EQ(ToolText(tooltip, edit), L"Edit");
    EXPECT_EQ(ToolText(tooltip, other), std::wstring(259, L'x'));
    EXPECT_EQ(AddButtonTooltips(nullptr, {{button, L"Help"}}), nullptr);
}

} // namespace
