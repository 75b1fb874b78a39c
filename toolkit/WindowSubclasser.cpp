#include "toolkit/WindowSubclasser.h"

const wchar_t WindowSubclasser::kProcProperty[] = L"QloWndSubclassProp";
const wchar_t WindowSubclasser::kObjectProperty[] = L"QloWndSubclassPropCallerData";

WindowSubclasser::~WindowSubclasser() { Unsubclass(); }

LRESULT WindowSubclasser::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return previousProc ? CallWindowProcW(previousProc, hwnd, message, wParam, lParam) : 0;
}

bool WindowSubclasser::Subclass() {
    if (!window || !IsWindow(window) || GetPropW(window, kProcProperty))
        return false;
    // The object goes in first: the dispatcher may run as soon as the procedure is swapped.
    SetPropW(window, kObjectProperty, reinterpret_cast<HANDLE>(this));
    replacedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowSubclasser::Dispatcher)));
    SetPropW(window, kProcProperty, reinterpret_cast<HANDLE>(replacedProc));
    return replacedProc != nullptr;
}

void WindowSubclasser::Unsubclass() {
    if (window && IsWindow(window)) {
        if (HANDLE proc = GetPropW(window, kProcProperty)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
            RemovePropW(window, kProcProperty);
            RemovePropW(window, kObjectProperty);
        }
    }
    window = nullptr;
    replacedProc = nullptr;
}

LRESULT CALLBACK WindowSubclasser::Dispatcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WindowSubclasser*>(GetPropW(hwnd, kObjectProperty));
    if (!self) {
        // Properties already gone: fall back on the saved procedure, else the default one.
        auto proc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kProcProperty));
        return proc ? CallWindowProcW(proc, hwnd, message, wParam, lParam)
                    : DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        result = self->WindowProc(hwnd, message, wParam, lParam);
    } catch (...) {
        // Nothing escapes into the window manager; the replaced procedure still runs.
        self->handled = false;
        self->skipReplaced = false;
    }
    const WNDPROC replaced = self->replacedProc;
    if (message == WM_DESTROY)
        self->Unsubclass(); // before the replaced procedure sees the window go
    if (!self->skipReplaced && replaced) {
        const LRESULT replacedResult = CallWindowProcW(replaced, hwnd, message, wParam, lParam);
        if (!self->handled)
            result = replacedResult;
    }
    self->handled = false;
    self->skipReplaced = false;
    return result;
}
