#include "toolkit/NoticeDialog.h"

#include <algorithm>

#include "resources/ResourceIds.h"

namespace {

// A control's rectangle in its dialog's client coordinates (left < right in a mirrored dialog
// too, as SetWindowPos takes them there).
RECT PlaceIn(HWND dialog, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void MoveBy(HWND dialog, HWND control, int down) {
    const RECT place = PlaceIn(dialog, control);
    SetWindowPos(control, nullptr, place.left, place.top + down, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

int NoticeDialog::Run(HWND owner, bool rightToLeft) {
    const UINT templateId = rightToLeft ? IDD_STORE_NOTICE_RTL : IDD_STORE_NOTICE;
    const INT_PTR result = RunModal(GetModuleHandleW(nullptr), templateId, owner);
    // 0 means an invalid owner: the dialog did not appear either.
    return result <= 0 ? -1 : static_cast<int>(result);
}

bool NoticeDialog::OnInit() {
    SendDlgItemMessageW(window, IDC_STORE_NOTICE_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
    SetWindowTextW(window, title.c_str());
    SetDlgItemTextW(window, IDC_STORE_NOTICE_TEXT, message.c_str());
    SetDlgItemTextW(window, IDC_STORE_NOTICE_BUTTON, buttonText.c_str());
    FitMessage();
    return true;
}

void NoticeDialog::OnDpiChanged() {
    // The layout put the text back at its template size, in a font of another size.
    FitMessage();
}

void NoticeDialog::FitMessage() {
    // An import's summary of several paragraphs may need more lines than the box has: the box,
    // and the dialog with it, grow downwards until the whole message shows (within the screen),
    // the button staying under it.
    HWND text = GetDlgItem(window, IDC_STORE_NOTICE_TEXT);
    if (!text || message.empty())
        return;
    const RECT place = PlaceIn(window, text);
    HDC dc = GetDC(text);
    if (!dc)
        return;
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, place.right - place.left, 0};
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(text, dc);

    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const int room = (monitor.rcWork.bottom - monitor.rcWork.top) - (frame.bottom - frame.top);
    const int grow = std::min(static_cast<int>(needed.bottom - (place.bottom - place.top)), std::max(0, room));
    if (grow <= 0)
        return;
    SetWindowPos(text, nullptr, 0, 0, place.right - place.left, place.bottom - place.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveBy(window, GetDlgItem(window, IDC_STORE_NOTICE_BUTTON), grow);
    // Kept on the screen: the dialog grows around its centre, and no higher than the work area.
    const int top = std::max(static_cast<int>(monitor.rcWork.top), static_cast<int>(frame.top - grow / 2));
    SetWindowPos(window, nullptr, frame.left, top, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void NoticeDialog::OnCommand(int id, int /*code*/) {
    // The button, Enter and Escape all end the notice the same way.
    if (id == IDC_STORE_NOTICE_BUTTON || id == IDOK || id == IDCANCEL)
        EndDialog(window, IDOK);
}

bool NoticeDialog::OnMessage(UINT windowMessage, WPARAM, LPARAM) {
    if (windowMessage != WM_CLOSE)
        return false;
    EndDialog(window, IDOK);
    return true;
}
