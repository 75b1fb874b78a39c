#pragma once
// A modeless dialog built in memory for tests of controls: a list of controls with their class,
// id, style and place; notifications and commands go to std::function handlers.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct TestControl {
    std::wstring className; // e.g. L"SysListView32", L"Edit", L"Button", L"ListBox"
    int id = 0;
    DWORD style = 0;        // WS_CHILD | WS_VISIBLE are added
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::wstring text;
};

class TestDialog {
public:
    // Creates the dialog (cx x cy dialog units, "MS Shell Dlg" 8) with the controls, visible.
    TestDialog(const std::vector<TestControl>& controls, short cx = 300, short cy = 200, DWORD exStyle = 0);
    ~TestDialog();
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    std::function<void(int controlId, NMHDR* header)> onNotify;
    // Set by onNotify when it left an answer in DWLP_MSGRESULT that the sender must get.
    bool notifyAnswered = false;
    std::function<void(int controlId, int code, HWND from)> onCommand;
    std::function<INT_PTR(UINT message, WPARAM, LPARAM)> onMessage; // others; return TRUE if handled

    // Dispatches pending messages of this thread.
    static void Pump();

private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

} // namespace testing_support
