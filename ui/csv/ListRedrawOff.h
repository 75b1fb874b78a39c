#pragma once
// Switches a list's redrawing off for the lifetime of the object, then on again with a repaint:
// an import or export that touches every row would otherwise repaint the list row by row.
#include <windows.h>

class ListRedrawOff {
public:
    explicit ListRedrawOff(HWND list) : list_(list) {
        if (list_)
            SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    }
    ~ListRedrawOff() {
        if (!list_)
            return;
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }
    ListRedrawOff(const ListRedrawOff&) = delete;
    ListRedrawOff& operator=(const ListRedrawOff&) = delete;

private:
    HWND list_;
};
