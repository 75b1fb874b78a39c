#pragma once
// The program's notice: a modal dialog (template 187, right-to-left 32803) with a title, the
// warning icon, a message and one button that closes it. The store shows its open failures and
// warnings in it; the CSV dialog its own notices and the import's summary.
#include <windows.h>

#include <string>

#include "toolkit/ModalDialog.h"

class NoticeDialog : public ModalDialog {
public:
    NoticeDialog(std::wstring title, std::wstring message, std::wstring buttonText)
        : title(std::move(title)), message(std::move(message)), buttonText(std::move(buttonText)) {}

    // Shows the notice modally over `owner`, mirrored when `rightToLeft`. IDOK once closed; a
    // negative value when it could not be shown (no owner window, no template).
    int Run(HWND owner, bool rightToLeft);

    std::wstring title;
    std::wstring message;
    std::wstring buttonText;

private:
    bool OnInit() override;
    void OnDpiChanged() override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT windowMessage, WPARAM wParam, LPARAM lParam) override;
    // The message box grows to the height its text needs, the dialog with it.
    void FitMessage();
};
