#include "toolkit/NoticeDialog.h"

#include "resources/ResourceIds.h"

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
    return true;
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
