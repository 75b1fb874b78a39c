// The cancellable progress window over real work steps: the steps run to the end under the real
// template, a person's cancel (button, Escape, close box) lets no further step run, a step that
// asks something of its own is neither cut off nor overlapped by the next, and a step that throws
// is told. The UI driver plays the person; nothing waits for a fixed time.
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/UiDriver.h"
#include "toolkit/WorkProgress.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace {

using testing_support::SeenDialog;
using testing_support::UiDriver;
using Outcome = WorkProgress::Outcome;

// Records what can no longer be asked once Run has returned: the bar as the window closed, and
// how many timer ticks reached the window.
class WatchedProgress : public WorkProgress {
public:
    using WorkProgress::WorkProgress;
    int ticks = 0;
    LRESULT barMax = -1;
    LRESULT barPosition = -1;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER)
            ++ticks;
        if (message == WM_DESTROY) {
            const HWND bar = GetDlgItem(window, IDC_WORK_PROGRESS_BAR);
            barMax = SendMessageW(bar, PBM_GETRANGE, FALSE, 0);
            barPosition = SendMessageW(bar, PBM_GETPOS, 0, 0);
        }
        return WorkProgress::OnMessage(message, wParam, lParam);
    }
};

// Lets the windows of this thread run, one message at a time, until `condition` holds (false
// after 20 s). One at a time because the progress window's timer is due again after every batch:
// a loop that drains the queue before looking would never look.
bool RunUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
    }
    return true;
}

std::wstring ControlText(const SeenDialog& seen, int id) {
    const auto* control = seen.Control(id);
    return control ? control->text : L"<missing>";
}

