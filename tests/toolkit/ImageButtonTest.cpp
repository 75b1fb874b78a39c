#include "resources/ResourceIds.h"
#include "tests/toolkit/TestDialog.h"
#include "toolkit/AddButtonTooltip.h"
#include "toolkit/ImageButton.h"
#include "toolkit/TransparentBitmap.h"
#include "toolkit/WindowDpi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace toolkit_test;

SIZE WindowSize(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The dialog as laid out for `dpi`: what the button sizes itself by. (Wine here has one DPI for
// the whole system, so the other scales are given to the dialog the way a dialog laid out again
// at another DPI carries its own.)
void LayOutAt(const TestDialog& dialog, UINT dpi) {
    WindowDpi::Record(dialog.Window(), dpi, {WindowDpi::Scale(6, dpi), WindowDpi::Scale(13, dpi)});
}

// The button scales its 21 x 22 pixels to the dialog's DPI, and its image area is the image's
// own size scaled likewise, centred: 16 x 16 for a button image, 14 x 10 for previous and next.
// At 100%, 125%, 150% and 200% the drawing of the image made at that size is the one drawn,
// pixel for pixel; between them (175%) the next larger drawing is shrunk to the area.
TEST(ImageButton, SizesTheButtonAndItsImageAtTheDialogsDpi) {
    struct Case {
        UINT dpi;
        SIZE button;
        int side;      // the area of a 16 x 16 image
        SIZE step;     // the area of a 14 x 10 image
        int drawnSide; // the drawing of the 16 x 16 image
        SIZE drawnStep;
    };
    const Case cases[] = {
        {96, {21, 22}, 16, {14, 10}, 16, {14, 10}},  {120, {26, 28}, 20, {18, 13}, 20, {18, 13}},
        {144, {32, 33}, 24, {21, 15}, 24, {21, 15}}, {192, {42, 44}, 32, {28, 20}, 32, {28, 20}},
        {168, {37, 39}, 28, {25, 18}, 32, {28, 20}},
    };
    for (const Case& c : cases) {
        for (const bool step : {false, true}) {
            TestDialog dialog;
            LayOutAt(dialog, c.dpi);
            ImageButton button;
            ASSERT_TRUE(button.LoadImages(step ? IDB_NEXT : IDB_HELP, 0));
            ASSERT_TRUE(button.Attach(dialog.Window(), kButtonId));
            const SIZE area = step ? c.step : SIZE{c.side, c.side};
            const SIZE drawn = step ? c.drawnStep : SIZE{c.drawnSide, c.drawnSide};
            const std::string what = std::to_string(c.dpi) + " DPI, " + (step ? "next" : "help");

            const SIZE size = WindowSize(dialog.Item(kButtonId));
            EXPECT_EQ(size.cx, c.button.cx) << what;
            EXPECT_EQ(size.cy, c.button.cy) << what;
            EXPECT_EQ(button.ImageWidth(), area.cx) << what;
            EXPECT_EQ(button.ImageHeight(), area.cy) << what;
            EXPECT_EQ(button.ImageLeft(), (c.button.cx - area.cx) / 2) << what;
            EXPECT_EQ(button.ImageTop(), (c.button.cy - area.cy) / 2) << what;
            EXPECT_EQ(button.DrawnImageSize().cx, drawn.cx) << what;
            EXPECT_EQ(button.DrawnImageSize().cy, drawn.cy) << what;
        }
    }
}

// Every button image of the program (each 16 x 16 or 14 x 10 bitmap) has its drawings at 125%,
// 150% and 200%, each of the size the button draws it at, and every larger drawing belongs to
// a button image: a drawing forgotten in the resources, or made at a wrong size, shows here.
TEST(ImageButton, EveryButtonImageHasItsLargerDrawings) {
    std::vector<UINT> ids;
    EnumResourceNamesW(
        GetModuleHandleW(nullptr), RT_BITMAP,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<UINT>*>(found)->push_back(
                    static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    auto sizeOf = [](UINT id) {
        SIZE size{0, 0};
        if (HANDLE bitmap = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION)) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            size = {info.bmWidth, info.bmHeight};
            DeleteObject(bitmap);
        }
        return size;
    };
    struct Scale {
        UINT offset, dpi;
    };
    const Scale scales[] = {{IDB_OFFSET_125, 120}, {IDB_OFFSET_150, 144}, {IDB_OFFSET_200, 192}};

    std::vector<UINT> buttonImages;
    for (UINT id : ids) {
        const SIZE size = sizeOf(id);
        if (id >= IDB_OFFSET_125 || !((size.cx == 16 && size.cy == 16) || (size.cx == 14 && size.cy == 10)))
            continue;
        buttonImages.push_back(id);
        for (const Scale& scale : scales) {
            const SIZE drawing = sizeOf(id + scale.offset);
            EXPECT_EQ(drawing.cx, WindowDpi::Scale(size.cx, scale.dpi))
                << "image " << id << " at " << scale.dpi;
            EXPECT_EQ(drawing.cy, WindowDpi::Scale(size.cy, scale.dpi))
                << "image " << id << " at " << scale.dpi;
        }
    }
    for (UINT image : {IDB_HELP, IDB_EDIT_DISABLED, IDB_BROWSE, IDB_PREVIOUS, IDB_NEXT})
        EXPECT_NE(std::find(buttonImages.begin(), buttonImages.end(), image), buttonImages.end())
            << "image " << image << " found among the button images";
    for (UINT id : ids) {
        if (id < IDB_OFFSET_125)
            continue;
        const UINT offset = id >= IDB_OFFSET_200   ? IDB_OFFSET_200
                            : id >= IDB_OFFSET_150 ? IDB_OFFSET_150
                                                   : IDB_OFFSET_125;
        EXPECT_NE(std::find(buttonImages.begin(), buttonImages.end(), id - offset), buttonImages.end())
            << "drawing " << id << " belongs to no button image";
    }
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

// The button of `dialog` painted by `button` into a memory canvas of the button's size.
class ButtonPainting {
public:
    ButtonPainting(const TestDialog& dialog, ImageButton& button)
        : dialog_(dialog), button_(button), size_(WindowSize(dialog.Item(kButtonId))) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        target_ = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, target_);
    }
    ~ButtonPainting() {
        SelectObject(dc_, old_);
        DeleteObject(target_);
        DeleteDC(dc_);
    }
    ButtonPainting(const ButtonPainting&) = delete;
    ButtonPainting& operator=(const ButtonPainting&) = delete;

    void Paint(UINT state) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = dialog_.Item(kButtonId);
        item.hDC = dc_;
        item.rcItem = RECT{0, 0, size_.cx, size_.cy};
        button_.Draw(item);
    }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    const TestDialog& dialog_;
    ImageButton& button_;
    SIZE size_;
    HDC dc_;
    HBITMAP target_;
    HGDIOBJ old_;
};

