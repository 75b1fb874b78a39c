#include "toolkit/ActivityProgress.h"

#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/DialogDpiLayout.h"

#include <commctrl.h>

#include <atomic>

namespace {
constexpr UINT kIntervalMs = 100;
constexpr UINT kRangeMax = 200;
constexpr DWORD kFullPauseMs = 100;
constexpr DWORD kStartGateLimitMs = 30000;
constexpr DWORD kThreadEndLimitMs = 10000;
} // namespace

// What the worker and Stop share for one Start. The worker holds a reference until it ends, so
// a worker whose dialog comes up late never touches a destroyed ActivityProgress.
struct ActivityProgress::Session {
    std::wstring title;
    std::wstring message;
    int templateId = 0;
    HINSTANCE templateModule = nullptr;
    HCURSOR cursor = nullptr;
    HWND ownerWindow = nullptr;
    UINT intervalMs = kIntervalMs;
    UINT rangeMax = kRangeMax;
    HANDLE startGate = nullptr;
    HANDLE finishedSignal = nullptr;

    HANDLE readyEvent = nullptr; // auto-reset; the dialog signals it when it is up
    UINT tickCount = 0;          // worker only
    UINT lastPosition = 0;       // worker only
    bool initialized = false;    // worker only
    DialogDpiLayout layout;      // worker only: the window at its owner's DPI
    std::atomic<HWND> dialogWindow{nullptr};
    std::atomic<bool> stopRequested{false};

