#pragma once
// The offer to convert an old-format phonebook into the new format: a modal prompt with a
// picture, two paragraphs, yes, no and help. Run answers 6 (yes) or 7 (no).
#include <windows.h>

#include "toolkit/ImageButton.h"
#include "toolkit/TransparentBitmap.h"

class CPhonebook;

class CConvertPhonebookDlg {
public:
    // Neither the model nor the window is owned.
    CConvertPhonebookDlg(CPhonebook* model, HWND mainWindow);
    virtual ~CConvertPhonebookDlg();
    CConvertPhonebookDlg(const CConvertPhonebookDlg&) = delete;
    CConvertPhonebookDlg& operator=(const CConvertPhonebookDlg&) = delete;

    // Shows the prompt modally over the main window, mirrored for a right-to-left language.
    // The dialog's result; -1 when it could not be shown.
    INT_PTR Run(bool rightToLeft);

    virtual void OnYes();
    virtual void OnNo();

    CPhonebook* model;
    HWND mainWindow;
    HWND window = nullptr;
    TransparentBitmap picture;
    ImageButton helpButton;

private:
    bool focusPlaced = false; // the first activation has put the focus on yes
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnPaint();
    void OnCommand(int id);
};
