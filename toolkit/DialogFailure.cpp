#include "toolkit/DialogFailure.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"

namespace {

// Dialogs of this thread already told about a failure that are still on the screen: a handler
// that keeps throwing (a paint, the dialog's last messages) must not show the box again.
thread_local std::vector<HWND> t_toldDialogs;
// The box runs a message loop that still feeds the dialog procedures of this thread; a failure
// in one of them while it is up ends that dialog without a second box on top.
thread_local bool t_boxShown = false;

// The failures of windows that stay open that have been told: the window, the message and, for
// a command, its id.
thread_local std::vector<std::tuple<HWND, UINT, WPARAM>> t_toldFailures;

bool TellOnce(HWND dialog) {
    std::erase_if(t_toldDialogs, [](HWND told) { return !IsWindow(told); });
    if (t_boxShown || std::find(t_toldDialogs.begin(), t_toldDialogs.end(), dialog) != t_toldDialogs.end())
        return false;
    t_toldDialogs.push_back(dialog);
    return true;
}

void ShowFailureBox(HWND dialog, unsigned messageId) {
    const std::wstring caption = TextResourceLoader::LoadStringW(TextId::DialogFailedCaption);
    const std::wstring message = TextResourceLoader::LoadStringW(messageId);
    const UINT reading = TextResourceLoader::IsRightToLeftLanguage() ? MB_RTLREADING | MB_RIGHT : 0;
    MessageBeep(MB_ICONERROR);
    t_boxShown = true;
    MessageBoxW(IsWindow(dialog) ? dialog : nullptr, message.c_str(), caption.c_str(),
                MB_OK | MB_ICONERROR | reading);
    t_boxShown = false;
}

} // namespace

void EndDialogAfterFailure(HWND dialog) noexcept {
    try {
        if (TellOnce(dialog))
            ShowFailureBox(dialog, TextId::DialogFailedMessage);
    } catch (...) {
        // Out of memory for the texts: the dialog still ends below.
        t_boxShown = false;
    }
    if (IsWindow(dialog))
        EndDialog(dialog, IDCANCEL);
}

void TellFailureInWindow(HWND window, UINT message, WPARAM wParam) noexcept {
    try {
        std::erase_if(t_toldFailures, [](const auto& told) { return !IsWindow(std::get<HWND>(told)); });
        const auto failure = std::make_tuple(window, message, message == WM_COMMAND ? LOWORD(wParam) : 0);
        if (t_boxShown || std::find(t_toldFailures.begin(), t_toldFailures.end(), failure) != t_toldFailures.end())
            return;
        t_toldFailures.push_back(failure);
        ShowFailureBox(window, TextId::WindowActionFailedMessage);
    } catch (...) {
        // Out of memory for the texts: the window goes on untold.
        t_boxShown = false;
    }
}
