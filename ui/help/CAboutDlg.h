#pragma once
// The about box: a picture filling a small modal dialog, with the program's title, version,
// copyright years and a one-line description drawn in white over it. It has no buttons; the
// close box, the system menu's Close and Escape end it.
#include <windows.h>

#include <string>

#include "toolkit/ModalDialog.h"

class CAboutDlg : public ModalDialog {
public:
    CAboutDlg() = default;
    ~CAboutDlg() override;

    // Runs the box modally over `owner`, from the right-to-left twin when asked. Answers 1 when
    // it was closed, -1 when it could not be shown.
    INT_PTR Run(HWND owner, bool rightToLeft);

    // The record of graphics objects, owned by the box while its window lives: the picture and
    // the three fonts, each made at its first use. All are deleted when the box closes.
    HBITMAP picture = nullptr;
    HFONT titleFont = nullptr;
    HFONT versionFont = nullptr;
    HFONT textFont = nullptr;

protected:
    // The text `id` of the loaded text library. Virtual so that a test can give the box a title
    // that no library holds.
    virtual std::wstring LoadText(unsigned id) const;

private:
    bool OnInit() override;
    void OnDpiChanged() override;
    // The picture, resized to the box's DPI, replacing the one shown.
    void ShowPicture();
    void OnCommand(int id, int code) override;
    HBRUSH OnColor(UINT message, HDC dc, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnColorStatic(HDC dc, HWND control);
    void OnClose();
    void FitTitleHeight(const std::wstring& text);
    void ReleaseGraphics();
};

// Shows the about box over `owner` (the main window's About command and system menu item), from
// the right-to-left twin when `rightToLeft`. Answers 1 once it is closed, -1 when it could not open.
INT_PTR ShowAboutBox(HWND owner, bool rightToLeft);
