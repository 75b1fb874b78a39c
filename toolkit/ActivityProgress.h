#pragma once
// Shows that a long operation runs while the user-interface thread is busy with it and pumps no
// messages: a worker thread runs a small modal dialog whose progress bar a timer animates (the
// bar shows activity, not real progress). The dialog is centred over the owner, cannot be
// dragged and shows the wait cursor.
//
//   ActivityProgress progress(mainWindow);
//   progress.Start(title, L"");   // empty message: the dialog without a text line
//   ... the work, on this thread ...
//   progress.Stop();
//
// Stop never waits for ever. Each Start opens a session (texts, ready event, dialog handle,
// stop request) that the worker shares with this object. Stop raises the session's stop
// request, then waits up to 500 ms for the dialog to come up:
//  - when it is up, Stop closes it with a synchronous message and waits for the worker, which
//    has nothing left to do but return;
//  - when it is not up (a slow start), Stop does not wait for it: the worker's dialog checks the
//    stop request as it opens and ends itself before it is ever shown, and the worker keeps the
//    session alive until then, so this object may even be destroyed meanwhile.
// The dialog publishes its window before it reads the stop request and Stop raises the request
// before it reads the window (both sequentially consistent), so at least one of the two sides
// sees the other: a dialog is never left behind.

#include <windows.h>

#include <memory>
#include <string>

class ActivityProgress {
public:
    static constexpr UINT_PTR kTimerId = 7;
    static constexpr DWORD kReadyWaitMs = 500;

    // `ownerWindow` (may be null) is the window the dialog is centred over and that gets the
    // foreground back after Stop. The templates are read from the program's executable.
    explicit ActivityProgress(HWND ownerWindow);
    virtual ~ActivityProgress(); // stops
    ActivityProgress(const ActivityProgress&) = delete;
    ActivityProgress& operator=(const ActivityProgress&) = delete;

    // Stops a running dialog, then starts the worker with `title` as the caption and `message`
    // above the bar (empty: no text line).
    void Start(const std::wstring& title, const std::wstring& message);
    // Closes the dialog and ends the worker (see above). Does nothing when not started.
    void Stop();

    bool IsRunning() const { return thread_ != nullptr; }
    // The dialog while it is up, else null.
    HWND GetDialogWindow() const;

protected:
    // The module that holds the templates; the program's executable unless a test says otherwise.
    void SetTemplateModule(HINSTANCE module) { templateModule_ = module; }
    // For tests of a slow start: the worker waits until `gate` is signalled (or 30 s passed)
    // before it opens the dialog, and signals `finished` (when not null) as it ends. Both
    // handles stay the caller's and must outlive the worker.
    void SetWorkerHooks(HANDLE gate, HANDLE finished) {
        startGate_ = gate;
        finishedSignal_ = finished;
    }

private:
    struct Session;
    static DWORD WINAPI WorkerProcedure(void* parameter);
    static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND ownerWindow_;
    HCURSOR cursor_;
    HINSTANCE templateModule_;
    HANDLE startGate_ = nullptr;
    HANDLE finishedSignal_ = nullptr;
    HANDLE thread_ = nullptr;
    std::shared_ptr<Session> session_;
};