    Session() { readyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr); }
    ~Session() {
        if (readyEvent)
            CloseHandle(readyEvent);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

ActivityProgress::ActivityProgress(HWND ownerWindow)
    : ownerWindow_(ownerWindow), cursor_(static_cast<HCURSOR>(LoadImageW(nullptr, IDC_WAIT, IMAGE_CURSOR, 0,
                                                                         0, LR_SHARED | LR_DEFAULTSIZE))),
      templateModule_(GetModuleHandleW(nullptr)) {}

ActivityProgress::~ActivityProgress() {
    Stop();
    // The cursor is the system's shared one: nothing to release.
}

HWND ActivityProgress::GetDialogWindow() const {
    return session_ ? session_->dialogWindow.load() : nullptr;
}

void ActivityProgress::Start(const std::wstring& title, const std::wstring& message) {
    Stop();
    auto session = std::make_shared<Session>();
    if (!session->readyEvent)
        return;
    session->title = title;
    session->message = message;
    // Asked here, on the user-interface thread that owns the text library.
    const bool rightToLeft = TextResourceLoader::IsRightToLeftLanguage();
    if (message.empty())
        session->templateId = rightToLeft ? IDD_PROGRESS_RTL : IDD_PROGRESS;
    else
        session->templateId = rightToLeft ? IDD_PROGRESS_WITH_TEXT_RTL : IDD_PROGRESS_WITH_TEXT;
    session->templateModule = templateModule_;
    session->cursor = cursor_;
    session->ownerWindow = ownerWindow_;
    session->startGate = startGate_;
    session->finishedSignal = finishedSignal_;

    auto* workerReference = new std::shared_ptr<Session>(session);
    HANDLE thread = CreateThread(nullptr, 0, &ActivityProgress::WorkerProcedure, workerReference, 0, nullptr);
    if (!thread) {
        delete workerReference;
        return;
    }
    thread_ = thread;
    session_ = std::move(session);
}

void ActivityProgress::Stop() {
    if (!thread_ || !session_)
        return;
    Session& session = *session_;
    // Raised before the window is read: a dialog that opens after this sees it and ends itself.
    session.stopRequested.store(true);
    WaitForSingleObject(session.readyEvent, kReadyWaitMs);
    const HWND dialog = session.dialogWindow.load();
    if (dialog)
        SendMessageW(dialog, WM_CLOSE, 0, 0);
    if (ownerWindow_)
        SetForegroundWindow(ownerWindow_);
    if (dialog) {
        // The dialog has ended; the worker only returns. The bound is a safety net only.
        WaitForSingleObject(thread_, kThreadEndLimitMs);
    }
    // A worker whose dialog is not up yet is left to end by itself (see the header).
    CloseHandle(thread_);
    thread_ = nullptr;
    session_.reset();
}

DWORD WINAPI ActivityProgress::WorkerProcedure(void* parameter) {
    std::unique_ptr<std::shared_ptr<Session>> reference(static_cast<std::shared_ptr<Session>*>(parameter));
    Session& session = **reference;
    if (session.startGate)
        WaitForSingleObject(session.startGate, kStartGateLimitMs);
    DialogBoxParamW(session.templateModule, MAKEINTRESOURCEW(session.templateId), nullptr,
                    &ActivityProgress::DialogProcedure, reinterpret_cast<LPARAM>(&session));
    if (session.finishedSignal)
        SetEvent(session.finishedSignal);
    return 0;
}

// The one dialog procedure of the program outside ModalDialog: the progress window runs on a
// thread of its own, where the failure box of ModalDialog (which reads the user-interface
// thread's text library) must not run, and it takes no input to keep or lose. Its handlers only
// move the bar; nothing in them allocates.
INT_PTR CALLBACK ActivityProgress::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!session)
        return FALSE;
    try {
        switch (message) {
        case WM_INITDIALOG: {
            // It has no owner of its own (it runs on a thread of its own), but it is the owner
            // window's progress and opens at that window's DPI.
            session->layout.Attach(dialog, session->templateModule, static_cast<UINT>(session->templateId),
                                   session->ownerWindow);
            RECT own{}, over{};
            GetWindowRect(dialog, &own);
            const int w = own.right - own.left, h = own.bottom - own.top;
            if (!session->ownerWindow || !GetWindowRect(session->ownerWindow, &over))
                GetWindowRect(GetDesktopWindow(), &over);
            const int ow = over.right - over.left, oh = over.bottom - over.top;
            const int x = w < ow ? over.left + (ow - w) / 2 : over.left;
            const int y = h < oh ? over.top + (oh - h) / 2 : over.top;
            MoveWindow(dialog, x, y, w, h, FALSE);
            HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
            SendMessageW(bar, PBM_SETRANGE32, 0, session->rangeMax);
            SendMessageW(bar, PBM_SETPOS, 0, 0);
            if (session->intervalMs != 0)
                SetTimer(dialog, kTimerId, session->intervalMs, nullptr);
            SetWindowTextW(dialog, session->title.c_str());
            if (!session->message.empty())
                SetDlgItemTextW(dialog, IDC_PROGRESS_TEXT, session->message.c_str());
            // Published before the stop request is read; Stop does the reverse.
            session->dialogWindow.store(dialog);
            SetEvent(session->readyEvent);
            session->initialized = true;
            if (session->stopRequested.load()) {
                // Stop has come and gone without us: end before the dialog is ever shown.
                if (session->intervalMs != 0)
                    KillTimer(dialog, kTimerId);
                EndDialog(dialog, 0);
            }
            return FALSE; // no focus for the dialog's controls: it only shows
        }
        case WM_TIMER: {
            if (wParam != kTimerId)
                return FALSE;
            HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
            const UINT step = session->intervalMs != 0 ? ++session->tickCount : 1;
            session->lastPosition = static_cast<UINT>(SendMessageW(bar, PBM_DELTAPOS, step, 0));
            if (session->lastPosition >= session->rangeMax) {
                SendMessageW(bar, PBM_SETPOS, session->rangeMax - 1, 0);
                Sleep(kFullPauseMs);
                SendMessageW(bar, PBM_SETPOS, 0, 0);
                session->tickCount = 0;
            }
            return TRUE;
        }
        case WM_SETCURSOR:
            SetCursor(session->cursor);
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_WINDOWPOSCHANGING:
            if (session->initialized)
                reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE; // cannot be dragged
            return FALSE;
        case WM_DPICHANGED:
            session->layout.OnDpiChanged(wParam, lParam);
            return TRUE;
        case WM_CLOSE:
            if (session->intervalMs != 0)
                KillTimer(dialog, kTimerId);
            session->dialogWindow.store(nullptr);
            EndDialog(dialog, 0);
            return TRUE;
        case WM_NCDESTROY:
            session->dialogWindow.store(nullptr);
            return FALSE;
        default:
            return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}