TEST(WorkProgress, RunsTheStepsToTheEndAndFillsTheBar) {
    constexpr int kTotal = 500;
    struct Case {
        const char* what;
        bool rightToLeft;
        int stepsBeforeTotalKnown; // the total told only after these, as by a reader that counts late
    } const cases[] = {
        {"left to right, the total known at once", false, 0},
        {"right to left, the total known late", true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiDriver driver;
        int calls = 0;
        bool ended = false;
        int callsAfterEnd = 0;
        WatchedProgress progress(L"Importing", L"Adding the contacts of people.vcf",
                                 [&](int& done, int& total) {
                                     if (ended)
                                         ++callsAfterEnd;
                                     // Held back until the driver has looked: work this short would
                                     // otherwise be over before anyone saw the window.
                                     if (driver.Seen().empty())
                                         return true;
                                     ++calls;
                                     ++done;
                                     total = done > c.stepsBeforeTotalKnown ? kTotal : 0;
                                     ended = done >= kTotal;
                                     return !ended;
                                 });
        driver.Then([](HWND) {});

        EXPECT_EQ(progress.Run(nullptr, c.rightToLeft), Outcome::Finished);
        EXPECT_EQ(calls, kTotal);
        EXPECT_EQ(callsAfterEnd, 0);
        EXPECT_EQ(progress.barMax, kTotal);
        EXPECT_EQ(progress.barPosition, kTotal);

        ASSERT_EQ(driver.Seen().size(), 1u);
        const SeenDialog& seen = driver.Seen().front();
        EXPECT_FALSE(seen.unexpected);
        EXPECT_EQ(seen.caption, L"Importing");
        EXPECT_EQ(seen.rightToLeftLayout, c.rightToLeft);
        EXPECT_EQ(ControlText(seen, IDC_WORK_PROGRESS_TEXT), L"Adding the contacts of people.vcf");
        EXPECT_EQ(ControlText(seen, IDCANCEL), TextResourceLoader::LoadStringW(TextId::CancelButton));
        ASSERT_NE(seen.Control(IDC_WORK_PROGRESS_BAR), nullptr);
        EXPECT_EQ(seen.Control(IDC_WORK_PROGRESS_BAR)->className, PROGRESS_CLASSW);
    }
}

TEST(WorkProgress, EveryWayToCancelStopsBeforeTheNextStepAndKeepsWhatWasDone) {
    struct Case {
        const char* what;
        std::function<void(HWND)> cancel;
    } const cases[] = {
        {"Cancel", [](HWND dialog) { UiDriver::Press(dialog, IDCANCEL); }},
        {"Escape", [](HWND dialog) { PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiDriver driver;
        int calls = 0;
        int callsWhenPressed = -1;
        LRESULT barWhenPressed = -1;
        WorkProgress progress(L"Importing", L"Adding the contacts", [&](int& done, int& total) {
            ++calls;
            done = calls;
            total = 1 << 30;
            // Ends by itself soon after a cancel that did not stop it, so that the test fails
            // rather than waits.
            return callsWhenPressed < 0 || calls < callsWhenPressed + 100000;
        });
        driver.Then([&](HWND dialog) {
            const HWND bar = GetDlgItem(dialog, IDC_WORK_PROGRESS_BAR);
            // As a person would: some of the work in and shown on the bar, then the cancel.
            EXPECT_TRUE(RunUntil([&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) > 0; }));
            callsWhenPressed = calls;
            barWhenPressed = SendMessageW(bar, PBM_GETPOS, 0, 0);
            c.cancel(dialog);
        });

        EXPECT_EQ(progress.Run(nullptr, false), Outcome::Cancelled);
        EXPECT_GT(callsWhenPressed, 0);
        EXPECT_EQ(calls, callsWhenPressed) << "no step after the cancel";
        EXPECT_EQ(barWhenPressed, callsWhenPressed) << "the bar showed the steps done";
        EXPECT_EQ(driver.Seen().size(), 1u);
    }
}

// A step may ask the person something (the store shows its own notices), and that box's loop
// delivers the window's timer and the person's Cancel while the step is still under way.
TEST(WorkProgress, ACancelDuringAStepThatWaitsOnAQuestionLetsThatStepComplete) {
    UiDriver driver;
    int calls = 0;
    bool inStep = false;
    bool nestedStep = false;
    bool stepCompleted = false;
    WatchedProgress progress(L"Importing", L"Adding the contacts", [&](int& done, int& total) {
        nestedStep = nestedStep || inStep;
        inStep = true;
        ++calls;
        done = calls;
        total = 10;
        if (calls == 3) {
            MessageBoxW(nullptr, L"An entry of that name and fax number exists.", L"Import", MB_OK);
            stepCompleted = true;
        }
        inStep = false;
        return calls < total;
    });
    bool visibleAfterCancel = false;
    driver.Then([](HWND) {});
    driver.ThenAct([&](HWND question) {
        const HWND window = progress.window;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
        // A tick while the step still waits: it must neither start a step nor end the window.
        const int ticks = progress.ticks;
        EXPECT_TRUE(RunUntil([&] { return progress.ticks > ticks; }));
        visibleAfterCancel = IsWindowVisible(window) != FALSE;
        UiDriver::Press(question, IDOK);
    });

    EXPECT_EQ(progress.Run(nullptr, false), Outcome::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(stepCompleted);
    EXPECT_FALSE(nestedStep) << "a step started inside another";
    EXPECT_TRUE(visibleAfterCancel) << "the window stays until the step under way completes";
    ASSERT_EQ(driver.Seen().size(), 2u) << "the window and the question";
    EXPECT_EQ(driver.Seen()[1].caption, L"Import");
}

TEST(WorkProgress, AStepThatThrowsIsToldAndEndsFailedWithNoStepAfter) {
    UiDriver driver;
    int calls = 0;
    WorkProgress progress(L"Importing", L"Adding the contacts", [&](int& done, int& total) {
        ++calls;
        done = calls;
        total = 10;
        if (calls == 3)
            throw std::runtime_error("the store went away");
        return calls < total;
    });
    driver.Then([](HWND) {});
    driver.ThenPress(IDOK);

    EXPECT_EQ(progress.Run(nullptr, false), Outcome::Failed);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(driver.Seen().size(), 2u) << "the window and the failure box";
    const SeenDialog& box = driver.Seen()[1];
    EXPECT_FALSE(box.unexpected);
    EXPECT_EQ(box.caption, TextResourceLoader::LoadStringW(TextId::DialogFailedCaption));
    EXPECT_EQ(box.Message(), TextResourceLoader::LoadStringW(TextId::DialogFailedMessage));
}

TEST(WorkProgress, AWindowThatCannotComeUpRunsNoStepAndEndsFailed) {
    const HWND gone = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(gone);
    int calls = 0;
    WorkProgress progress(L"Importing", L"Adding the contacts", [&](int&, int&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(progress.Run(gone, false), Outcome::Failed);
    EXPECT_EQ(calls, 0);
}

} // namespace