// A pressed button shows its image one pixel lower; a disabled one shows its disabled image.
TEST(ImageButton, DrawsTheImageOfTheState) {
    TestDialog dialog;
    LayOutAt(dialog, 96);
    ImageButton button;
    ASSERT_TRUE(button.LoadImages(IDB_DELETE, IDB_DELETE_DISABLED));
    ASSERT_TRUE(button.Attach(dialog.Window(), kButtonId));
    ButtonPainting painting(dialog, button);

    // Which pixels of a column of the image area show the red of the cross (the background
    // behind the image differs between the states, the image does not).
    const COLORREF red = RGB(204, 40, 40);
    auto redInColumn = [&](int dy) {
        std::vector<bool> pixels;
        for (int y = button.ImageTop(); y < button.ImageTop() + button.ImageHeight(); ++y)
            pixels.push_back(painting.Pixel(button.ImageLeft() + 2, y + dy) == red);
        return pixels;
    };
    painting.Paint(0);
    const auto normal = redInColumn(0);
    ASSERT_NE(std::count(normal.begin(), normal.end(), true), 0);
    painting.Paint(ODS_SELECTED);
    EXPECT_EQ(redInColumn(1), normal) << "pressed: one pixel lower";
    painting.Paint(ODS_DISABLED);
    const auto disabled = redInColumn(0);
    EXPECT_EQ(std::count(disabled.begin(), disabled.end(), true), 0) << "disabled: the greyed image";
}

// Laid out again at 150% after it was drawn at 100%, the button takes its size at 150% and
// draws the 150% drawing of each image pixel for pixel, not the 100% one it had read, stretched.
TEST(ImageButton, RescaleTakesTheNewDpisSizeAndDrawing) {
    TestDialog dialog;
    LayOutAt(dialog, 96);
    ImageButton button;
    ASSERT_TRUE(button.LoadImages(IDB_DELETE, IDB_DELETE_DISABLED));
    ASSERT_TRUE(button.Attach(dialog.Window(), kButtonId));
    {
        ButtonPainting before(dialog, button);
        before.Paint(0);
        before.Paint(ODS_DISABLED);
    }

    LayOutAt(dialog, 144);
    button.Rescale();
    const SIZE size = WindowSize(dialog.Item(kButtonId));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 33);
    ASSERT_EQ(button.ImageWidth(), 24);
    ASSERT_EQ(button.ImageHeight(), 24);

    ButtonPainting after(dialog, button);
    for (const auto& [state, image] :
         {std::pair<UINT, UINT>{0, IDB_AT_150(IDB_DELETE)},
          std::pair<UINT, UINT>{ODS_DISABLED, IDB_AT_150(IDB_DELETE_DISABLED)}}) {
        TransparentBitmap drawing;
        ASSERT_TRUE(drawing.Load(image));
        ASSERT_EQ(drawing.GetSize().cx, 24);
        after.Paint(state);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, drawing.GetHandle());
        int mismatches = 0, compared = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const COLORREF expected = GetPixel(source, x, y);
                if (expected == drawing.GetTransparentColour())
                    continue;
                ++compared;
                mismatches += after.Pixel(button.ImageLeft() + x, button.ImageTop() + y) != expected;
            }
        }
        SelectObject(source, old);
        DeleteDC(source);
        EXPECT_GT(compared, 0);
        EXPECT_EQ(mismatches, 0) << "state " << state;
    }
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
