/*
 * Shows a one-button warning notice modally. Run picks the plain or mirrored template, OnInit
 * fills the title, message and button from string ids (an id of 0 keeps the template's text) and
 * focuses the button, and OnCommand ends it with IDOK.
 */
#include "ui/editors/CEntryNoticeDlg.h"

#include "ui/Application.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

CEntryNoticeDlg::CEntryNoticeDlg(unsigned titleId, unsigned messageId, unsigned buttonId)
    : titleId(titleId), messageId(messageId), buttonId(buttonId) {}

INT_PTR CEntryNoticeDlg::Run(HWND owner, bool rightToLeft) {
    const UINT templateId = rightToLeft ? IDD_ENTRY_NOTICE_RTL : IDD_ENTRY_NOTICE;
    return RunModal(Application::Current().instance, templateId, owner);
}

// Each lone line feed gets a carriage return before it, so "a\nb\r\nc" becomes "a\r\nb\r\nc". The
// reserve only avoids reallocation for up to eight added characters.
std::wstring CEntryNoticeDlg::WithWindowsLineBreaks(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // The i == 0 test keeps text[i - 1] in range when the text starts with a line feed.
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            result += L'\r';
        result += text[i];
    }
    return result;
}

bool CEntryNoticeDlg::OnInit() {
    SendDlgItemMessageW(window, IDC_ENTRY_NOTICE_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
    if (titleId != 0)
        SetWindowTextW(window, TextResourceLoader::LoadStringW(titleId).c_str());
    if (messageId != 0)
        SetDlgItemTextW(window, IDC_ENTRY_NOTICE_TEXT,
                        WithWindowsLineBreaks(TextResourceLoader::LoadStringW(messageId)).c_str());
    if (buttonId != 0)
        SetDlgItemTextW(window, IDC_ENTRY_NOTICE_BUTTON, TextResourceLoader::LoadStringW(buttonId).c_str());
    // The button has the focus, not the message: Enter and Space answer at once.
    SetFocus(GetDlgItem(window, IDC_ENTRY_NOTICE_BUTTON));
    // Returns false because the focus has already been placed.
    return false;
}

void CEntryNoticeDlg::OnCommand(int id, int /*code*/) {
    // The button (id 2, so Escape too), Enter and the close box all end it the same way.
    if (id == IDC_ENTRY_NOTICE_BUTTON || id == IDOK)
        EndDialog(window, IDOK);
}
