#include "tests/toolkit/TestDialog.h"
#include "toolkit/CheckList.h"
#include "toolkit/WindowDpi.h"

#include <gtest/gtest.h>

namespace {

using namespace toolkit_test;

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dialog.Window(), nullptr);
        list = dialog.Item(kListId);
        for (const wchar_t* field : {L"Name", L"Fax number", L"Organization"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(field));
        ASSERT_TRUE(checks.Attach(list));
        dialog.checkList = &checks;
        itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(itemHeight, 0);
    }
    void TearDown() override { dialog.checkList = nullptr; }

    void Click(int x, int y) {
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void Space() {
        SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageW(list, WM_KEYUP, VK_SPACE, 0);
    }
    std::vector<int> States() const { return {checks.GetCheck(0), checks.GetCheck(1), checks.GetCheck(2)}; }

    TestDialog dialog;
    CheckList checks;
    HWND list = nullptr;
    int itemHeight = 0;
};

TEST_F(CheckListTest, SpaceTogglesTheSelectedItemAndNotifies) {
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    Space();
    EXPECT_EQ(States(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(dialog.checkChangedCount, 1);
    Space();
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(dialog.checkChangedCount, 2);

    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Space();
    EXPECT_EQ(dialog.checkChangedCount, 2) << "no selected item, nothing to toggle";
}

TEST_F(CheckListTest, ClicksToggleOnlyOnTheCheckBox) {
    struct Case {
        const char* what;
        int x, row; // row: item index, or 3 for the empty space below the last item
        std::vector<int> states;
        int notifications;
    };
    const Case cases[] = {
        {"on the box of item 0", 4, 0, {1, 0, 0}, 1},
        {"on the box of item 2", 4, 2, {0, 0, 1}, 1},
        {"right of the box: only selects", 60, 1, {0, 0, 0}, 0},
        {"below the last item", 4, 3, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            checks.SetCheck(i, 0);
        dialog.checkChangedCount = 0;
        Click(c.x, c.row * itemHeight + itemHeight / 2);
        EXPECT_EQ(States(), c.states) << c.what;
        EXPECT_EQ(dialog.checkChangedCount, c.notifications) << c.what;
        if (c.row < 3) {
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.row) << c.what << ": the click selects";
        }
    }
}

// Its dialog laid out at twice the DPI (a move to a 200% monitor) and back: the rows, measured
// once when the list was made, grow with it and come back, and a click still finds its row.
TEST_F(CheckListTest, RowsFollowTheDialogsDpi) {
    const UINT made = WindowDpi::Of(list);
    WindowDpi::Record(dialog.Window(), made * 2, {0, 0});
    SendMessageW(list, WindowDpi::kDpiChangedAfterParent, 0, 0);
    const int doubled = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(doubled, 2 * itemHeight);
    Click(2, doubled + doubled / 2); // the second row's box, at the new height
    EXPECT_EQ(States(), (std::vector<int>{0, 1, 0}));

    WindowDpi::Record(dialog.Window(), made, {0, 0});
    SendMessageW(list, WindowDpi::kDpiChangedAfterParent, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), itemHeight);
    WindowDpi::Forget(dialog.Window());
}

TEST_F(CheckListTest, SetAndGetCheck) {
    checks.SetCheck(2, 1);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(dialog.checkChangedCount, 0) << "only the user's changes are reported";

    checks.SetCheck(7, 1); // no such item: nothing happens
    EXPECT_EQ(checks.GetCheck(7), 0);

    // A deleted item takes its state with it; the item that moves up keeps its own.
    SendMessageW(list, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(checks.GetCheck(1), 1);
    SendMessageW(list, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(checks.GetCheck(1), 0);
}

// Screen readers learn of a change through the state-change event of the list's item.
TEST_F(CheckListTest, SetCheckRaisesTheStateChangeEvent) {
    static HWND s_window;
    static LONG s_child;
    s_window = nullptr;
    s_child = 0;
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
            if (object == OBJID_CLIENT) {
                s_window = window;
                s_child = child;
            }
        },
        GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    checks.SetCheck(1, 1);
    MSG msg;
    for (int i = 0; i < 100 && s_window == nullptr; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (s_window == nullptr)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    UnhookWinEvent(hook);
    EXPECT_EQ(s_window, list);
    EXPECT_EQ(s_child, 2);
}

TEST_F(CheckListTest, DrawsTheCheckImageOfTheState) {
    checks.SetCheck(1, 1);
    UpdateWindow(list);
    // Paint into a memory context through the owner-draw path the dialog forwards.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 100, itemHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    auto darkPixels = [&](int index) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = kListId;
        item.itemID = index;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = list;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 100, itemHeight};
        SendMessageW(list, WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item));
        int dark = 0; // inside the box, away from its frame
        for (int y = 3; y < itemHeight - 3; ++y)
            for (int x = 3; x < 10; ++x)
                if (GetRValue(GetPixel(dc, x, y)) < 90)
                    ++dark;
        return dark;
    };
    const int unchecked = darkPixels(0);
    const int checked = darkPixels(1);
    EXPECT_GT(checked, unchecked) << "the checked image carries the tick";
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

// A tick reads the same in both directions: in a mirrored (right-to-left) list the check box moves
// to the right edge, but its picture must not be flipped. A tick's long stroke ends at the top
// right, to the right of its low point, whichever way the list runs.
TEST_F(CheckListTest, TickKeepsItsDrawingInBothLayouts) {
    checks.SetCheck(0, 1);
    constexpr int kWidth = 100;
    constexpr int kBoxSpan = 18; // the check box and its margin, from the item's leading edge
    struct Case {
        const char* name;
        DWORD layout;
        int firstColumn; // where the check box lies on the bitmap
    };
    const Case cases[] = {
        {"left to right", 0, 0},
        {"right to left", LAYOUT_RTL, kWidth - kBoxSpan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, kWidth, itemHeight);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, target);
        RECT all{0, 0, kWidth, itemHeight};
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        SetLayout(dc, c.layout);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = kListId;
        item.itemID = 0;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = list;
        item.hDC = dc;
        item.rcItem = all;
        SendMessageW(list, WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item));
        SetLayout(dc, 0); // read the pixels where they are on the bitmap
        int topX = -1, bottomX = -1;
        for (int y = 0; y < itemHeight; ++y)
            for (int x = c.firstColumn + 3; x < c.firstColumn + kBoxSpan - 3; ++x)
                if (GetRValue(GetPixel(dc, x, y)) < 90) {
                    if (topX < 0)
                        topX = x;
                    bottomX = x;
                }
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
        ASSERT_GE(topX, 0) << "no tick drawn";
        EXPECT_GT(topX, bottomX) << "the tick is flipped";
    }
}

// In a dialog laid out for another DPI the check box takes that scale, and so does the strip at
// an item's start where a click toggles it: the box 11 pixels wide and 2 of margin at 96 DPI, 17
// and 2 at 144. (The box drawn is the visual style's under Wine here, so only the click shows the scale.)
TEST_F(CheckListTest, ClicksToggleWithinTheBoxAtTheDialogsDpi) {
    struct Case {
        UINT dpi;
        int boxWidth;
    };
    for (const Case c : {Case{96, 11}, Case{144, 17}}) {
        WindowDpi::Record(dialog.Window(), c.dpi, {WindowDpi::Scale(6, c.dpi), WindowDpi::Scale(13, c.dpi)});
        checks.SetCheck(0, 0);
        Click(c.boxWidth + 1, itemHeight / 2);
        EXPECT_EQ(checks.GetCheck(0), 1) << c.dpi << " DPI: a click in the box's margin toggles";
        Click(c.boxWidth + 2, itemHeight / 2);
        EXPECT_EQ(checks.GetCheck(0), 1) << c.dpi << " DPI: a click right of the margin only selects";
    }
}

} // namespace
