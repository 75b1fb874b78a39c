#pragma once
// Tooltips of image buttons: topmost tooltip controls that watch the buttons' mouse messages
// themselves. Texts are cut to 259 characters. A tooltip window is destroyed with its owner, the
// buttons' dialog.

#include <windows.h>

#include <string>
#include <vector>

// Gives one button a tooltip control of its own. Answers the tooltip window, or null when it could
// not be made.
HWND AddButtonTooltip(HWND button, const std::wstring& text);

struct ButtonTip {
    HWND button;
    std::wstring text;
};

// One tooltip control, owned by `dialog`, for all of its buttons: each tooltip control is a window
// of its own, which costs a window's creation at start-up (about 2 ms apiece under Wine), while
// one control shows the tip of whichever button the mouse rests on. Null buttons are passed over.
// Answers the tooltip window, or null when it could not be made.
HWND AddButtonTooltips(HWND dialog, const std::vector<ButtonTip>& tips);
