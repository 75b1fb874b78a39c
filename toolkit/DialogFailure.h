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
