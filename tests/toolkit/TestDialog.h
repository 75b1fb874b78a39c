#pragma once
// A small modeless dialog built in memory for the toolkit tests: two edits, an owner-drawn
// button, an owner-drawn check list and a placeholder. It forwards owner-draw requests to the
// image button and the check list the test binds, and counts the check list's notifications.
#include "toolkit/CheckList.h"
#include "toolkit/ImageButton.h"

#include <windows.h>

namespace toolkit_test {

constexpr int kEditId = 100;
constexpr int kOtherEditId = 104;
constexpr int kButtonId = 101;
constexpr int kListId = 102;
constexpr int kPlaceholderId = 103;

class TestDialog {
public:
    // The dialog font: its face name and point size.
    explicit TestDialog(const wchar_t* font = L"MS Shell Dlg", int pointSize = 8);
    ~TestDialog();
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND Window() const { return window_; }
    HWND Item(int id) const { return GetDlgItem(window_, id); }

    // Bound by the test; the dialog forwards WM_DRAWITEM / WM_DELETEITEM to them.
    ImageButton* imageButton = nullptr;
    CheckList* checkList = nullptr;
    int checkChangedCount = 0; // commands with CheckList::kCheckChanged from the list

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

} // namespace toolkit_test
