#pragma once
// Starts the real PhoneBook.exe (from the test's own folder, the install tree) and finds its
// windows, for end-to-end tests under Wine.
#include <windows.h>

#include <string>

namespace testing_support {

// Folder of the running test executable, with a trailing backslash.
std::wstring TestFolder();

// CreateProcessW, tried again a few times when Wine lost the new process while it started: the
// call then fails with ERROR_INTERNAL_ERROR although the program is sound, now and then on a
// loaded machine. Any other failure is answered at once. commandLine is copied for each try,
// since CreateProcessW may write into it.
bool CreateProcessPatiently(const wchar_t* exe, const std::wstring& commandLine, BOOL inheritHandles,
                            DWORD flags, void* environment, const wchar_t* folder, STARTUPINFOW& startup,
                            PROCESS_INFORMATION& info);

class ProgramProcess {
public:
    ProgramProcess() = default;
    ~ProgramProcess(); // kills a process that is still running
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Starts <test folder>PhoneBook.exe (or `program`, an installed copy) with the given
    // arguments, in the program's own folder; extraEnvironment holds NAME=VALUE pairs set for
    // the child only (empty: inherit everything).
    bool Start(const std::wstring& arguments, const std::wstring& extraEnvironment = L"",
               const std::wstring& program = L"");

    // The first visible top-level dialog of the process, waited for up to the timeout.
    HWND WaitForMainWindow(DWORD timeoutMs = 30000) const;

    // Waits for the process to end; answers whether it did within the timeout.
    bool WaitForExit(DWORD timeoutMs, DWORD& exitCode);

    DWORD ProcessId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_ = {};
};

// The first visible top-level dialog of a process another started (the shell's Open), waited for
// up to the timeout.
HWND WaitForMainWindowOf(DWORD processId, DWORD timeoutMs = 30000);

std::wstring WindowText(HWND window);

// What pbtool.exe (beside the test, as in the install tree) prints to its output and error
// streams when run with these arguments, as a process of its own.
std::string PbtoolOutput(const std::wstring& arguments);

} // namespace testing_support
