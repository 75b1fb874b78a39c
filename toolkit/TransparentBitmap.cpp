#include "toolkit/TransparentBitmap.h"

#include <algorithm>

TransparentBitmap::~TransparentBitmap() {
    Release();
}

void TransparentBitmap::Release() {
    for (HBITMAP* b : {&bitmap_, &mask_, &ink_}) {
        if (*b)
            DeleteObject(*b);
        *b = nullptr;
    }
    size_ = {0, 0};
}

bool TransparentBitmap::Load(UINT bitmapId) {
    Release();
    // A DIB section keeps the exact colours of the file, so the transparent colour is found
    // even on a display with fewer colours.
    bitmap_ = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap_)
        return false;
    BITMAP info{};
    GetObjectW(bitmap_, sizeof info, &info);
    size_ = {info.bmWidth, info.bmHeight};
    if (!BuildMask()) {
        Release();
        return false;
    }
    return true;
}

void TransparentBitmap::SetTransparentColour(COLORREF colour) {
    transparentColour_ = colour;
    if (bitmap_ && !BuildMask())
        Release();
}

bool TransparentBitmap::BuildMask() {
    if (mask_)
        DeleteObject(mask_);
    if (ink_)
        DeleteObject(ink_);
    mask_ = CreateBitmap(size_.cx, size_.cy, 1, 1, nullptr);
    HDC screen = GetDC(nullptr);
    ink_ = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
    ReleaseDC(nullptr, screen);
    if (!mask_ || !ink_)
        return false;

    HDC source = CreateCompatibleDC(nullptr);
    HDC mask = CreateCompatibleDC(nullptr);
    HDC ink = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, bitmap_);
    HGDIOBJ oldMask = SelectObject(mask, mask_);
    HGDIOBJ oldInk = SelectObject(ink, ink_);
    // Colour to monochrome: pixels of the source's background colour become 1, all others 0.
    SetBkColor(source, transparentColour_);
    BitBlt(mask, 0, 0, size_.cx, size_.cy, source, 0, 0, SRCCOPY);
    // The ink: the image with black where the mask is set. Monochrome to colour turns 1 into
    // the target's background colour (black here) and 0 into its text colour (white).
    BitBlt(ink, 0, 0, size_.cx, size_.cy, source, 0, 0, SRCCOPY);
    SetBkColor(ink, RGB(0, 0, 0));
    SetTextColor(ink, RGB(255, 255, 255));
    BitBlt(ink, 0, 0, size_.cx, size_.cy, mask, 0, 0, SRCAND);
    SelectObject(source, oldSource);
    SelectObject(mask, oldMask);
    SelectObject(ink, oldInk);
    DeleteDC(source);
    DeleteDC(mask);
    DeleteDC(ink);
    return true;
}

void TransparentBitmap::Draw(HDC target, int x, int y, int width, int height) const {
    if (!bitmap_ || !target || width <= 0 || height <= 0)
        return;
    HDC mask = CreateCompatibleDC(target);
    HDC ink = CreateCompatibleDC(target);
    HGDIOBJ oldMask = SelectObject(mask, mask_);
    HGDIOBJ oldInk = SelectObject(ink, ink_);
    // Pictures keep their drawing in right-to-left windows (NOMIRRORBITMAP).
    // Pick pixels when scaling: blending would mix the transparent colour into the image.
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    const COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    // Keep the target where the mask is set and clear it elsewhere, then paint the ink in.
    StretchBlt(target, x, y, width, height, mask, 0, 0, size_.cx, size_.cy, SRCAND | NOMIRRORBITMAP);
    StretchBlt(target, x, y, width, height, ink, 0, 0, size_.cx, size_.cy, SRCPAINT | NOMIRRORBITMAP);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBack);
    SetStretchBltMode(target, oldMode);
    SelectObject(mask, oldMask);
    SelectObject(ink, oldInk);
    DeleteDC(mask);
    DeleteDC(ink);
}

void TransparentBitmap::PaintAt(HWND dialog, HWND placeholder) const {
    if (!bitmap_ || !dialog || !placeholder)
        return;
    HDC dc = GetDC(dialog);
    if (!dc)
        return;
    // The placeholder's rectangle in the dialog's client coordinates. Mapping the two corners
    // together applies the mirroring of a right-to-left dialog, so the picture lands on its
    // placeholder in both layouts (window-edge arithmetic would be a border's width off, and
    // outside the window for right-to-left).
    RECT place{};
    GetWindowRect(placeholder, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    Draw(dc, (std::min)(place.left, place.right), place.top);
    ReleaseDC(dialog, dc);
}
