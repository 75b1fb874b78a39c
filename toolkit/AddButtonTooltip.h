#pragma once
// Gives an image button its tooltip: a topmost tooltip window owned by the button, watching the
// button's mouse messages itself. The text is cut to 259 characters. Answers the tooltip window
// (destroyed with the button, its owner), or null when it could not be made.

#include <windows.h>

#include <string>

HWND AddButtonTooltip(HWND button, const std::wstring& text);
