#pragma once
// The folder of the running test program, with a trailing backslash: the test text libraries
// and the program's own text libraries are laid out below it.

#include <windows.h>

#include <string>

inline std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder;
}

inline std::wstring TestTextLibrary(const wchar_t* name) {
    return TestProgramFolder() + L"platform-test-texts\\" + name;
}
