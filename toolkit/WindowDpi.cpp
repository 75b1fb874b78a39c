#include "toolkit/WindowDpi.h"

#include "platform/SystemLibrary.h"

namespace WindowDpi {
namespace {

// Window properties of a dialog laid out again by DialogDpiLayout. Property values are handles;
// the numbers are kept in them as integers.
const wchar_t kDpiProperty[] = L"Quilo.PhoneBook.Dpi";
const wchar_t kBaseUnitsProperty[] = L"Quilo.PhoneBook.DialogBaseUnits";

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Windows 10 (1607) and later know a DPI per window; older systems and a process that is not
// aware of DPI per monitor have the one of the screen. user32 is loaded by every window program.
GetDpiForWindowFunction GetDpiForWindowAddress() {
    static const GetDpiForWindowFunction function = [] {
        GetDpiForWindowFunction resolved = nullptr;
        pb::ResolveExport(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow", resolved);
        return resolved;
    }();
    return function;
}

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT RecordedDpi(HWND window) {
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(window, kDpiProperty)));
}

} // namespace

UINT Of(HWND window) {
    // A control follows the dialog it belongs to: its own DPI is the system's, which did not
    // change when the dialog was laid out again.
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (const UINT dpi = RecordedDpi(w))
            return dpi;
    return MadeFor(window);
}

UINT MadeFor(HWND window) {
    if (window)
        if (const GetDpiForWindowFunction get = GetDpiForWindowAddress())
            if (const UINT dpi = get(window))
                return dpi;
    return ScreenDpi();
}

int Scale(int pixelsAt96, UINT dpi) {
    return MulDiv(pixelsAt96, static_cast<int>(dpi ? dpi : kDefaultDpi), static_cast<int>(kDefaultDpi));
}

void Record(HWND dialog, UINT dpi, SIZE baseUnits) {
    SetPropW(dialog, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi)));
    const auto packed = static_cast<UINT_PTR>(MAKELONG(baseUnits.cx, baseUnits.cy));
    SetPropW(dialog, kBaseUnitsProperty, reinterpret_cast<HANDLE>(packed));
}

void Forget(HWND dialog) {
    RemovePropW(dialog, kDpiProperty);
    RemovePropW(dialog, kBaseUnitsProperty);
}

void MapDialogUnits(HWND dialog, RECT& rect) {
    const auto packed = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropW(dialog, kBaseUnitsProperty)));
    const int x = LOWORD(packed), y = HIWORD(packed);
    if (x == 0 || y == 0) {
        MapDialogRect(dialog, &rect);
        return;
    }
    rect.left = MulDiv(rect.left, x, 4);
    rect.right = MulDiv(rect.right, x, 4);
    rect.top = MulDiv(rect.top, y, 8);
    rect.bottom = MulDiv(rect.bottom, y, 8);
}

int FontHeight(int points, UINT dpi) {
    return -MulDiv(points, static_cast<int>(dpi ? dpi : kDefaultDpi), 72);
}

} // namespace WindowDpi
