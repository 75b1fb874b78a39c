#pragma once
// Finding the window of another start of the program that holds a phonebook open for writing.
// A second writer would be refused the file (the engine lets one writer in), so a double-click on
// a phonebook that is already open for changes brings that window to the front instead of
// starting a second window that could only look at it.
//
// Each phonebook window marks itself (a window property); a start asks each marked window of
// another process, by WM_COPYDATA carrying the path, whether it holds that file open for writing.
#include <windows.h>

#include <string>

namespace RunningPhonebookWindow {

// WM_COPYDATA's dwData of the question "do you hold this phonebook open for writing?" (lpData:
// the path in UTF-16, without its terminating zero). The answer is the message's result: 1 or 0.
constexpr ULONG_PTR kHoldsPhonebookQuery = 0x51504201;

// Marks `window` as a phonebook window that answers the question; Unmark before it goes.
void Mark(HWND window);
void Unmark(HWND window);

// Whether `data` is the question about `heldPath` (the same file, however the path is spelled in
// letter case or with . and ..). False for any other WM_COPYDATA and for an empty heldPath.
bool AsksAbout(const COPYDATASTRUCT& data, const std::wstring& heldPath);

// A marked window of another process that answers yes for `path`, brought to the front; null
// when there is none (a window that does not answer within a moment counts as none).
HWND BringForwardHolder(const std::wstring& path);

} // namespace RunningPhonebookWindow
