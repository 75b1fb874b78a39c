/*
 * Loads UxTheme.dll through the caller's OperatingSystem and resolves four visual-style functions
 * by name; when the library does not load, every member stays null.
 */
#include "toolkit/ThemeApi.h"

namespace {

template <class F> void Resolve(const OperatingSystem& system, const char* name, F& function) {
    // Going through void* converts the looked-up procedure to the member's typed function pointer.
    function = reinterpret_cast<F>(reinterpret_cast<void*>(system.GetProcedure(name)));
}

} // namespace

ThemeApi ThemeApi::Load(OperatingSystem& system) {
    ThemeApi api;
    if (system.LoadModule(L"UxTheme.dll", false) == nullptr)
        return api;
    Resolve(system, "OpenThemeData", api.OpenThemeData);
    Resolve(system, "CloseThemeData", api.CloseThemeData);
    Resolve(system, "DrawThemeBackground", api.DrawThemeBackground);
    Resolve(system, "GetThemePartSize", api.GetThemePartSize);
    return api;
}
