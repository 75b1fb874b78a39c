#include "toolkit/WorkProgress.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
// Long enough that the overhead of a tick is small beside the work, short enough that the bar
// moves smoothly and Cancel answers without a wait a person would notice.
constexpr auto kBatch = std::chrono::milliseconds(50);
// The longest a tick keeps the window's loop waiting while nobody touches the window.
constexpr auto kTickLimit = std::chrono::milliseconds(250);
// The failure path ends a dialog with IDCANCEL; the person's cancel takes a code of its own, so
// that Run can tell the two apart.
constexpr INT_PTR kEndFinished = IDOK;
constexpr INT_PTR kEndCancelled = IDABORT;

} // namespace

WorkProgress::WorkProgress(std::wstring title, std::wstring text, Step step)
    : title_(std::move(title)), text_(std::move(text)), step_(std::move(step)) {}

WorkProgress::Outcome WorkProgress::Run(HWND owner, bool rightToLeft) {
    done_ = 0;
    total_ = 0;
    shownRange_ = -1;
    busy_ = false;
    cancelRequested_ = false;
    stopped_ = false;
    const UINT templateId = rightToLeft ? IDD_WORK_PROGRESS_RTL : IDD_WORK_PROGRESS;
    switch (RunModal(GetModuleHandleW(nullptr), templateId, owner)) {
    case kEndFinished:
        return Outcome::Finished;
    case kEndCancelled:
        return Outcome::Cancelled;
    default:
        // IDCANCEL from the failure path; 0 or -1 when the window never came up.
        return Outcome::Failed;
    }
}

bool WorkProgress::OnInit() {
    SetWindowTextW(window, title_.c_str());
    SetDlgItemTextW(window, IDC_WORK_PROGRESS_TEXT, text_.c_str());
    SetDlgItemTextW(window, IDCANCEL, TextResourceLoader::LoadStringW(TextId::CancelButton).c_str());
    ShowProgress();
    // 0 becomes the shortest interval the system allows: the first steps start at once.
    if (!SetTimer(window, kTimerId, 0, nullptr)) {
        // Without the timer no step would ever run and the window would wait for ever.
        throw std::runtime_error("no timer for the work");
    }
    return true; // the focus on Cancel, the one button
}

void WorkProgress::OnCommand(int id, int /*code*/) {
    // The button and Escape; nothing else the dialog manager sends (IDOK) ends the work.
    if (id == IDCANCEL)
        RequestCancel();
}

bool WorkProgress::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kTimerId)
            return false;
        RunBatch();
        return true;
    case WM_CLOSE:
        // The close box cancels as the button does.
        RequestCancel();
        return true;
    default:
        return false;
    }
}

void WorkProgress::RunBatch() {
    if (busy_ || stopped_)
        return;
    busy_ = true;
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{busy_};

    // The dialog loop shows its window the first time its queue runs empty; a timer that is due
    // again after every batch may keep it from ever running empty.
    if (!IsWindowVisible(window)) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }

    const auto tickEnd = std::chrono::steady_clock::now() + kTickLimit;
    for (;;) {
        const auto deadline = std::chrono::steady_clock::now() + kBatch;
        bool more = true;
        do {
            if (cancelRequested_) {
                End(kEndCancelled);
                return;
            }
            try {
                more = step_(done_, total_);
            } catch (...) {
                // No step may run while the failure box is up: its loop still delivers the timer.
                Stop();
                throw;
            }
        } while (more && std::chrono::steady_clock::now() < deadline);

        ShowProgress();
        if (!more) {
            End(kEndFinished);
            return;
        }
        // The bar painted now rather than by the loop. The loop has the window back as soon as
        // the person does something (a click on Cancel, a key) and at the latest after
        // kTickLimit, so that other timers run; until then the work goes on without waiting for
        // the next timer message, whose waits would add up over a long import.
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0 ||
            std::chrono::steady_clock::now() >= tickEnd)
            return;
    }
}

void WorkProgress::RequestCancel() {
    cancelRequested_ = true;
    // In the middle of a step (one that pumps messages) the batch ends the dialog once the step
    // completes; the work must not be cut off half-way through an entry.
    if (!busy_)
        End(kEndCancelled);
}

void WorkProgress::Stop() {
    stopped_ = true;
    KillTimer(window, kTimerId);
}

void WorkProgress::End(INT_PTR result) {
    if (stopped_)
        return;
    Stop();
    EndDialog(window, result);
}

void WorkProgress::ShowProgress() {
    const HWND bar = GetDlgItem(window, IDC_WORK_PROGRESS_BAR);
    // A total not known (yet) moves the bar to and fro rather than guessing how far it is.
    const bool known = total_ > 0;
    if (known == marquee_) {
        const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
        SetWindowLongPtrW(bar, GWL_STYLE, known ? style & ~PBS_MARQUEE : style | PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, known ? FALSE : TRUE, 0);
        marquee_ = !known;
        shownRange_ = -1;
    }
    if (!known)
        return;
    if (total_ != shownRange_) {
        SendMessageW(bar, PBM_SETRANGE32, 0, total_);
        shownRange_ = total_;
    }
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::clamp(done_, 0, total_)), 0);
}
