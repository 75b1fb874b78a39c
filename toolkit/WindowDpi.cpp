#include "toolkit/WindowDpi.h"

namespace WindowDpi {
namespace {

// What Record leaves on a dialog: its DPI, and its base units as MAKELONG(width, height).
constexpr wchar_t kDpiProperty[] = L"PhoneBook.WindowDpi";
constexpr wchar_t kBaseUnitsProperty[] = L"PhoneBook.DialogBaseUnits";

// The property `name` of `window` or of the first window it is a child of that has it; 0 when
// none has.
UINT_PTR Recorded(HWND window, const wchar_t* name) {
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
        if (const UINT_PTR value = reinterpret_cast<UINT_PTR>(GetPropW(w, name)))
            return value;
    }
    return 0;
}

// GetDpiForWindow, which systems before Windows 10 lack: taken from user32 (loaded in every
// window's process) when there, so that the program still starts where it is not.
UINT SystemDpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpiForWindow && window ? getDpiForWindow(window) : 0;
}

} // namespace

UINT Of(HWND window) {
    if (const UINT_PTR recorded = Recorded(window, kDpiProperty))
        return static_cast<UINT>(recorded);
    if (const UINT dpi = SystemDpiOf(window))
        return dpi;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

int Scale(int pixelsAt96, UINT dpi) {
    return MulDiv(pixelsAt96, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
}

void Record(HWND dialog, UINT dpi, SIZE baseUnits) {
    SetPropW(dialog, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi)));
    const DWORD units = MAKELONG(static_cast<WORD>(baseUnits.cx), static_cast<WORD>(baseUnits.cy));
    SetPropW(dialog, kBaseUnitsProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(units)));
}

void MapDialogUnits(HWND dialog, RECT& rect) {
    const UINT_PTR units = dialog ? reinterpret_cast<UINT_PTR>(GetPropW(dialog, kBaseUnitsProperty)) : 0;
    if (units == 0) {
        MapDialogRect(dialog, &rect);
        return;
    }
    const int x = LOWORD(units), y = HIWORD(units);
    rect.left = MulDiv(rect.left, x, 4);
    rect.right = MulDiv(rect.right, x, 4);
    rect.top = MulDiv(rect.top, y, 8);
    rect.bottom = MulDiv(rect.bottom, y, 8);
}

int FontHeight(int points, UINT dpi) {
    return -MulDiv(points, static_cast<int>(dpi), 72);
}

} // namespace WindowDpi
