#include "toolkit/TransparentBitmap.h"

#include "toolkit/WindowDpi.h"

#include <algorithm>
#include <cstdint>
#include <vector>

TransparentBitmap::~TransparentBitmap() {
    Release();
}

void TransparentBitmap::Release() {
    if (bitmap_)
        DeleteObject(bitmap_);
    bitmap_ = nullptr;
    ReleaseMasked(own_);
    ReleaseMasked(resized_);
    size_ = {0, 0};
}

void TransparentBitmap::ReleaseMasked(Masked& masked) {
    for (HBITMAP* b : {&masked.mask, &masked.ink}) {
        if (*b)
            DeleteObject(*b);
        *b = nullptr;
    }
    masked.size = {0, 0};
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

namespace {

// A colour as PixelScaling writes it (0x00RRGGBB). A pixel of a 32-bit device-independent bitmap
// (its bytes blue, green, red, unused) read as a number on this little-endian system is already
// one, once the unused byte is cleared.
uint32_t ValueOf(COLORREF colour) {
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return format;
}

} // namespace

bool TransparentBitmap::ReadPixels(Pixels& pixels) const {
    const int width = size_.cx, height = size_.cy;
    if (!bitmap_ || width <= 0 || height <= 0)
        return false;
    // The pixels as 32-bit colours, top row first, whatever the file's own format.
    BITMAPINFO format = TopDown32(width, height);
    pixels.width = width;
    pixels.height = height;
    pixels.values.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    HDC memory = CreateCompatibleDC(nullptr);
    const int rows = memory ? GetDIBits(memory, bitmap_, 0, static_cast<UINT>(height), pixels.values.data(),
                                        &format, DIB_RGB_COLORS)
                            : 0;
    if (memory)
        DeleteDC(memory);
    for (uint32_t& value : pixels.values)
        value &= 0xFFFFFF;
    return rows == height;
}

Pixels TransparentBitmap::Resized(int width, int height) const {
    Pixels own;
    if (!ReadPixels(own))
        return {};
    return ScalePixels(own, width, height, ValueOf(transparentColour_));
}

bool TransparentBitmap::BuildMask() {
    ReleaseMasked(own_);
    ReleaseMasked(resized_);
    Pixels pixels;
    return ReadPixels(pixels) && MakeMasked(pixels, transparentColour_, own_);
}

bool TransparentBitmap::MakeMasked(const Pixels& pixels, COLORREF transparentColour, Masked& masked) {
    ReleaseMasked(masked);
    const int width = pixels.width, height = pixels.height;
    if (width <= 0 || height <= 0)
        return false;
    // Both images are made from the pixels in memory: blitting through device contexts, as the
    // mask's classic recipe does, costs a dozen drawing calls per image, and a window's first
    // paint reads six.
    // The mask: monochrome, 1 where the bitmap has the transparent colour, rows of whole words.
    const uint32_t transparent = ValueOf(transparentColour);
    const size_t maskStride = (static_cast<size_t>(width) + 15) / 16 * 2;
    std::vector<BYTE> maskBits(maskStride * static_cast<size_t>(height), 0);
    // The ink: the bitmap with black where the mask is set, ready to be ORed onto a target.
    BITMAPINFO format = TopDown32(width, height);
    void* inkBits = nullptr;
    masked.ink = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &inkBits, nullptr, 0);
    if (!masked.ink || !inkBits) {
        ReleaseMasked(masked);
        return false;
    }
    auto* ink = static_cast<uint32_t*>(inkBits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const bool isTransparent = pixels.values[at] == transparent;
            if (isTransparent)
                maskBits[static_cast<size_t>(y) * maskStride + static_cast<size_t>(x) / 8] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
            ink[at] = isTransparent ? 0 : pixels.values[at];
        }
    }
    masked.mask = CreateBitmap(width, height, 1, 1, maskBits.data());
    masked.size = {width, height};
    if (!masked.mask) {
        ReleaseMasked(masked);
        return false;
    }
    return true;
}

const TransparentBitmap::Masked* TransparentBitmap::MaskedAt(int width, int height) const {
    if (width == size_.cx && height == size_.cy)
        return &own_;
    if (width != resized_.size.cx || height != resized_.size.cy) {
        if (!MakeMasked(Resized(width, height), transparentColour_, resized_))
            return nullptr;
    }
    return &resized_;
}

HBITMAP TransparentBitmap::MakeResizedCopy(int width, int height) const {
    const Pixels pixels = Resized(width, height);
    if (pixels.values.empty())
        return nullptr;
    BITMAPINFO format = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy && bits)
        std::copy(pixels.values.begin(), pixels.values.end(), static_cast<uint32_t*>(bits));
    return copy;
}

void TransparentBitmap::Draw(HDC target, int x, int y, int width, int height) const {
    const Masked* masked = bitmap_ && target && width > 0 && height > 0 ? MaskedAt(width, height) : nullptr;
    if (!masked)
        return;
    HDC mask = CreateCompatibleDC(target);
    HDC ink = CreateCompatibleDC(target);
    HGDIOBJ oldMask = SelectObject(mask, masked->mask);
    HGDIOBJ oldInk = SelectObject(ink, masked->ink);
    // Pictures keep their drawing in right-to-left windows (NOMIRRORBITMAP).
    const COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    // Keep the target where the mask is set and clear it elsewhere, then paint the ink in.
    BitBlt(target, x, y, width, height, mask, 0, 0, SRCAND | NOMIRRORBITMAP);
    BitBlt(target, x, y, width, height, ink, 0, 0, SRCPAINT | NOMIRRORBITMAP);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBack);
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
    const UINT dpi = WindowDpi::Of(dialog);
    Draw(dc, (std::min)(place.left, place.right), place.top, WindowDpi::Scale(size_.cx, dpi),
         WindowDpi::Scale(size_.cy, dpi));
    ReleaseDC(dialog, dc);
}
