// The yardstick of the start-up benchmark: the least a Windows program does to show a window.
// It registers a class, creates an empty top-level window, shows and paints it and waits to be
// closed. Starting it under Wine costs what every program pays before and around its own code
// (the loader, the system libraries, the first window), so the benchmark can tell that apart
// from what the phonebook program adds.
//
// Built with PB_MINIMAL_STYLED (startup_minimal_styled.exe) it also carries the program's
// manifest, which asks for the common controls of version 6, and loads them: what Wine charges
// any program with visual styles, before it makes a single control.
#include <windows.h>
#ifdef PB_MINIMAL_STYLED
#include <commctrl.h>
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef PB_MINIMAL_STYLED
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    const wchar_t kClassName[] = L"StartupMinimalWindow";
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass))
        return 1;
    // About the size of the phonebook's main window, so that painting it costs about the same.
    const HWND window = CreateWindowExW(0, kClassName, L"Minimal window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                        CW_USEDEFAULT, 360, 330, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
