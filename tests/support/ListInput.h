#pragma once
// Clicks and keys on the rows of a list view, delivered as the mouse and the keyboard deliver
// them: the button messages at a point the list's own hit test places on the row, and the key
// messages with Shift or Ctrl held in the thread's key state, where the list looks for them.
// The list makes its range selections (shift+click, shift+End) from these, with its own anchor.
#include <windows.h>

namespace testing_support {

enum class Held { Nothing, Shift, Control };

// Scrolls the row into view and clicks it; false when no point of the row hits it.
bool ClickRow(HWND list, int row, Held held = Held::Nothing);
// A key pressed and released on the list.
void PressKey(HWND list, UINT key, Held held = Held::Nothing);

} // namespace testing_support
