#pragma once
// What a test reads off a dialog's controls and does to them, the way a person would: texts,
// enabled and visible states, the focus, keys through the dialog manager, clicks and typing.
#include <windows.h>

#include <string>

namespace testing_support {

std::wstring TextOf(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Visible(HWND dialog, int id);
int Focused(); // the control id of the focused window
// A key as the dialog's own loop hands it over: the dialog manager first.
void Key(HWND dialog, UINT key);
// A click on a button: it takes the focus, then reports the click.
void Click(HWND dialog, int id);
// Selects the edit's text and types over it; "\b" empties it.
void Type(HWND dialog, int id, const std::wstring& text);

} // namespace testing_support
