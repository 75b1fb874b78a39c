#include "toolkit/LayOutBeforeShowing.h"

void LayOutBeforeShowing(HWND control) {
    if (!control)
        return;
    // A memory context holds a one-pixel bitmap: everything painted into it is clipped away.
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory)
        return;
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    DeleteDC(memory);
}
