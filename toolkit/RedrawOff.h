#pragma once
// Switches a window's drawing off for the lifetime of the object, then on again with one repaint
// of it and its controls: work that touches many rows or controls (an import, a layout at a new
// DPI) would otherwise repaint them one by one, several times over. A window that is not shown
// is left alone: turning its drawing back on would mark it visible.
#include <windows.h>

class RedrawOff {
public:
    explicit RedrawOff(HWND window) : window_(window && IsWindowVisible(window) ? window : nullptr) {
        if (window_)
            SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawOff() {
        if (!window_)
            return;
        SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    HWND window_;
};
