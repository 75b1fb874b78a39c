#pragma once
// Drives the real modal dialogs and message boxes that the code under test shows on the test's
// own thread, the way a person would: it waits for each one to come up, records what it showed
// (caption, texts, buttons, which controls are enabled and visible) and plays the scripted
// answer for it (press a button, type into an edit, ...).
//
// Drivers nest: an inner one takes over while it lives (a test's fixture may keep an outer
// one that catches and cancels what no step foresaw, so a failing test cannot hang the run).
//
// A thread CBT hook notices every dialog that the thread creates and activates while the driver
// lives (windows that existed before are left alone); a thread timer then runs the next
// scripted step from inside the dialog's own modal loop. A dialog for which no step is left is
// recorded as unexpected and cancelled, so a test never hangs on a dialog it did not foresee.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct SeenControl {
    int id = 0;
    std::wstring className;
    std::wstring text;
    bool enabled = false;
    bool visible = false;
};

struct SeenDialog {
    std::wstring caption;
    std::vector<SeenControl> controls;
    bool rightToLeftLayout = false;
    bool unexpected = false; // no scripted step was left for it

    // Texts of the static controls (a message box's message among them), in child order.
    std::vector<std::wstring> StaticTexts() const;
    // All static texts joined with '\n'.
    std::wstring Message() const;
    const SeenControl* Control(int id) const;
};

class UiDriver {
public:
    using Step = std::function<void(HWND dialog)>;

    UiDriver();
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Queues the step for the next dialog that comes up.
    void Then(Step step);
    // Shorthand: the next dialog is answered by pressing the control with this id
    // (IDOK, IDCANCEL, IDYES, a notice's own button...).
    void ThenPress(int controlId);
    // Queues `script` for the next dialog as a person meets it: the dialog shown first, then the
    // script acting in it, then whatever it left open cancelled, so that a failed expectation never
    // leaves a test waiting on a dialog.
    void ThenAct(Step script);
    // The dialog that `action` brings up, with `step` acting in it as ThenAct does: what the driver
    // saw of it when it came up. A test failure, and an empty record, when none came up.
    SeenDialog Nested(const std::function<void()>& action, Step step);
    // The same, the dialog answered by pressing `button`.
    SeenDialog Answer(int button, const std::function<void()>& action);

    const std::vector<SeenDialog>& Seen() const { return seen_; }
    size_t PendingSteps() const { return steps_.size(); }

    // Helpers for steps.
    static void Press(HWND dialog, int controlId);
    static void Type(HWND dialog, int controlId, const std::wstring& text);
    static SeenDialog Describe(HWND dialog);
    // A modal dialog's loop shows the dialog only once it has nothing else to do, which may come
    // after a step's timer; this shows it now, as the loop would.
    static void ShowNow(HWND dialog);

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timerId, DWORD);
    void RunNext(HWND dialog);

    UiDriver* previous_ = nullptr;
    HHOOK hook_ = nullptr;
    std::deque<Step> steps_;
    std::vector<SeenDialog> seen_;
    std::vector<HWND> created_; // top-level and child windows the thread made since the driver began
    std::vector<HWND> handled_;
    std::deque<HWND> waiting_;
};

} // namespace testing_support
