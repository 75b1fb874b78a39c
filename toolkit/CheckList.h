#pragma once
// Makes an owner-drawn list box show a check box in front of every item. The list must be
// owner-drawn with a fixed height, keep its strings and notify (LBS_OWNERDRAWFIXED |
// LBS_HASSTRINGS | LBS_NOTIFY).
//
// Use, in the owning dialog:
//   WM_INITDIALOG: checks.Attach(GetDlgItem(dialog, IDC_LIST));
//   WM_DRAWITEM and WM_DELETEITEM for the list: forward them to the list
//     (SendMessageW(list, message, wParam, lParam)); the list draws and frees its items.
//   WM_COMMAND with code CheckList::kCheckChanged: the user toggled an item.
//   destruction: checks.Detach() (the destructor does it too).
//
// Each item's state lives in a CheckItem that the list owns, made at the item's first SetCheck
// and freed with the item; an item without one is unchecked.

#include <windows.h>

class CheckList {
public:
    // Notification code of the command sent to the owner when the user toggles an item.
    static constexpr WORD kCheckChanged = 40;

    CheckList() = default;
    ~CheckList();
    CheckList(const CheckList&) = delete;
    CheckList& operator=(const CheckList&) = delete;

    // Subclasses the list box. False when the list is missing or this object is bound already.
    bool Attach(HWND list);
    // Puts the list's own procedure back and frees every CheckItem.
    void Detach();

    // 0 unchecked, 1 checked; 0 for an item without state or an invalid index.
    int GetCheck(int index) const;
    // Stores the state, redraws the check box and raises the accessibility state-change event.
    void SetCheck(int index, int state);
    // Redraws only the check box of the item.
    void InvalidateCheck(int index) const;

    HWND GetList() const { return list_; }

private:
    struct CheckItem {
        int state = 0;
    };

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Toggle(int index);
    void NotifyOwner() const;
    void DrawItem(const DRAWITEMSTRUCT& item);
    bool DrawThemedCheck(HDC dc, RECT& rect, int state) const;
    void FreeItem(int index);
    void FreeAllItems();

    WNDPROC previousProcedure_ = nullptr;
    HWND list_ = nullptr;
    int textHeight_ = 0; // measured at the first item drawn
    UINT dpi_ = 0;       // the DPI the rows' height was measured at
};
