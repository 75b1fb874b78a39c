#pragma once
// The sign-in of the company directory, asked for when the server refuses the bind: what the
// server said (it asks for a sign-in, or it refused the one given), the user (a DN), the password
// (never shown) and whether to remember them for this Windows user. The dialog only asks; the
// directory window signs in with the answer and stores it when asked to.
//
// Use:
//   CDirectorySignInDlg signIn(owner, server, refused, user);
//   if (signIn.Run(rightToLeft) == IDOK) ... signIn.user, signIn.password, signIn.remember
#include <windows.h>

#include <string>

#include "toolkit/ModalDialog.h"

class CDirectorySignInDlg : public ModalDialog {
public:
    // `server`: as the messages name it; `refused`: the user and password given were refused
    // (otherwise the server refused to be read without them); `user`: the user to offer.
    CDirectorySignInDlg(HWND owner, std::wstring server, bool refused, std::wstring user);
    // The password is wiped from memory when the dialog object goes.
    ~CDirectorySignInDlg() override;

    // Runs the dialog modally from its template, or its right-to-left twin. IDOK with the answer
    // in the members below, IDCANCEL, or -1 when it could not be shown.
    INT_PTR Run(bool rightToLeft);

    std::wstring user;
    std::wstring password;
    bool remember = false;

private:
    bool OnInit() override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::wstring EditText(int controlId) const;

    const HWND owner_;
    const std::wstring server_;
    const bool refused_;
};
