#pragma once
// What the windows built on the main window's template share: the phonebook window and the
// company directory's window look and size alike, so that a person who knows one knows the
// other. The frame owns the image buttons under the list, their tooltip control and the icon;
// it sets the search edit's limit, the About item of the system menu, the first size, the hint
// and the hidden labels, and it places the columns and the menu button's popup menu.
//
// Use, in the window that owns it:
//   WM_INITDIALOG: frame.Initialize(window, templateId); ... frame.SetTexts(window);
//   WM_SETCURSOR: frame.OnMouseFirstOver(window);    WM_DRAWITEM: frame.Draw(*item);
//   WM_GETMINMAXINFO: MainWindowFrame::LimitTracking(window, *info);
//   WM_SIZE: MainWindowFrame::FitColumns(list, width);
//   WM_DPICHANGED: frame.OnDpiChanged(wParam, lParam);
// Every size in pixels is given for 96 DPI and scaled to the window's DPI (WindowDpi).
#include <windows.h>

#include "toolkit/DialogDpiLayout.h"
#include "toolkit/ImageButton.h"

class ListViewUIControl;

class MainWindowFrame {
public:
    static constexpr int kButtonCount = 7;

    MainWindowFrame();
    MainWindowFrame(const MainWindowFrame&) = delete;
    MainWindowFrame& operator=(const MainWindowFrame&) = delete;

    // The template for the reading direction: the mirrored twin for a right-to-left language.
    static UINT TemplateId(bool rightToLeft);

    // Another text (and tooltip) for one of the buttons; before SetTexts and the first tooltip.
    void SetButtonText(int controlId, unsigned textId);

    // WM_INITDIALOG: the layout at the owner's DPI, the search edit's limit, the image buttons,
    // About in the system menu, the icon and the first size. `templateId` is the window's.
    void Initialize(HWND window, UINT templateId);
    // WM_DPICHANGED: the window takes the suggested rectangle and is laid out again at the new
    // DPI, its images and font included; the columns follow from the WM_SIZE that comes with it.
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    // The search edit's hint, the hidden labels of the search edit and the list, the buttons'
    // texts (a screen reader names the owner-drawn buttons by them).
    void SetTexts(HWND window) const;
    // The mouse has come over the window: the buttons' tooltip control is made the first time.
    void OnMouseFirstOver(HWND window);
    // WM_DRAWITEM: draws the image button the request is for; false for any other control.
    bool Draw(const DRAWITEMSTRUCT& item);

    static void LimitTracking(HWND window, MINMAXINFO& info);
    // The list's columns share the client width less the margin.
    static void FitColumns(ListViewUIControl& list, int clientWidth);

    // Where the menu button's popup menu hangs: from the button's lower corner on the side where
    // the reading starts, with TrackPopupMenuEx's flags for that direction. False without the
    // button.
    static bool MenuPlace(HWND window, bool rightToLeft, POINT& at, UINT& flags);

    // The hidden label naming the list to screen readers; before SetTexts.
    unsigned listLabelTextId;
    HWND tooltip = nullptr; // the buttons' tooltip control, once made
    HICON icon = nullptr;
    // In the order 1397, 1398, 1399, 1400, 1409, 9, 1410 (see kButtons in the .cpp).
    ImageButton buttons[kButtonCount];

private:
    SIZE InitialSize() const;
    unsigned TextOf(int controlId) const;

    unsigned texts_[kButtonCount];
    HWND window_ = nullptr;
    DialogDpiLayout layout_;
};
