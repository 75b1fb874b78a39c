#include "toolkit/ModalDialog.h"

#include "platform/ActivationScope.h"
#include "toolkit/DialogFailure.h"

INT_PTR ModalDialog::RunModal(HINSTANCE instance, UINT templateId, HWND owner) {
    pb::ActivationScope scope;
    templateModule_ = instance;
    templateId_ = templateId;
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            auto* self = reinterpret_cast<ModalDialog*>(lParam);
            if (!self)
                return TRUE;
            self->window = window;
            // Before the dialog sizes anything of its own: it opens at its owner's DPI.
            self->layout_.Attach(window, self->templateModule_, self->templateId_);
            return self->OnInit() ? TRUE : FALSE;
        }
        auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self)
            return FALSE;
        if (message == WM_DESTROY) {
            // The last word the object gets, while its controls still exist; after it, no message
            // reaches the object, even when its handler failed.
            struct Forget {
                HWND window;
                ModalDialog* self;
                ~Forget() {
                    SetWindowLongPtrW(window, DWLP_USER, 0);
                    self->window = nullptr;
                }
            } forget{window, self};
            self->OnMessage(message, wParam, lParam);
            return FALSE;
        }
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may escape into the window manager, and a dialog whose handler failed half-way
        // must neither go on nor store what it holds: the person is told, and it ends cancelled.
        EndDialogAfterFailure(window);
    }
    return FALSE;
}

INT_PTR ModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) {
            // Other notifications want the default answer (0) from the dialog.
            return OnNotify(static_cast<int>(header->idFrom), *header) ? TRUE : FALSE;
        }
        return FALSE;
    case WM_DRAWITEM:
        if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            OnDrawItem(*item);
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        // The one answer of a dialog procedure that is not TRUE or FALSE: the brush itself.
        return reinterpret_cast<INT_PTR>(
            OnColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DPICHANGED:
        layout_.OnDpiChanged(wParam, lParam);
        OnDpiChanged();
        return TRUE;
    case WM_PAINT: {
        // The dialog's background first, then what is drawn over it.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        OnPainted();
        return TRUE;
    }
    default:
        return OnMessage(message, wParam, lParam) ? TRUE : FALSE;
    }
}
