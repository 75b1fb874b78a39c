/*
 * Filters the characters of a dialog's edit control by subclassing it. Attach fills the
 * CharacterSet and calls Subclass, which stores the object in the control's user data and installs
 * WindowProcedure. WindowProcedure finds the object there again. It swallows refused WM_CHAR codes
 * with a beep, cleans the text on WM_KILLFOCUS, and hands every other message to the saved
 * procedure. Detach restores that procedure and clears the user data; it runs from the destructor
 * or from WM_NCDESTROY, whichever comes first.
 */
#include "toolkit/QEdit.h"

#include <string>

namespace {

std::u16string_view AsPortable(std::wstring_view text) {
    // wchar_t is 16 bits on Windows, so the same code units are read as char16_t for CharacterSet
    // without conversion.
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

void SimpleBeep() {
    MessageBeep(0xFFFFFFFF);
}

} // namespace

QEdit::~QEdit() {
    Detach();
}

void QEdit::Detach() {
    // IsWindow guards the destructor's call after the control is already gone.
    if (window_ && savedProcedure_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProcedure_));
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
    savedProcedure_ = nullptr;
    window_ = nullptr;
}

bool QEdit::Attach(int controlId, HWND dialog) {
    characters_.AllowAll();
    return Subclass(controlId, dialog);
}

bool QEdit::Attach(int controlId, HWND dialog, std::wstring_view definition) {
    characters_.Apply(AsPortable(definition), true);
    return Subclass(controlId, dialog);
}

bool QEdit::Subclass(int controlId, HWND dialog) {
    HWND control = dialog ? GetDlgItem(dialog, controlId) : nullptr;
    // A saved procedure means this object is subclassing a control already, so a second Attach is
    // refused.
    if (!control || savedProcedure_)
        return false;
    window_ = control;
    // The user data is set before the procedure is swapped, so the first message WindowProcedure
    // receives already finds the object.
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    savedProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QEdit::WindowProcedure)));
    return savedProcedure_ != nullptr;
}

void QEdit::SetCharacters(std::wstring_view definition, bool allowed) {
    characters_.Apply(AsPortable(definition), allowed);
}

bool QEdit::IsCharAllowed(unsigned code) const {
    // The control codes are decided here, before the set is consulted, so no definition can block
    // or allow them.
    switch (code) {
    case kCopy:
    case kBackspace:
    case kCut:
    case kUndo:
        return true;
    case kPaste:
        return false;
    default:
        return characters_.Contains(code);
    }
}

void QEdit::FilterText() {
    if (!window_)
        return;
    const int length = GetWindowTextLengthW(window_);
    // One extra character makes room for the terminator. The text is then cut to what was really
    // copied, or to empty when nothing was.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window_, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    std::wstring kept;
    kept.reserve(text.size());
    for (wchar_t c : text)
        if (IsCharAllowed(static_cast<unsigned>(c)))
            kept += c;
    // The text is rewritten and the beep sounds only when at least one character was dropped.
    if (kept.size() != text.size()) {
        SetWindowTextW(window_, kept.c_str());
        SimpleBeep();
    }
}

LRESULT CALLBACK QEdit::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<QEdit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->savedProcedure_)
        return DefWindowProcW(window, message, wParam, lParam);
    // The procedure is copied first: Detach on WM_NCDESTROY clears the member, yet that message
    // must still reach the control's own procedure.
    const WNDPROC saved = self->savedProcedure_;
    try {
        self->window_ = window;
        switch (message) {
        case WM_CHAR:
            if (!self->IsCharAllowed(static_cast<unsigned>(wParam))) {
                SimpleBeep();
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            if (self->filterOnFocusLoss_)
                self->FilterText();
            break;
        case WM_NCDESTROY:
            // The control goes first: give it back its own procedure and forget it.
            self->Detach();
            break;
        default:
            break;
        }
    } catch (...) {
    }
    return CallWindowProcW(saved, window, message, wParam, lParam);
}
