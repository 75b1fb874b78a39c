#pragma once
// The editors' word when the store did not take a change: a warning message box (after the
// warning beep) with caption 3864, the store's reason for the result code (StoreResultTextId),
// then what became of the person's change. Right-to-left reading for a right-to-left dialog.
// Failures that the store reports itself (StoreReportsResult) are the caller's to leave out.
#include <windows.h>

// One change (an entry stored, a group created or renamed) was not stored.
void ShowChangeNotSaved(HWND owner, int resultCode, bool rightToLeft);

// `failed` of the `attempted` changes to a group's members were not stored, the first of them
// with `resultCode`.
void ShowMembersNotSaved(HWND owner, int resultCode, int failed, int attempted, bool rightToLeft);
