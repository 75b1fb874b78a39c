#pragma once
// Replaces a window's procedure by a dispatcher that hands every message to an object first.
// The object is found through two window properties, so any number of windows can be served.
#include <windows.h>

class WindowSubclasser {
public:
    WindowSubclasser() = default;
    virtual ~WindowSubclasser(); // unsubclasses
    WindowSubclasser(const WindowSubclasser&) = delete;
    WindowSubclasser& operator=(const WindowSubclasser&) = delete;

    // Sees each message before the replaced procedure. Set `handled` to return this result
    // instead of the replaced procedure's, `skipReplaced` to keep the message from it.
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Subclasses `window` (the member). False when there is no window or it is subclassed already.
    bool Subclass();
    // Puts the replaced procedure back and removes the properties; safe to call twice.
    void Unsubclass();

    WNDPROC previousProc = nullptr;
    HWND window = nullptr;
    WNDPROC replacedProc = nullptr;
    bool handled = false;
    bool skipReplaced = false;

    static const wchar_t kProcProperty[];   // "QloWndSubclassProp"
    static const wchar_t kObjectProperty[]; // "QloWndSubclassPropCallerData"

private:
    static LRESULT CALLBACK Dispatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
