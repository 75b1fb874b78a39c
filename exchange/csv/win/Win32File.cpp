/*
 * Wraps a Win32 file handle as a byte source and a byte sink. The factories return null when
 * CreateFileW fails, and Close flushes the file before it releases the handle.
 */
#include "exchange/csv/win/Win32File.h"

#include <algorithm>

namespace csv {

std::unique_ptr<Win32File> Win32File::OpenForReading(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : std::unique_ptr<Win32File>(new Win32File(h));
}

std::unique_ptr<Win32File> Win32File::CreateForWriting(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : std::unique_ptr<Win32File>(new Win32File(h));
}

Win32File::~Win32File() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
}

ReadResult Win32File::Read(void* buffer, size_t size, size_t* got) {
    *got = 0;
    if (handle_ == INVALID_HANDLE_VALUE)
        return ReadResult::Error;
    DWORD n = 0;
    // Capped at 2^30 bytes, because a larger size_t would be cut short by the DWORD cast. A
    // shorter read is still Ok, and the caller reads again.
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!ReadFile(handle_, buffer, ask, &n, nullptr))
        return ReadResult::Error;
    *got = n;
    // When ReadFile succeeds with zero bytes, that is how the end of the file shows.
    return n > 0 ? ReadResult::Ok : ReadResult::End;
}

bool Win32File::Write(const void* data, size_t size) {
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    const char* p = static_cast<const char*>(data);
    // WriteFile may write fewer bytes than asked. The loop goes on after what was written until
    // all of size is done, so 3 GiB takes at least three calls.
    while (size > 0) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        // A short write without an error is what a full disk can look like.
        if (!WriteFile(handle_, p, ask, &n, nullptr) || n == 0)
            return false;
        p += n;
        size -= n;
    }
    return true;
}

bool Win32File::Close() {
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    // The system's cache may still fail to reach a network share; flushing shows it now.
    const bool flushed = FlushFileBuffers(handle_) != 0;
    const bool closed = CloseHandle(handle_) != 0;
    // Cleared so that a later Close fails and the destructor skips CloseHandle.
    handle_ = INVALID_HANDLE_VALUE;
    return flushed && closed;
}

} // namespace csv
