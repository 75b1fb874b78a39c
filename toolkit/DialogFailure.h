#pragma once
// What a dialog procedure does with an exception that a handler let escape: it must not reach
// the window manager, and the dialog must not go on as if nothing had happened either, since
// its state and the person's input are now in doubt. The person is told (texts 60040, 60041:
// the action was not completed, nothing is saved) and the dialog ends as cancelled, so that
// its caller stores nothing.
//
// Use, in every dialog procedure:
//   } catch (...) {
//       EndDialogAfterFailure(window);
//   }
#include <windows.h>

// Shows the failure message over `dialog` (once per dialog, and never while another such
// message is up: an exception raised while the box runs its own loop only ends its dialog) and
// ends the dialog with IDCANCEL. Throws nothing.
void EndDialogAfterFailure(HWND dialog) noexcept;

// For a window that stays open after one of its handlers failed (the main window): tells the
// person that the action stopped and the window stays (texts 60040, 60038), and leaves the
// window as it is. Each kind of message (each command, for WM_COMMAND) is told once per window,
// so that a handler that fails at every paint does not bring the box back after each; never
// while another failure box is up. Throws nothing.
void TellFailureInWindow(HWND window, UINT message, WPARAM wParam) noexcept;
