#include "resources/ResourceIds.h"
#include "toolkit/TransparentBitmap.h"

#include <gtest/gtest.h>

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

} // namespace
