#pragma once
// Restricts the characters an edit control of a dialog accepts: a typed character outside the
// set is refused with the simple beep and never reaches the control; text that arrives another
// way (pasted from the context menu, set by the program) is cleaned when the control loses the
// focus, again with the beep, unless the dialog takes that over (SetFilterOnFocusLoss). The
// character set follows CharacterSet's definitions.
//
// Use: while the dialog initialises,
//   nameEdit.Attach(IDC_NAME, dialog);               // every character...
//   nameEdit.SetCharacters(L"|[]", false);           // ...but these
//   faxEdit.Attach(IDC_FAX, dialog, faxDefinition);   // only these
// The object must outlive the control's window or be destroyed first; either order is safe.

#include "toolkit/CharacterSet.h"

#include <windows.h>

#include <string_view>

class QEdit {
public:
    // Control characters the edit control acts on itself.
    static constexpr unsigned kCopy = 3, kBackspace = 8, kPaste = 22, kCut = 24, kUndo = 26;

    QEdit() = default;
    virtual ~QEdit(); // puts the control's own procedure back
    QEdit(const QEdit&) = delete;
    QEdit& operator=(const QEdit&) = delete;

    // Adds every character (first form) or the characters `definition` names to the set, then
    // subclasses control `controlId` of `dialog`. False when the dialog or the control is
    // missing (that control then stays unfiltered) or the object is attached already.
    bool Attach(int controlId, HWND dialog);
    bool Attach(int controlId, HWND dialog, std::wstring_view definition);
    // Adds (allowed) or removes (not allowed) the characters `definition` names.
    void SetCharacters(std::wstring_view definition, bool allowed);

    // Ctrl+C, Backspace, Ctrl+X and Ctrl+Z always pass and Ctrl+V never does (pasting would
    // bypass the check of typed characters); every other code is looked up in the set.
    virtual bool IsCharAllowed(unsigned code) const;
    // Removes the characters that are not allowed from the control's text; beeps when it
    // removed any.
    void FilterText();
    // Whether the control's text is cleaned each time it loses the focus (the default). A dialog
    // that must keep a stored text the person never touched turns it off and calls FilterText
    // itself for what was typed or pasted.
    void SetFilterOnFocusLoss(bool filter) { filterOnFocusLoss_ = filter; }

    HWND GetWindow() const { return window_; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Subclass(int controlId, HWND dialog);
    void Detach();

    CharacterSet characters_;
    WNDPROC savedProcedure_ = nullptr;
    HWND window_ = nullptr;
    bool filterOnFocusLoss_ = true;
};
