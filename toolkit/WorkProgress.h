#pragma once
// A progress window that a person can cancel, for long work that must run on the user-interface
// thread itself (an import that adds thousands of entries one by one through the model, which
// belongs to that thread). The caller cuts the work into steps; the window runs them from its own
// timer inside its modal loop, a batch of about 50 ms at a time. Timer messages come only when
// nothing else waits in the queue, so between two batches the loop paints, moves the bar and
// hears Cancel; a person waits at most one batch for an answer.
//
// ActivityProgress is the other progress window: it runs on a thread of its own for work that
// pumps no messages, shows activity only and cannot be cancelled.
//
//   WorkProgress progress(title, text, [&](int& done, int& total) {
//       total = static_cast<int>(rows.size());
//       AddOne(rows[done++]);
//       return done < total;
//   });
//   switch (progress.Run(mainWindow, TextResourceLoader::IsRightToLeftLanguage())) { ... }
#include <windows.h>

#include <functional>
#include <string>

#include "toolkit/ModalDialog.h"

class WorkProgress : public ModalDialog {
public:
    // One piece of the work: does a little (the caller decides how much; the window calls it
    // again and again) and answers whether work is left. `done` and `total` say how far it is,
    // for the bar (total 0: not known, the bar then only shows that work goes on).
    using Step = std::function<bool(int& done, int& total)>;
    enum class Outcome { Finished, Cancelled, Failed };

    WorkProgress(std::wstring title, std::wstring text, Step step);

    // Runs the steps under a modal window over `owner` (mirrored when `rightToLeft`) until the
    // work is done (Finished), the person cancels (Cancelled: Cancel, Escape or the close box;
    // the step under way completes first, and no step runs after) or the window cannot be shown
    // or a step throws (Failed; ModalDialog's failure path tells the person). When the window
    // cannot be shown no step runs and nobody is told here: the caller knows its owner best.
    Outcome Run(HWND owner, bool rightToLeft);

protected:
    bool OnInit() override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // One timer tick: steps for about one batch, then the bar.
    void RunBatch();
    void RequestCancel();
    // No more ticks; ends the dialog with `result` unless the failure path ends it.
    void Stop();
    void End(INT_PTR result);
    void ShowProgress();

    std::wstring title_;
    std::wstring text_;
    Step step_;
    // What the step last said; kept here so that each call takes up where the last one left off.
    int done_ = 0;
    int total_ = 0;
    int shownRange_ = -1;
    bool marquee_ = false;
    // A batch is under way: a step that pumps messages must not start a second one inside it,
    // and a Cancel that arrives meanwhile waits for the step to complete.
    bool busy_ = false;
    bool cancelRequested_ = false;
    bool stopped_ = false;
};
