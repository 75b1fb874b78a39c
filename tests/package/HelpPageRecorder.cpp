// Stands in for the browser in the install test: registered as the program that opens web pages,
// it writes the page it was asked to open into a file, so that the test sees what the shell was
// handed when the installed program asked for help.
// Usage: help_page_recorder.exe RECORD-FILE PAGE
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 3)
        return 2;
    const std::wstring record = args[1];
    const std::wstring page = args[2];
    LocalFree(args);

    // Written beside the record and then moved into place, so that a reader never sees half a path.
    const std::wstring partial = record + L".partial";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(page.size() * sizeof(wchar_t));
    const bool ok = WriteFile(file, page.data(), bytes, &written, nullptr) && written == bytes;
    CloseHandle(file);
    if (!ok || !MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
