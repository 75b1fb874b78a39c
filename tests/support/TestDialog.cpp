/*
 * Builds a DLGTEMPLATEEX in memory from the control list, creates a modeless dialog from it with
 * this object as the init parameter, and routes the dialog's messages to the public handlers. Proc
 * finds the object through DWLP_USER, which is set at WM_INITDIALOG and cleared by the destructor,
 * so messages outside that span reach no handler.
 */
#include "tests/support/TestDialog.h"

#include <commctrl.h>

namespace testing_support {
namespace {

// Pads with zero words until the byte size is a multiple of bytes, because each control entry must
// start on a DWORD boundary: 13 words (26 bytes) get one pad word and reach 28 bytes.
void Align(std::vector<WORD>& t, size_t bytes) {
    while ((t.size() * sizeof(WORD)) % bytes)
        t.push_back(0);
}

// Writes s as UTF-16 units followed by a zero terminator, which is the form the template takes for
// strings.
void PushString(std::vector<WORD>& t, const std::wstring& s) {
    for (wchar_t c : s)
        t.push_back(static_cast<WORD>(c));
    t.push_back(0);
}

// The low word goes first, as a DWORD lies in little-endian memory.
void PushDword(std::vector<WORD>& t, DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
}

} // namespace

TestDialog::TestDialog(const std::vector<TestControl>& controls, short cx, short cy, DWORD exStyle) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // DLGTEMPLATEEX, laid out word by word.
    std::vector<WORD> t;
    t.push_back(1);      // version
    t.push_back(0xFFFF); // signature
    PushDword(t, 0);     // help id
    PushDword(t, exStyle);
    PushDword(t, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // Item count, then x, y, cx and cy, all in dialog units.
    t.push_back(static_cast<WORD>(controls.size()));
    t.push_back(10);
    t.push_back(10);
    t.push_back(static_cast<WORD>(cx));
    t.push_back(static_cast<WORD>(cy));
    t.push_back(0);              // no menu
    t.push_back(0);              // default class
    PushString(t, L"Test");      // caption
    t.push_back(8);              // point size
    t.push_back(FW_NORMAL);      // weight
    // Italic and charset are one byte each, and this single word sets both to zero.
    t.push_back(0);              // italic, charset
    PushString(t, L"MS Shell Dlg");
    for (const auto& c : controls) {
        Align(t, 4);
        PushDword(t, 0); // help id
        PushDword(t, 0); // ex style
        PushDword(t, WS_CHILD | WS_VISIBLE | c.style);
        t.push_back(static_cast<WORD>(c.x));
        t.push_back(static_cast<WORD>(c.y));
        t.push_back(static_cast<WORD>(c.cx));
        t.push_back(static_cast<WORD>(c.cy));
        PushDword(t, static_cast<DWORD>(c.id));
        PushString(t, c.className);
        PushString(t, c.text);
        t.push_back(0); // no creation data
    }
    // The template is read during the call. lParam, this object, comes back in WM_INITDIALOG.
    window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()),
                                         nullptr, Proc, reinterpret_cast<LPARAM>(this));
    Pump();
}

TestDialog::~TestDialog() {
    if (window_) {
        // Cleared first so that the messages DestroyWindow sends find no object and reach no
        // handler.
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
}

void TestDialog::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

INT_PTR CALLBACK TestDialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<TestDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self)
        return FALSE;
    if (message == WM_NOTIFY && self->onNotify) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Reset before each notification. Returning TRUE tells the dialog manager to hand the
        // sender the value in DWLP_MSGRESULT.
        self->notifyAnswered = false;
        self->onNotify(static_cast<int>(header->idFrom), header);
        return self->notifyAnswered ? TRUE : FALSE;
    }
    if (message == WM_COMMAND && self->onCommand) {
        self->onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return FALSE;
    }
    return self->onMessage ? self->onMessage(message, wParam, lParam) : FALSE;
}

} // namespace testing_support
