#pragma once
// Reading and selecting the rows of a list view that belongs to another process (the real
// program started by a test). Item records and text buffers must live in the list's own process,
// so every call goes through memory allocated there.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The texts of one column of every row.
std::vector<std::wstring> RemoteListRows(HWND list, int column = 0);

// Selects exactly these rows, as a click would, so that the list tells its window; false when
// the list's process could not be reached.
bool SelectRemoteRows(HWND list, const std::vector<int>& rows);

} // namespace testing_support
