#include "toolkit/TransparentBitmap.h"

#include <algorithm>
#include <vector>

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

SIZE TransparentBitmap::ResourceSize(UINT bitmapId) {
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(bitmapId), RT_BITMAP);
    HGLOBAL data = found ? LoadResource(program, found) : nullptr;
    const void* header = data ? LockResource(data) : nullptr;
    const DWORD length = found ? SizeofResource(program, found) : 0;
    // A bitmap resource is the file without its file header: the info header comes first, or the
    // core header of the oldest format.
    if (!header || length < sizeof(BITMAPCOREHEADER))
        return {0, 0};
    const auto* core = static_cast<const BITMAPCOREHEADER*>(header);
    if (core->bcSize == sizeof(BITMAPCOREHEADER))
        return {core->bcWidth, core->bcHeight};
    if (length < sizeof(BITMAPINFOHEADER))
        return {0, 0};
    const auto* info = static_cast<const BITMAPINFOHEADER*>(header);
    return {info->biWidth, info->biHeight < 0 ? -info->biHeight : info->biHeight}; // top-down rows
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
    mask_ = ink_ = nullptr;
    const int width = size_.cx, height = size_.cy;
    if (width <= 0 || height <= 0)
        return false;

    // The pixels as 32-bit colours, top row first, whatever the file's own format. Both images
    // are made from them in memory: blitting through device contexts, as the mask's classic
    // recipe does, costs a dozen drawing calls per image, and a window's first paint reads six.
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<RGBQUAD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC memory = CreateCompatibleDC(nullptr);
    const int rows = memory ? GetDIBits(memory, bitmap_, 0, static_cast<UINT>(height), pixels.data(), &format,
                                        DIB_RGB_COLORS)
                            : 0;
    if (memory)
        DeleteDC(memory);
    if (rows != height)
        return false;

    // The mask: monochrome, 1 where the bitmap has the transparent colour, rows of whole words.
    const size_t maskStride = (static_cast<size_t>(width) + 15) / 16 * 2;
    std::vector<BYTE> maskBits(maskStride * static_cast<size_t>(height), 0);
    // The ink: the bitmap with black where the mask is set, ready to be ORed onto a target.
    void* inkBits = nullptr;
    ink_ = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &inkBits, nullptr, 0);
    if (!ink_ || !inkBits)
        return false;
    auto* ink = static_cast<RGBQUAD*>(inkBits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const RGBQUAD pixel = pixels[at];
            const bool transparent = RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue) == transparentColour_;
            if (transparent)
                maskBits[static_cast<size_t>(y) * maskStride + static_cast<size_t>(x) / 8] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
            ink[at] =
                transparent ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{pixel.rgbBlue, pixel.rgbGreen, pixel.rgbRed, 0};
        }
    }
    mask_ = CreateBitmap(width, height, 1, 1, maskBits.data());
    return mask_ != nullptr;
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
