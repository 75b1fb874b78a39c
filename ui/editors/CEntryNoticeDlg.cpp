#include "ui/editors/CEntryNoticeDlg.h"

#include "ui/Application.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/DialogFailure.h"

CEntryNoticeDlg::CEntryNoticeDlg(unsigned titleId, unsigned messageId, unsigned buttonId)
    : titleId(titleId), messageId(messageId), buttonId(buttonId) {}

INT_PTR CEntryNoticeDlg::Run(HWND owner, bool rightToLeft) {
    const UINT templateId = rightToLeft ? IDD_ENTRY_NOTICE_RTL : IDD_ENTRY_NOTICE;
    pb::ActivationScope scope;
    return DialogBoxParamW(Application::Current().instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

std::wstring CEntryNoticeDlg::WithWindowsLineBreaks(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            result += L'\r';
        result += text[i];
    }
    return result;
}

INT_PTR CALLBACK CEntryNoticeDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            auto* self = reinterpret_cast<CEntryNoticeDlg*>(lParam);
            self->window = window;
            self->OnInitDialog();
            // The button has the focus, not the message: Enter and Space answer at once.
            SetFocus(GetDlgItem(window, IDC_ENTRY_NOTICE_BUTTON));
            return FALSE;
        }
        auto* self = reinterpret_cast<CEntryNoticeDlg*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self)
            return FALSE;
        switch (message) {
        case WM_COMMAND:
            // The button (id 2, so Escape too), Enter and the close box all end it the same way.
            if (LOWORD(wParam) == IDC_ENTRY_NOTICE_BUTTON || LOWORD(wParam) == IDOK) {
                EndDialog(window, IDOK);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->window = nullptr;
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may escape into the window manager; the dialog ends cancelled, storing nothing.
        EndDialogAfterFailure(window);
    }
    return FALSE;
}

void CEntryNoticeDlg::OnInitDialog() {
    SendDlgItemMessageW(window, IDC_ENTRY_NOTICE_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
    if (titleId != 0)
        SetWindowTextW(window, TextResourceLoader::LoadStringW(titleId).c_str());
    if (messageId != 0)
        SetDlgItemTextW(window, IDC_ENTRY_NOTICE_TEXT,
                        WithWindowsLineBreaks(TextResourceLoader::LoadStringW(messageId)).c_str());
    if (buttonId != 0)
        SetDlgItemTextW(window, IDC_ENTRY_NOTICE_BUTTON, TextResourceLoader::LoadStringW(buttonId).c_str());
}
