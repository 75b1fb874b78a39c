/*
 * Runs the Unix script that starts and stops slapd from a Windows test under Wine, reaching
 * /bin/sh through start.exe. Start makes a private folder under /tmp once per object, clears the
 * result files of any earlier start, and runs the script with its output and exit code sent to
 * files there. It then polls those files for the outcome. Stop runs the script's stop command and
 * waits for the pid file to go, and the destructor stops the server and deletes the folder; every
 * failure is kept as text in error_.
 */
#include "tests/support/TestLdapServer.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/support/ProgramProcess.h"
#include "tests/support/Wait.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// slapd's start: the database filled from LDIF and, with tls, an RSA key made.
constexpr auto kStartTime = 60s;
// Also bounds the destructor's wait for the folder to be removed.
constexpr auto kStopTime = 20s;
const char kUnixFolderPrefix[] = "/tmp/pb-test-ldap-";

using DosNameOf = WCHAR*(CDECL*)(LPCSTR);

// Looks the name up among kernel32's exports. Outside Wine this yields null, which Start takes to
// mean it is not running under Wine.
template <class Function> Function WineFunction(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Drops trailing newlines, returns and blanks, so the status file's "0\n" compares equal to "0".
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// 'text' for the Unix shell.
std::string ShellQuoted(const std::string& text) {
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string TestLdapServer::ScriptPath() {
#ifdef PB_TEST_LDAP_SERVER
    // Set at build time. Without it the path is empty, and Start reports that.
    return PB_TEST_LDAP_SERVER;
#else
    return "";
#endif
}

TestLdapServer::~TestLdapServer() {
    Stop();
    // Only a folder that Start made is removed. The wait polls its Windows name until it is gone
    // or kStopTime passes.
    if (!unixFolder_.empty()) {
        RunUnixShell("rm -rf " + ShellQuoted(unixFolder_));
        WaitFor([&] { return !Exists(folder_); }, kStopTime);
    }
}

std::string TestLdapServer::ReadFolderFile(const wchar_t* name) const {
    // A missing or unreadable file reads as empty, and both the waits and the status checks in
    // Start rely on this.
    std::ifstream in((folder_ + name).c_str(), std::ios::binary);
    return Trimmed(std::string(std::istreambuf_iterator<char>(in), {}));
}

bool TestLdapServer::RunUnixShell(const std::string& command) {
    // start.exe takes the Windows command line apart: the whole shell command is one argument,
    // in double quotes, so it holds none itself (ShellQuoted uses single quotes).
    if (command.find('"') != std::string::npos) {
        error_ = "a shell command for start.exe holds a double quote: " + command;
        return false;
    }
    std::wstring line = L"start.exe /wait /unix /bin/sh -c \"";
    // The first call measures the UTF-16 length and the second converts into a string of that
    // size.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), wide.data(), size);
    line += wide + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessPatiently(nullptr, line, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, startup, info)) {
        error_ = "start.exe could not be started (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Start still learns whether the script ended, and how, from its status file.
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

std::string TestLdapServer::Start(const TestLdapServerOptions& options) {
    error_.clear();
    if (running_) {
        error_ = "the server is already running";
        return "";
    }
    // Wine's own export, which maps a Unix path to the name Windows programs use for it.
    const auto dosNameOf = WineFunction<DosNameOf>("wine_get_dos_file_name");
    if (dosNameOf == nullptr) {
        error_ = "the test directory server runs only under Wine (tools/test-ldap-server is a Unix script)";
        return "";
    }
    const std::string script = ScriptPath();
    if (script.empty()) {
        error_ = "PB_TEST_LDAP_SERVER was not set when the test was built";
        return "";
    }
    if (folder_.empty()) {
        // A folder of our own: Wine's process ids repeat across the developers' prefixes.
        for (unsigned attempt = 0; attempt < 1000 && folder_.empty(); ++attempt) {
            // The name looks like /tmp/pb-test-ldap-4321-123456-0. CreateDirectoryW fails when the
            // name exists, so the next attempt number is tried, up to 1000.
            const std::string unixFolder = kUnixFolderPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                                           std::to_string(GetTickCount64() % 1000000) + "-" +
                                           std::to_string(attempt);
            WCHAR* dos = dosNameOf(unixFolder.c_str());
            if (dos == nullptr)
                continue;
            const std::wstring folder = dos;
            // The name Wine returned is freed from the process heap once it has been copied.
            HeapFree(GetProcessHeap(), 0, dos);
            if (CreateDirectoryW(folder.c_str(), nullptr)) {
                folder_ = folder + L"\\";
                unixFolder_ = unixFolder;
            }
        }
        if (folder_.empty()) {
            error_ = "no folder for the server could be made under /tmp";
            return "";
        }
    }
    // Otherwise stale results of an earlier start in the same folder would end the wait at once.
    DeleteFileW((folder_ + L"url").c_str());
    DeleteFileW((folder_ + L"start.status").c_str());

    // With people 200 and tls this gives " start '/tmp/...' --people 200 --tls", while zeros leave
    // the script's defaults.
    std::string arguments = " start " + ShellQuoted(unixFolder_);
    if (options.people > 0)
        arguments += " --people " + std::to_string(options.people);
    if (options.sizeLimit > 0)
        arguments += " --size-limit " + std::to_string(options.sizeLimit);
    if (!options.anonymous)
        arguments += " --no-anonymous";
    if (options.tls)
        arguments += " --tls";
    const std::string folder = ShellQuoted(unixFolder_);
    // The status is written last, so that the test knows the script has ended and how.
    if (!RunUnixShell(ShellQuoted(script) + arguments + " >" + folder + "/start.log 2>&1; echo $? >" +
                      folder + "/start.status"))
        return "";
    if (!WaitFor([&] { return !ReadFolderFile(L"start.status").empty(); }, kStartTime)) {
        error_ = "tools/test-ldap-server did not end within " + std::to_string(kStartTime.count()) +
                 " s; its output: " + ReadFolderFile(L"start.log");
        return "";
    }
    const std::string status = ReadFolderFile(L"start.status");
    url_ = ReadFolderFile(L"url");
    // Success needs exit status 0 and a written url. Otherwise the message carries the script's
    // log and slapd's.
    if (status != "0" || url_.empty()) {
        error_ = "tools/test-ldap-server start failed (" + status + "): " + ReadFolderFile(L"start.log") +
                 " slapd.log: " + ReadFolderFile(L"slapd.log");
        url_.clear();
        return "";
    }
    secureUrl_ = options.tls ? ReadFolderFile(L"ldaps-url") : "";
    running_ = true;
    return url_;
}

bool TestLdapServer::Stop() {
    if (!running_)
        return true;
    // Cleared before the script runs, so the destructor's call does not try a failed stop again.
    running_ = false;
    if (!RunUnixShell(ShellQuoted(ScriptPath()) + " stop " + ShellQuoted(unixFolder_) + " >/dev/null 2>&1"))
        return false;
    // The script removes the pid file once slapd has gone.
    if (!WaitFor([&] { return !Exists(folder_ + L"slapd.pid"); }, kStopTime)) {
        error_ = "slapd did not stop within " + std::to_string(kStopTime.count()) + " s";
        return false;
    }
    return true;
}

} // namespace testing_support
