#pragma once
// A bitmap of the program with a transparent colour: pixels of exactly that colour are never
// drawn, so pictures and button images sit on whatever background their window has.

#include "toolkit/PixelScaling.h"

#include <windows.h>

class TransparentBitmap {
public:
    static constexpr COLORREF kDefaultTransparentColour = RGB(0, 128, 0);

    TransparentBitmap() = default;
    ~TransparentBitmap();
    TransparentBitmap(const TransparentBitmap&) = delete;
    TransparentBitmap& operator=(const TransparentBitmap&) = delete;

    // Loads bitmap `bitmapId` of the program's executable; an earlier bitmap is deleted first.
    // False (and empty) when it does not load.
    bool Load(UINT bitmapId);
    void Release();
    // The size of the program's bitmap `bitmapId`, read from its resource's header without
    // making a bitmap of it; {0, 0} when the program lacks it.
    static SIZE ResourceSize(UINT bitmapId);

    bool IsEmpty() const { return bitmap_ == nullptr; }
    HBITMAP GetHandle() const { return bitmap_; }
    SIZE GetSize() const { return size_; }
    COLORREF GetTransparentColour() const { return transparentColour_; }
    void SetTransparentColour(COLORREF colour); // rebuilds the mask of a loaded bitmap

    // Draws the bitmap transparently at the place of `placeholder`, a (usually hidden) control
    // of `dialog`, through a device context of the dialog: at its own size scaled to the dialog's
    // DPI (WindowDpi), as the dialog's controls are, so that at 150% a 38-pixel picture is 57.
    void PaintAt(HWND dialog, HWND placeholder) const;
    void PaintAt(HWND dialog, int placeholderId) const { PaintAt(dialog, GetDlgItem(dialog, placeholderId)); }

    // Draws the bitmap at width x height at (x, y) of `target`, leaving the target's pixels where
    // the bitmap has the transparent colour. At another size than its own it is drawn resized
    // smoothly (PixelScaling), never mixing the transparent colour into its edges; that resized
    // picture is made at the first draw at its size and kept until a draw at another size.
    // Nothing happens when empty.
    void Draw(HDC target, int x, int y, int width, int height) const;
    void Draw(HDC target, int x, int y) const { Draw(target, x, y, size_.cx, size_.cy); }

    // A new bitmap of the picture resized smoothly to width x height, in the transparent colour
    // where it is mostly transparent (a picture shown by a static control, a strip of images cut
    // by hand). The caller deletes it. Null when empty.
    HBITMAP MakeResizedCopy(int width, int height) const;

private:
    // The picture at one size, made ready to be drawn transparently.
    struct Masked {
        HBITMAP mask = nullptr; // monochrome: set where the picture is transparent
        HBITMAP ink = nullptr;  // the picture with its transparent pixels made black, to be ORed in
        SIZE size{0, 0};
    };

    bool ReadPixels(Pixels& pixels) const;
    Pixels Resized(int width, int height) const;
    bool BuildMask();
    static bool MakeMasked(const Pixels& pixels, COLORREF transparent, Masked& masked);
    static void ReleaseMasked(Masked& masked);
    // The picture ready at width x height: its own, or the resized one (made now if need be).
    const Masked* MaskedAt(int width, int height) const;

    HBITMAP bitmap_ = nullptr;
    Masked own_;
    mutable Masked resized_;
    SIZE size_{0, 0};
    COLORREF transparentColour_ = kDefaultTransparentColour;
};
