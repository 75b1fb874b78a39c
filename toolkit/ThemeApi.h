#pragma once
// The visual-style functions of UxTheme.dll, resolved by name in one place. The library is
// loaded through an OperatingSystem object, which the owner keeps (and unloads) with it.
// Every member may be null: callers then draw without visual styles.

#include "platform/OperatingSystem.h"

#include <windows.h>

struct ThemeApi {
    using Theme = HANDLE;
    Theme(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(Theme) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(Theme, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT(WINAPI* GetThemePartSize)(Theme, HDC, int, int, const RECT*, int, SIZE*) = nullptr;

    // Loads "UxTheme.dll" into `system` (as code) and resolves the functions.
    static ThemeApi Load(OperatingSystem& system);
    bool CanDraw() const { return OpenThemeData && CloseThemeData && DrawThemeBackground; }
};
