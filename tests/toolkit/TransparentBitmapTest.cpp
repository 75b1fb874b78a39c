#include "resources/ResourceIds.h"
#include "tests/toolkit/TestDialog.h"
#include "toolkit/TransparentBitmap.h"
#include "toolkit/WindowDpi.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr COLORREF kBackground = RGB(200, 30, 90);
constexpr COLORREF kTransparent = TransparentBitmap::kDefaultTransparentColour;

// A 32-bit memory canvas filled with one colour.
class Canvas {
public:
    Canvas(int width, int height) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH brush = CreateSolidBrush(kBackground);
        RECT all{0, 0, width, height};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The bitmap's own pixels, read from a memory context.
COLORREF SourcePixel(const TransparentBitmap& bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap.GetHandle());
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(TransparentBitmap, LoadsTheProgramsBitmaps) {
    TransparentBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(IDB_CHECK_STRIP));
    EXPECT_EQ(bitmap.GetSize().cx, 33);
    EXPECT_EQ(bitmap.GetSize().cy, 11);
    ASSERT_TRUE(bitmap.Load(IDB_ABOUT_PICTURE)); // replaces the earlier one
    EXPECT_EQ(bitmap.GetSize().cx, 496);
    EXPECT_FALSE(bitmap.Load(9999));
    EXPECT_TRUE(bitmap.IsEmpty());
}

// Drawn over a coloured background, at its own size and scaled up, the bitmap leaves the
// background wherever it has RGB(0, 128, 0) and shows its own colour everywhere else.
TEST(TransparentBitmap, LeavesTheTransparentPixelsUntouched) {
    struct Case {
        UINT id;
        int scale;
    };
    for (const Case c :
         {Case{IDB_HELP, 1}, Case{IDB_HELP, 2}, Case{IDB_NEW_GROUP, 1}, Case{IDB_GROUP_BANNER, 3}}) {
        TransparentBitmap bitmap;
        ASSERT_TRUE(bitmap.Load(c.id));
        const SIZE size = bitmap.GetSize();
        Canvas canvas(size.cx * c.scale + 8, size.cy * c.scale + 8);
        bitmap.Draw(canvas.Dc(), 4, 4, size.cx * c.scale, size.cy * c.scale);

        int transparent = 0, mismatches = 0;
        for (int y = 0; y < size.cy * c.scale; ++y) {
            for (int x = 0; x < size.cx * c.scale; ++x) {
                const COLORREF source = SourcePixel(bitmap, x / c.scale, y / c.scale);
                const COLORREF drawn = GetPixel(canvas.Dc(), 4 + x, 4 + y);
                transparent += source == kTransparent;
                if (drawn != (source == kTransparent ? kBackground : source) && ++mismatches <= 3)
                    ADD_FAILURE() << "bitmap " << c.id << " x" << c.scale << " at " << x << "," << y
                                  << ": drawn " << std::hex << drawn << ", source " << source;
            }
        }
        EXPECT_GT(transparent, 0) << "bitmap " << c.id << " has transparent pixels";
        EXPECT_EQ(GetPixel(canvas.Dc(), 3, 3), kBackground) << "nothing drawn outside";
    }
}

// Drawn at 150%, the help image (dark grey, blue and white on the transparent colour) is resized
// smoothly: some pixels take a blend of its colours, none takes in the transparent green (every
// mean of the image's colours has no more green than blue), its transparent corners show the
// background and nothing is drawn outside its 24 x 24 pixels.
TEST(TransparentBitmap, DrawsAnotherSizeSmoothlyWithoutTheTransparentColour) {
    TransparentBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(IDB_HELP));
    std::set<COLORREF> own;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            own.insert(SourcePixel(bitmap, x, y));
    Canvas canvas(32, 32);
    bitmap.Draw(canvas.Dc(), 4, 4, 24, 24);

    int blends = 0, greenish = 0, outside = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const COLORREF c = GetPixel(canvas.Dc(), x, y);
            if (x < 4 || y < 4 || x >= 28 || y >= 28) {
                outside += c != kBackground;
                continue;
            }
            if (c == kBackground)
                continue;
            blends += own.count(c) == 0;
            greenish += GetGValue(c) > GetBValue(c);
        }
    }
    EXPECT_GT(blends, 0) << "resized smoothly, not by picking pixels";
    EXPECT_EQ(greenish, 0) << "the transparent colour mixed in";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(GetPixel(canvas.Dc(), 4, 4), kBackground) << "a transparent corner";
}

// A resized copy (for a static control, or a strip cut by hand) has the size asked for and keeps
// the transparent colour where the picture is transparent.
TEST(TransparentBitmap, MakesAResizedCopy) {
    TransparentBitmap bitmap;
    EXPECT_EQ(bitmap.MakeResizedCopy(8, 8), nullptr) << "nothing loaded";
    ASSERT_TRUE(bitmap.Load(IDB_HELP));
    HBITMAP copy = bitmap.MakeResizedCopy(24, 24);
    ASSERT_NE(copy, nullptr);
    BITMAP info{};
    GetObjectW(copy, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 24);
    EXPECT_EQ(info.bmHeight, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    EXPECT_EQ(GetPixel(dc, 0, 0), kTransparent);
    EXPECT_NE(GetPixel(dc, 12, 12), kTransparent);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(copy);
}

// A picture painted at its placeholder takes the dialog's scale: the 38-pixel banner is 57 pixels
// in a dialog laid out for 144 DPI, 38 in one at 96.
TEST(TransparentBitmap, PaintsAtThePlaceholderAtTheDialogsDpi) {
    TransparentBitmap banner;
    ASSERT_TRUE(banner.Load(IDB_GROUP_BANNER));
    for (const UINT dpi : {96u, 144u}) {
        toolkit_test::TestDialog dialog;
        WindowDpi::Record(dialog.Window(), dpi, {WindowDpi::Scale(6, dpi), WindowDpi::Scale(13, dpi)});
        HWND placeholder = dialog.Item(toolkit_test::kPlaceholderId);
        ShowWindow(placeholder, SW_HIDE);
        UpdateWindow(dialog.Window());
        banner.PaintAt(dialog.Window(), placeholder);

        RECT place{};
        GetWindowRect(placeholder, &place);
        MapWindowPoints(nullptr, dialog.Window(), reinterpret_cast<POINT*>(&place), 2);
        HDC dc = GetDC(dialog.Window());
        // The banner is a pale panel with a blue rim, on the dialog's grey: the last pixel of its
        // drawn rim's row, and the one after it, in the middle of its height.
        const int size = WindowDpi::Scale(38, dpi);
        const COLORREF rim = GetPixel(dc, place.left + size - 1, place.top + size / 2);
        const COLORREF after = GetPixel(dc, place.left + size, place.top + size / 2);
        ReleaseDC(dialog.Window(), dc);
        EXPECT_GT(GetBValue(rim), GetRValue(rim) + 60) << dpi << " DPI: the banner's blue rim at its edge";
        EXPECT_EQ(after, GetSysColor(COLOR_BTNFACE)) << dpi << " DPI: nothing drawn past the banner";
    }
}

} // namespace
