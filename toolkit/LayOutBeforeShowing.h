#pragma once
// Has a control of a window that is not shown yet work out its layout (item sizes, scroll
// bars) now, by painting it once into a memory device context.
//
// Wine's list view leaves its item sizes and scroll bars until its first paint. Worked out while
// the window shows, the scroll bars appear one after the other, each drawn, with the header moved
// between them: about half of the main window's first paint under Wine. Done while the window is
// still hidden, the same work draws nothing, and the first paint only paints. Windows lays the
// list out as rows come; there the extra paint into memory is all it costs.

#include <windows.h>

void LayOutBeforeShowing(HWND control);
