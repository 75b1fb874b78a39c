/*
 * Reads dialog controls and drives them through the same Win32 paths user input takes. Key
 * messages go to the dialog manager first, and clicks are sent as BM_CLICK.
 */
#include "tests/support/DialogInput.h"

#include <algorithm>

#include "tests/support/UiDriver.h"

namespace testing_support {

std::wstring TextOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // Trims to the count actually copied, dropping the terminator slot.
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(control, text.data(), length + 1))));
    return text;
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

int Focused() {
    return GetDlgCtrlID(GetFocus());
}

void Key(HWND dialog, UINT key) {
    MSG message{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    // The dialog manager sees the key first, as in a real dialog loop, so Tab, Enter and Escape
    // act on the dialog. WM_CHAR from TranslateMessage is only posted to the queue.
    if (!IsDialogMessageW(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Focus is read again because the key-down may have moved it.
    MSG up{GetFocus(), WM_KEYUP, key, 0, 0, {}};
    if (!IsDialogMessageW(dialog, &up))
        DispatchMessageW(&up);
}

void Click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void Type(HWND dialog, int id, const std::wstring& text) {
    UiDriver::Type(dialog, id, text);
}

} // namespace testing_support
