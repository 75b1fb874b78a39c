/*
 * Creates, opens and closes the phonebook files on Windows, and hands each open handle to the
 * engine wrapped in a Win32File for positioned I/O. Callers keep the raw handle value from
 * OpenedFile and must pass it to CloseFileHandle, because the wrapper does not close it. Both ways
 * of making a new file keep a failure from leaving a half-written phonebook: one builds it beside
 * the target and moves it over, the other writes the header last.
 */
#include "PlatformFiles.h"

#include "PhonebookEngine.h"
#include "PhonebookFormat.h"
#include "Win32File.h"

#include <algorithm>
#include <random>

namespace pbengine {
namespace {
// Each UTF-16 code unit is copied into a wchar_t, which is also 16 bits on Windows, so the path
// reaches the API unchanged.
std::wstring Wide(const std::u16string& s) {
    return std::wstring(s.begin(), s.end());
}

// Must be called right after the failing Win32 call, before anything else can overwrite the
// thread's last error.
int FromLastError() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return PB_NOT_FOUND;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return PB_ACCESS_DENIED;
    default:
        return PB_IO_ERROR;
    }
}
} // namespace

int OpenFileHandle(const std::u16string& path, bool readOnly, OpenedFile& out) {
    // A writer shares reading only, so a second writer fails and falls back to read-only;
    // a reader shares writing, so that one writer can still come.
    const DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD share = readOnly ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    HANDLE h = CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FromLastError();
    // The Win32File only borrows h; out.handle is the value that CloseFileHandle later closes.
    out.io = std::make_unique<Win32File>(h);
    out.handle = reinterpret_cast<intptr_t>(h);
    return PB_OK;
}

int CreatePhonebookFile(const std::u16string& path, Format format, OpenedFile& out) {
    // The empty phonebook is written beside the target and moved over it, so that a failure
    // at any point leaves the target as it was.
    const std::wstring target = Wide(path);
    const std::wstring temp = target + L".new~";
    // CREATE_ALWAYS overwrites a temp file left behind by an earlier failed attempt, and a share
    // mode of 0 keeps others out of it while it is built.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FromLastError();
    int rc;
    {
        // The wrapper's scope ends before CloseHandle, so nothing uses the handle once it is
        // closed.
        Win32File file(h);
        rc = PhonebookFormat::Create(file, format, NewFileId());
    }
    CloseHandle(h);
    if (rc == PB_OK &&
        !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        rc = FromLastError();
    if (rc != PB_OK) {
        DeleteFileW(temp.c_str());
        return rc;
    }
    // If this reopen fails, the new phonebook stays on disk but out is left unfilled.
    return OpenFileHandle(path, false, out);
}

int WriteNewPhonebookFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const std::wstring target = Wide(path);
    // CREATE_NEW: an existing file, or one that appears meanwhile, is never touched.
    HANDLE h = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Saved at once because FromLastError reads GetLastError again.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? PB_DUPLICATE : FromLastError();
    }
    bool ok;
    {
        Win32File file(h);
        // Everything after the header is written and flushed first, then the header. If bytes are
        // no longer than kHeaderSize, the body write is skipped.
        const size_t header = std::min<size_t>(bytes.size(), PhonebookFormat::kHeaderSize);
        ok = (bytes.size() == header || file.Write(header, bytes.data() + header, bytes.size() - header)) &&
             file.Flush() && file.Write(0, bytes.data(), header) && file.Flush();
    }
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(target.c_str());
        return PB_IO_ERROR;
    }
    return PB_OK;
}

std::unique_ptr<FileIo> FileForHandle(int64_t handle) {
    return std::make_unique<Win32File>(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
}

void CloseFileHandle(int64_t handle) {
    // Both -1 (INVALID_HANDLE_VALUE) and 0 are skipped as values that hold no open file.
    if (handle != -1 && handle != 0)
        CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
}

uint64_t NewFileId() {
    std::random_device rd;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Two 32-bit draws fill the high and low halves, then the performance counter and the process
    // id are XORed in.
    return ((uint64_t(rd()) << 32) ^ rd()) ^ static_cast<uint64_t>(counter.QuadPart) ^ GetCurrentProcessId();
}

} // namespace pbengine
