#pragma once
// The program's one top-level window: a modeless dialog showing the open phonebook.
// Start-up constructs it, sets the option values, creates its window and deletes it after
// the message loop has ended.
#include <windows.h>

#include <string>

#include "model/Observer.h"

class CPhoneBookDlg : public Observer {
public:
    CPhoneBookDlg();
    ~CPhoneBookDlg() override;
    CPhoneBookDlg(const CPhoneBookDlg&) = delete;
    CPhoneBookDlg& operator=(const CPhoneBookDlg&) = delete;

    // Creates the window from the given template, owned by owner; null on failure.
    HWND Create(HINSTANCE instance, UINT templateId, HWND owner);

    void Update(int subjectId) override;

    HWND window = nullptr;
    int phonebookLocation = 0; // 0 none, 1 local, 2 remote
    HICON icon = nullptr;
    std::wstring phonebookPath;
    std::wstring copyTargetPath;
    bool phonebookFixed = false;
    bool openReadOnly = false;
    bool searchReady = false;
    bool editable = true;
    bool rightToLeft = false;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnInitDialog();
    void OnClose();
    void SetTitle();
    bool IsStoreReadOnly() const;
    void StoreWindowSize();
};
