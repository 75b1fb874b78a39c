#include "resources/ResourceIds.h"
#include "tests/support/Wait.h"
#include "toolkit/ActivityProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;
using testing_support::WaitFor;

// A plain top-level window for the progress dialog to centre over.
class OwnerWindow {
public:
    OwnerWindow() {
        window_ = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP | WS_VISIBLE, 100, 120, 600, 400, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~OwnerWindow() { DestroyWindow(window_); }
    HWND Get() const { return window_; }

private:
    HWND window_;
};

// Gives the tests the seams for a dialog that cannot come up or comes up late.
class SlowProgress : public ActivityProgress {
public:
    using ActivityProgress::ActivityProgress;
    using ActivityProgress::SetTemplateModule;
    using ActivityProgress::SetWorkerHooks;
};

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Stop, timed.
milliseconds TimedStop(ActivityProgress& progress) {
    const auto start = steady_clock::now();
    progress.Stop();
    return duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(ActivityProgress, ShowsCentredOverItsOwnerAndIsGoneAfterStop) {
    OwnerWindow owner;
    for (const std::wstring message : {L"Converting the phonebook", L""}) {
        ActivityProgress progress(owner.Get());
        progress.Start(L"Please wait", message);
        ASSERT_TRUE(
            WaitFor([&] { return IsWindowVisible(progress.GetDialogWindow()) != FALSE; }, seconds(10)));
        const HWND dialog = progress.GetDialogWindow();

        RECT o{}, d{};
        GetWindowRect(owner.Get(), &o);
        GetWindowRect(dialog, &d);
        const int w = d.right - d.left, h = d.bottom - d.top;
        EXPECT_EQ(d.left, o.left + (o.right - o.left - w) / 2);
        EXPECT_EQ(d.top, o.top + (o.bottom - o.top - h) / 2);
        EXPECT_EQ(TextOf(dialog), L"Please wait");
        EXPECT_NE(GetDlgItem(dialog, IDC_PROGRESS_BAR), nullptr);
        const HWND text = GetDlgItem(dialog, IDC_PROGRESS_TEXT);
        if (message.empty()) {
            EXPECT_EQ(text, nullptr) << "the template without a text line";
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(TextOf(text), message);
        }
        EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_SYSMENU, 0);

        // It cannot be moved.
        SetWindowPos(dialog, nullptr, d.left + 50, d.top + 50, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT after{};
        GetWindowRect(dialog, &after);
        EXPECT_EQ(after.left, d.left);
        EXPECT_EQ(after.top, d.top);

        progress.Stop();
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_FALSE(progress.IsRunning());
        EXPECT_EQ(progress.GetDialogWindow(), nullptr);
    }
}

TEST(ActivityProgress, StopWithoutStartAndStopTwiceDoNothing) {
    ActivityProgress idle(nullptr);
    EXPECT_LT(TimedStop(idle), milliseconds(100));

    ActivityProgress progress(nullptr);
    progress.Start(L"Please wait", L"");
    progress.Stop();
    EXPECT_FALSE(progress.IsRunning());
    EXPECT_LT(TimedStop(progress), milliseconds(100));
}

// A dialog that never comes up (here: no templates where they are looked for): Stop waits for
// it no longer than its half second and returns.
TEST(ActivityProgress, StopReturnsWhenTheDialogNeverCameUp) {
    SlowProgress progress(nullptr);
    progress.SetTemplateModule(GetModuleHandleW(L"kernel32.dll"));
    progress.Start(L"Never shown", L"");
    EXPECT_LT(TimedStop(progress), seconds(3));
    EXPECT_FALSE(progress.IsRunning());
}

// A dialog that comes up only after Stop gave up waiting for it ends itself as it opens, even
// when the progress object is gone by then; no dialog is left behind.
TEST(ActivityProgress, DialogThatComesUpLateEndsItself) {
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        SlowProgress progress(nullptr);
        progress.SetWorkerHooks(gate, finished);
        progress.Start(L"Late progress", L"");
        EXPECT_LT(TimedStop(progress), seconds(3));
        EXPECT_FALSE(progress.IsRunning());
    }
    SetEvent(gate); // the dialog comes up now
    EXPECT_EQ(WaitForSingleObject(finished, 10000), WAIT_OBJECT_0) << "the late dialog ended by itself";
    EXPECT_EQ(FindWindowW(L"#32770", L"Late progress"), nullptr);
    CloseHandle(gate);
    CloseHandle(finished);
}

// Start on a running progress stops the first dialog before showing the next.
TEST(ActivityProgress, StartAgainReplacesTheDialog) {
    ActivityProgress progress(nullptr);
    progress.Start(L"First", L"");
    ASSERT_TRUE(WaitFor([&] { return progress.GetDialogWindow() != nullptr; }, seconds(10)));
    const HWND first = progress.GetDialogWindow();
    progress.Start(L"Second", L"one more");
    EXPECT_FALSE(IsWindow(first));
    ASSERT_TRUE(WaitFor([&] { return progress.GetDialogWindow() != nullptr; }, seconds(10)));
    EXPECT_EQ(TextOf(progress.GetDialogWindow()), L"Second");
    progress.Stop();
}

} // namespace
