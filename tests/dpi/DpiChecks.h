#pragma once
// What the layout tests ask of every window at the display scale they run at.
#include <windows.h>

#include <vector>

namespace dpi_test {

// The display scale this run was registered for: PB_WINE_DPI, the variable that tools/wine-run
// chooses the Wine prefix by; 96 without it.
UINT RegisteredDpi();
// The display scale the process runs at, as the system gives it to a screen device.
UINT ProcessDpi();

// `window` laid out right: no shown control sticks out of it or overlaps another (but those that
// `backgrounds` names lie under the others by design), and none cuts its text. Painted first when
// it is shown and this thread's: a control may take the font it draws with only as it is painted.
void ExpectLaidOutRight(HWND window, const char* what, const std::vector<int>& backgrounds = {});

} // namespace dpi_test
