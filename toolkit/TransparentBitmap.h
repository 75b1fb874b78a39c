#pragma once
// A bitmap of the program with a transparent colour: pixels of exactly that colour are never
// drawn, so pictures and button images sit on whatever background their window has.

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

    // Draws the bitmap transparently at its own size at the place of `placeholder`, a
    // (usually hidden) control of `dialog`, through a device context of the dialog.
    void PaintAt(HWND dialog, HWND placeholder) const;
    void PaintAt(HWND dialog, int placeholderId) const { PaintAt(dialog, GetDlgItem(dialog, placeholderId)); }

    // Draws the bitmap scaled to width x height at (x, y) of `target`, leaving the target's
    // pixels where the bitmap has the transparent colour. Nothing happens when empty.
    void Draw(HDC target, int x, int y, int width, int height) const;
    void Draw(HDC target, int x, int y) const { Draw(target, x, y, size_.cx, size_.cy); }

private:
    bool BuildMask();

    HBITMAP bitmap_ = nullptr;
    // Monochrome: set where the bitmap has the transparent colour.
    HBITMAP mask_ = nullptr;
    // The bitmap with its transparent pixels made black, ready to be ORed onto a masked target.
    HBITMAP ink_ = nullptr;
    SIZE size_{0, 0};
    COLORREF transparentColour_ = kDefaultTransparentColour;
};
