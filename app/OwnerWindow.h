#pragma once
// The hidden top-level window that owns the main window. Closing or destroying it ends the
// message loop; the main window asks for that by posting it a close request.
#include <windows.h>

#include <string>

class OwnerWindow {
public:
    static bool Register(HINSTANCE instance, const std::wstring& className);
    static HWND Create(HINSTANCE instance, const std::wstring& className);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
