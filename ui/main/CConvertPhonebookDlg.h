#pragma once
// The offer to convert an old-format phonebook into the new format: a modal prompt with a
// picture, two paragraphs, yes, no and help. Run answers 6 (yes) or 7 (no).
#include <windows.h>

#include "toolkit/ImageButton.h"
#include "toolkit/ModalDialog.h"
#include "toolkit/TransparentBitmap.h"

class CPhonebook;

class CConvertPhonebookDlg : public ModalDialog {
public:
    // Neither the model nor the window is owned.
    CConvertPhonebookDlg(CPhonebook* model, HWND mainWindow);
    ~CConvertPhonebookDlg() override;

    // Shows the prompt modally over the main window, mirrored for a right-to-left language.
    // The dialog's result; -1 when it could not be shown.
    INT_PTR Run(bool rightToLeft);

    virtual void OnYes();
    virtual void OnNo();

    CPhonebook* model;
    HWND mainWindow;
    TransparentBitmap picture;
    ImageButton helpButton;

private:
    bool focusPlaced = false; // the first activation has put the focus on yes
    bool OnInit() override;
    void OnPainted() override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
