#pragma once
// The plumbing that every modal dialog of the program repeats: run a template modally with the
// object as its creation parameter, find the object again in the window's user data, forward
// the messages a dialog handles to virtual members, and let no exception reach the window
// manager: one that a handler lets escape is reported to the person and ends the dialog with
// IDCANCEL (see DialogFailure.h). The user data is cleared when the window goes, so no late
// message reaches an object that may already be gone.
//
// Use: derive, override what the dialog handles, and call Run(instance, templateId, owner).
#include <windows.h>

#include "toolkit/DialogDpiLayout.h"

class ModalDialog {
public:
    ModalDialog() = default;
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Runs template `templateId` of `instance` modally, owned by `owner`, under the program's
    // manifest context. The value EndDialog gave, or -1 when the dialog could not be shown.
    INT_PTR RunModal(HINSTANCE instance, UINT templateId, HWND owner);

    // The dialog's window while it is up; null before and after.
    HWND window = nullptr;

protected:
    // The dialog's layout at its DPI: it opens at its owner's DPI and follows a move to a monitor
    // of another scale.
    const DialogDpiLayout& Layout() const { return layout_; }

    // WM_INITDIALOG. True lets the dialog manager put the focus on the first control; false
    // when the dialog placed it itself.
    virtual bool OnInit() { return true; }
    // WM_COMMAND: the control (or command) id and the notification code.
    virtual void OnCommand(int /*id*/, int /*code*/) {}
    // WM_NOTIFY from a control; true when the answer is in DWLP_MSGRESULT (an owner-data list's
    // question about its rows), false for the default answer.
    virtual bool OnNotify(int /*controlId*/, const NMHDR& /*header*/) { return false; }
    // WM_DRAWITEM for an owner-drawn control.
    virtual void OnDrawItem(const DRAWITEMSTRUCT& /*item*/) {}
    // After the dialog has painted its background (WM_PAINT), for pictures drawn over it.
    virtual void OnPainted() {}
    // WM_CTLCOLORDLG and the WM_CTLCOLOR messages of its controls: the brush that paints the
    // background (the colours set on `dc`), or null for the system's.
    virtual HBRUSH OnColor(UINT /*message*/, HDC /*dc*/, HWND /*control*/) { return nullptr; }
    // WM_DPICHANGED, after the dialog took the suggested rectangle and its controls were laid
    // out again from the template at the new DPI (WindowDpi::Of(window)): what the dialog sizes
    // itself (image buttons, fonts of its own, columns) is sized again here.
    virtual void OnDpiChanged() {}
    // Any other message; true when handled (the dialog procedure then answers TRUE). WM_DESTROY
    // comes here too, before the object is let go; its answer does not count.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The template the dialog runs, for laying it out again at another DPI.
    HINSTANCE templateModule_ = nullptr;
    UINT templateId_ = 0;
    DialogDpiLayout layout_;
};
