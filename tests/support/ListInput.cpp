#include "tests/support/ListInput.h"

#include <commctrl.h>

#include "tests/support/TestDialog.h"

namespace testing_support {

namespace {

// Holds Shift or Ctrl in the thread's key state for its lifetime, as a person holds the key
// while clicking or pressing another; the state before is put back afterwards.
class HeldKey {
public:
    explicit HeldKey(Held held) {
        GetKeyboardState(saved_);
        if (held == Held::Nothing)
            return;
        BYTE state[256];
        CopyMemory(state, saved_, sizeof(state));
        const bool shift = held == Held::Shift;
        state[shift ? VK_SHIFT : VK_CONTROL] |= kDown;
        state[shift ? VK_LSHIFT : VK_LCONTROL] |= kDown;
        SetKeyboardState(state);
    }
    ~HeldKey() { SetKeyboardState(saved_); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    static constexpr BYTE kDown = 0x80;
    BYTE saved_[256] = {};
};

WPARAM ButtonKeys(Held held) {
    return held == Held::Shift ? MK_SHIFT : held == Held::Control ? MK_CONTROL : 0;
}

} // namespace

bool ClickRow(HWND list, int row, Held held) {
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT label = {};
    label.left = LVIR_LABEL;
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label)))
        return false;
    LVHITTESTINFO hit = {};
    hit.pt = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != row ||
        !(hit.flags & LVHT_ONITEM))
        return false;
    const LPARAM at = MAKELPARAM(hit.pt.x, hit.pt.y);
    const HeldKey key(held);
    // The release is queued before the press is handled: a list that waits after a press to see
    // whether a drag begins finds it at once, as it finds a quick click's.
    PostMessageW(list, WM_LBUTTONUP, ButtonKeys(held), at);
    SendMessageW(list, WM_LBUTTONDOWN, ButtonKeys(held) | MK_LBUTTON, at);
    TestDialog::Pump();
    return true;
}

void PressKey(HWND list, UINT key, Held held) {
    constexpr LPARAM kReleased = 0xC0000001; // one key, down before and up now
    const HeldKey modifier(held);
    SendMessageW(list, WM_KEYDOWN, key, 1);
    SendMessageW(list, WM_KEYUP, key, kReleased);
    TestDialog::Pump();
}

} // namespace testing_support
