/*
 * Starts PhoneBook.exe or pbtool.exe as child processes from the test executable's folder and
 * watches them. A ProgramProcess holds the child's handles from Start until its destructor, which
 * ends a child that is still running. The window search enumerates every top-level window for a
 * visible standard dialog of the process. pbtool's output comes back through a pipe the child
 * inherits. Each start goes through CreateProcessPatiently, which retries only on
 * ERROR_INTERNAL_ERROR.
 */
#include "tests/support/ProgramProcess.h"

#include <vector>

#include "tests/support/Wait.h"

namespace testing_support {

std::wstring TestFolder() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    std::wstring path(buffer);
    // The +1 keeps the last backslash, so C:\t\x.exe gives C:\t\. With no backslash, rfind gives
    // npos, and npos+1 wraps to 0, giving an empty string.
    return path.substr(0, path.rfind(L'\\') + 1);
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One extra character leaves room for the terminator that GetWindowTextW writes. The string is
    // then cut to the count actually copied, which may be fewer than asked.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

bool CreateProcessPatiently(const wchar_t* exe, const std::wstring& commandLine, BOOL inheritHandles,
                            DWORD flags, void* environment, const wchar_t* folder, STARTUPINFOW& startup,
                            PROCESS_INFORMATION& info) {
    constexpr int kTries = 4;
    constexpr DWORD kPauseMs = 250;
    for (int attempt = 1;; ++attempt) {
        std::wstring line = commandLine;
        if (CreateProcessW(exe, line.data(), nullptr, nullptr, inheritHandles, flags, environment, folder,
                           &startup, &info))
            return true;
        const DWORD error = GetLastError();
        // With four tries and 250 ms pauses, a start that keeps failing with the internal error
        // waits 750 ms in all before giving up.
        if (error != ERROR_INTERNAL_ERROR || attempt == kTries) {
            // Puts the creation error back so the caller's GetLastError reports CreateProcessW's
            // failure.
            SetLastError(error);
            return false;
        }
        Sleep(kPauseMs);
    }
}

ProgramProcess::~ProgramProcess() {
    if (info_.hProcess) {
        // A zero timeout only checks the state: WAIT_TIMEOUT means the child is still running, so
        // it is ended with exit code 99 before its handles close.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(info_.hProcess, 99);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

bool ProgramProcess::Start(const std::wstring& arguments, const std::wstring& extraEnvironment,
                           const std::wstring& program) {
    const std::wstring exe = program.empty() ? TestFolder() + L"PhoneBook.exe" : program;
    const std::wstring folder = exe.substr(0, exe.rfind(L'\\') + 1);
    // The executable is quoted so that a folder with spaces is not split into separate arguments.
    const std::wstring commandLine = L"\"" + exe + L"\" " + arguments;

    // Child environment: ours plus the extra NAME=VALUE pairs (separated by '\n').
    std::vector<wchar_t> environment;
    // An empty vector becomes a null environment pointer below, so the child inherits the test's
    // environment unchanged.
    if (!extraEnvironment.empty()) {
        wchar_t* block = GetEnvironmentStringsW();
        // The block is a run of null-terminated strings ended by an empty one. Each string is
        // copied together with its terminator.
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
            environment.insert(environment.end(), p, p + wcslen(p) + 1);
        FreeEnvironmentStringsW(block);
        // Example: L"A=1\nB=2" appends A=1\0 then B=2\0. A trailing newline adds no entry, because
        // the loop stops once start reaches the end.
        size_t start = 0;
        while (start < extraEnvironment.size()) {
            size_t end = extraEnvironment.find(L'\n', start);
            if (end == std::wstring::npos)
                end = extraEnvironment.size();
            const std::wstring pair = extraEnvironment.substr(start, end - start);
            environment.insert(environment.end(), pair.begin(), pair.end());
            environment.push_back(L'\0');
            start = end + 1;
        }
        // The second terminator ends the whole block.
        environment.push_back(L'\0');
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // CREATE_UNICODE_ENVIRONMENT is needed because the block is built from wide characters.
    return CreateProcessPatiently(exe.c_str(), commandLine, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                  environment.empty() ? nullptr : environment.data(), folder.c_str(), startup,
                                  info_);
}

HWND ProgramProcess::WaitForMainWindow(DWORD timeoutMs) const {
    return WaitForMainWindowOf(info_.dwProcessId, timeoutMs);
}

HWND WaitForMainWindowOf(DWORD processId, DWORD timeoutMs) {
    struct Search {
        DWORD pid;
        HWND found;
    } search = {processId, nullptr};
    WaitFor(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    wchar_t cls[32] = {};
                    GetClassNameW(window, cls, 32);
                    // #32770 is the system dialog class. The first visible one belonging to the
                    // process stops the enumeration.
                    if (pid == s->pid && IsWindowVisible(window) && wcscmp(cls, L"#32770") == 0) {
                        s->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            // The result stays in search.found, which is null when no window matched, and that
            // value is what is returned.
            return search.found != nullptr;
        },
        std::chrono::milliseconds(timeoutMs));
    return search.found;
}

bool ProgramProcess::WaitForExit(DWORD timeoutMs, DWORD& exitCode) {
    // Returns false both when no process was started and when the process is still running after
    // the timeout.
    if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(info_.hProcess, &exitCode) != FALSE;
}

std::string PbtoolOutput(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return "<no pipe>";
    // Only the write end goes to the child; the read end stays with the test.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const std::wstring exe = TestFolder() + L"pbtool.exe";
    const std::wstring command = L"\"" + exe + L"\" " + arguments;
    PROCESS_INFORMATION info{};
    const bool started =
        CreateProcessPatiently(exe.c_str(), command, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, startup, info);
    // Closing the parent's copy of the write end leaves pbtool's copy as the only one. ReadFile
    // then ends when pbtool exits instead of waiting forever.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Reading stops on a failed read, such as a broken pipe once the child's end closes, or on
        // a read that returns zero bytes.
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            output.append(buffer, got);
        // Once the output has ended, this waits up to 30 seconds for the process itself before
        // closing its handles.
        WaitForSingleObject(info.hProcess, 30000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    } else {
        output = "<pbtool did not start>";
    }
    CloseHandle(readEnd);
    return output;
}

} // namespace testing_support
