/*
 * Registers and creates the class of the hidden owner window, and answers its two lifetime
 * messages. Each of those messages posts the quit message that ends the start-up message loop.
 */
#include "app/OwnerWindow.h"

#include "ui/Application.h"
#include "platform/ActivationScope.h"
#include "resources/ResourceIds.h"

bool OwnerWindow::Register(HINSTANCE instance, const std::wstring& className) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className.c_str();
    pb::ActivationScope scope;
    // A class left registered by an earlier call counts as success, so a second registration in
    // the same process does not stop start-up.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND OwnerWindow::Create(HINSTANCE instance, const std::wstring& className) {
    pb::ActivationScope scope;
    return CreateWindowExW(0, className.c_str(), className.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK OwnerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        // The main window is found through Application, so a null handle (none created, or already
        // cleared by Run) is skipped.
        if (HWND main = Application::Current().mainWindow)
            DestroyWindow(main);
        return 0;
    case WM_CLOSE:
        // The owner stays; the quit message ends the loop and start-up cleans up.
        PostQuitMessage(0);
        // Returning without calling DefWindowProcW matters, since the default handling of WM_CLOSE
        // would destroy the window.
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
