#pragma once
// The entry editor's notice: a modal dialog with a title, the warning icon, a message and one
// button that closes it (template 243, right-to-left 32801). Each text is given by its id; an id
// of 0 leaves that part as the template has it.
#include <windows.h>

#include <string>

#include "toolkit/ModalDialog.h"

class CEntryNoticeDlg : public ModalDialog {
public:
    CEntryNoticeDlg(unsigned titleId, unsigned messageId, unsigned buttonId);

    // Shows the notice modally over `owner`, mirrored for a right-to-left language. The
    // dialog's result; -1 when it could not be shown.
    INT_PTR Run(HWND owner, bool rightToLeft);

    // A multi-line edit breaks lines only at carriage return and line feed; translators write
    // bare line feeds. A line feed that already follows a carriage return is left alone.
    static std::wstring WithWindowsLineBreaks(const std::wstring& text);

    unsigned titleId;
    unsigned messageId;
    unsigned buttonId;

private:
    bool OnInit() override;
    void OnCommand(int id, int code) override;
};
