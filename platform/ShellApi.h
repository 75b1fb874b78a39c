#pragma once
// The shell functions the program uses, resolved from shell32.dll on first use instead of
// imported: a dropped file and opening a help page need them, the first paint of the main window
// does not, and importing shell32 loads it and the libraries it imports (under Wine about 1 MB,
// with the IP helper's share) at every start. Once loaded, the library stays for the life of the
// process.
#include <windows.h>

#include <shellapi.h>

struct ShellApi {
    UINT(WINAPI* DragQueryFileW)(HDROP, UINT, LPWSTR, UINT) = nullptr;
    void(WINAPI* DragFinish)(HDROP) = nullptr;
    HINSTANCE(WINAPI* ShellExecuteW)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) = nullptr;

    // The table, loaded on the first call; members are null when the shell cannot be loaded.
    static const ShellApi& Get();
};
