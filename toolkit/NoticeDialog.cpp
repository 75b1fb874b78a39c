#include "toolkit/NoticeDialog.h"

#include "platform/ActivationScope.h"
#include "resources/ResourceIds.h"

int NoticeDialog::Run(HWND owner, bool rightToLeft) const {
    const int templateId = rightToLeft ? IDD_STORE_NOTICE_RTL : IDD_STORE_NOTICE;
    pb::ActivationScope scope;
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                                           DialogProc, reinterpret_cast<LPARAM>(this));
    // 0 means an invalid owner: the dialog did not appear either.
    return result <= 0 ? -1 : static_cast<int>(result);
}

INT_PTR CALLBACK NoticeDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Only read while the dialog initialises: the object may be a temporary of the caller.
        const auto* notice = reinterpret_cast<const NoticeDialog*>(lParam);
        SendDlgItemMessageW(dialog, IDC_STORE_NOTICE_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
        SetWindowTextW(dialog, notice->title.c_str());
        SetDlgItemTextW(dialog, IDC_STORE_NOTICE_TEXT, notice->message.c_str());
        SetDlgItemTextW(dialog, IDC_STORE_NOTICE_BUTTON, notice->buttonText.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        // The button, Enter and Escape all end the notice the same way.
        if (LOWORD(wParam) == IDC_STORE_NOTICE_BUTTON || LOWORD(wParam) == IDOK ||
            LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}
