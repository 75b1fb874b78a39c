/*
 * Records and answers the dialogs that the test's own thread creates while a driver lives. The CBT
 * hook collects every created window. When one of them is a dialog activated for the first time,
 * the hook queues it and sets a one-shot thread timer. The timer fires inside the dialog's modal
 * loop, describes the dialog and runs the next queued step on it. The current driver lives in a
 * thread_local pointer that each constructor replaces and each destructor restores.
 */
#include "tests/support/UiDriver.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// One driver per thread at a time; the hook and the timer find it here.
thread_local UiDriver* t_driver = nullptr;

// #32770 is the window class of dialogs and message boxes alike. A longer class name is cut to fit
// the buffer and never matches.
bool IsDialogWindow(HWND window) {
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    return wcscmp(cls, L"#32770") == 0;
}

// The buffer has room for the terminator, and the string is cut to what was really copied, which
// can be less than the reported length.
std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

} // namespace

std::vector<std::wstring> SeenDialog::StaticTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& c : controls)
        if (_wcsicmp(c.className.c_str(), L"Static") == 0 && !c.text.empty())
            texts.push_back(c.text);
    return texts;
}

// Statics "A" and "B" give "A\nB".
std::wstring SeenDialog::Message() const {
    std::wstring joined;
    for (const auto& t : StaticTexts())
        joined += (joined.empty() ? L"" : L"\n") + t;
    return joined;
}

// Returns the first control with that id, or null. The pointer points into this record's controls.
const SeenControl* SeenDialog::Control(int id) const {
    for (const auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

UiDriver::UiDriver() : previous_(t_driver) {
    t_driver = this;
    hook_ = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
}

// Restores the driver this one replaced, so drivers must end in the reverse order of their
// creation.
UiDriver::~UiDriver() {
    if (hook_)
        UnhookWindowsHookEx(hook_);
    t_driver = previous_;
}

void UiDriver::Then(Step step) {
    steps_.push_back(std::move(step));
}

void UiDriver::ThenPress(int controlId) {
    Then([controlId](HWND dialog) { Press(dialog, controlId); });
}

void UiDriver::ShowNow(HWND dialog) {
    if (!IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
}

void UiDriver::ThenAct(Step script) {
    Then([script = std::move(script)](HWND dialog) {
        ShowNow(dialog);
        script(dialog);
        // The cancel is posted, so it comes after any messages the script posted, such as a Press.
        if (IsWindow(dialog))
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
}

SeenDialog UiDriver::Answer(int button, const std::function<void()>& action) {
    return Nested(action, [button](HWND dialog) { Press(dialog, button); });
}

// The record returned is the first dialog seen after action began, at index before.
SeenDialog UiDriver::Nested(const std::function<void()>& action, Step step) {
    const size_t before = seen_.size();
    ThenAct(std::move(step));
    action();
    if (seen_.size() <= before) {
        ADD_FAILURE() << "no dialog came up";
        return {};
    }
    return seen_[before];
}

void UiDriver::Press(HWND dialog, int controlId) {
    // Message boxes and dialogs both take a button press as the button's command.
    HWND button = GetDlgItem(dialog, controlId);
    // Posted rather than sent, so the step returns before the dialog acts on the command, for
    // example by ending itself.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void UiDriver::Type(HWND dialog, int controlId, const std::wstring& text) {
    HWND edit = GetDlgItem(dialog, controlId);
    SetFocus(edit);
    // Selecting everything first makes the typed characters replace the edit's text. Each WM_CHAR
    // carries a repeat count of 1.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

SeenDialog UiDriver::Describe(HWND dialog) {
    SeenDialog seen;
    seen.caption = TextOf(dialog);
    seen.rightToLeftLayout = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SeenControl control;
        control.id = GetDlgCtrlID(child);
        wchar_t cls[64] = {};
        GetClassNameW(child, cls, 64);
        control.className = cls;
        control.text = TextOf(child);
        control.enabled = IsWindowEnabled(child) != FALSE;
        control.visible = IsWindowVisible(child) != FALSE;
        seen.controls.push_back(std::move(control));
    }
    return seen;
}

LRESULT CALLBACK UiDriver::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    UiDriver* self = t_driver;
    if (self && code == HCBT_CREATEWND)
        self->created_.push_back(reinterpret_cast<HWND>(wParam));
    if (self && code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // Only what came up while the driver lives: a window that existed before (the test's own
        // main window, reactivated when a modal dialog closes) is not a dialog to answer.
        const bool createdSince =
            std::find(self->created_.begin(), self->created_.end(), window) != self->created_.end();
        if (createdSince && IsDialogWindow(window) &&
            std::find(self->handled_.begin(), self->handled_.end(), window) == self->handled_.end()) {
            // handled_ keeps a dialog from being queued again when it is reactivated.
            self->handled_.push_back(window);
            self->waiting_.push_back(window);
            // Act once the dialog's own loop runs: it is fully initialised then.
            SetTimer(nullptr, 0, 1, OnTimer);
        }
    }
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
}

void CALLBACK UiDriver::OnTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
    // Each timer serves one dialog, in the order the dialogs were queued.
    KillTimer(nullptr, timerId);
    UiDriver* self = t_driver;
    if (!self || self->waiting_.empty())
        return;
    HWND dialog = self->waiting_.front();
    self->waiting_.pop_front();
    if (IsWindow(dialog))
        self->RunNext(dialog);
}

void UiDriver::RunNext(HWND dialog) {
    SeenDialog seen = Describe(dialog);
    if (steps_.empty()) {
        seen.unexpected = true;
        seen_.push_back(std::move(seen));
        // Not foreseen by the test: get out of the way rather than hang.
        Press(dialog, IDCANCEL);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    seen_.push_back(std::move(seen));
    // The step is taken off the queue before it runs, so a dialog it brings up gets the next step.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(dialog);
}

} // namespace testing_support
