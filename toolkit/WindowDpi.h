#pragma once
// The DPI a window is laid out for, and pixel sizes scaled to it. Sizes in the code are given
// for 96 DPI (100%) and scaled with Scale; a window laid out again by DialogDpiLayout (moved to
// a monitor of another scale, or opened at its owner's scale) carries its DPI and its dialog
// base units as window properties, so that every piece of the program that sizes something in
// it (image buttons, columns, fonts) asks here instead of the system, which under some systems
// knows only one DPI.
#include <windows.h>

namespace WindowDpi {

constexpr UINT kDefaultDpi = 96;
// WM_DPICHANGED_AFTERPARENT, which a control gets once its dialog was laid out at a new DPI (the
// program's headers are for systems that predate it): a control that sizes something itself
// sizes it again then.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// The DPI `window` is laid out for: the one DialogDpiLayout recorded on it (or on the dialog it
// is a control of), else the window's own DPI as the system gives it (GetDpiForWindow, resolved
// at run time), else the screen's vertical pixels per inch. Never 0.
UINT Of(HWND window);

// The DPI the system made `window` for (its own, ignoring what DialogDpiLayout recorded): what a
// control measured by itself when it was made (a list's row height) was measured at.
UINT MadeFor(HWND window);

// `pixelsAt96` at `dpi`, rounded as MulDiv rounds.
int Scale(int pixelsAt96, UINT dpi);
inline int Scale(int pixelsAt96, HWND window) { return Scale(pixelsAt96, Of(window)); }

// Records that `dialog` is laid out for `dpi` with these dialog base units (the average width
// and the height of its font's characters, in pixels).
void Record(HWND dialog, UINT dpi, SIZE baseUnits);

// Takes the record away again (before the window goes).
void Forget(HWND dialog);

// MapDialogRect with the base units recorded on `dialog`, or the system's MapDialogRect for a
// dialog that was never laid out again.
void MapDialogUnits(HWND dialog, RECT& rect);

// The height of a font of `points` made for `dpi`: minus points x DPI / 72, rounded, as the
// dialog manager makes a template's font.
int FontHeight(int points, UINT dpi);

} // namespace WindowDpi
