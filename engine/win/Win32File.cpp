/*
 * Reads, writes, flushes and sizes a file through a borrowed Win32 handle. Each transfer names its
 * own offset through an OVERLAPPED, so no shared file pointer is used. Requests larger than a
 * DWORD can hold are split into chunks.
 */
#include "Win32File.h"

namespace pbengine {
namespace {
// Splits the 64-bit offset into the low and high DWORDs that the API expects.
OVERLAPPED At(uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}
// 1 GiB per call keeps each length well inside a DWORD.
constexpr size_t kChunk = 1u << 30;
} // namespace

bool Win32File::Read(uint64_t offset, void* buffer, size_t size) {
    auto* p = static_cast<char*>(buffer);
    while (size) {
        const DWORD want = static_cast<DWORD>(size < kChunk ? size : kChunk);
        OVERLAPPED o = At(offset);
        DWORD got = 0;
        // A read of zero bytes means the end of the file; it is returned as a failure so the loop
        // cannot spin forever.
        if (!ReadFile(handle_, p, want, &got, &o) || got == 0)
            return false;
        p += got, offset += got, size -= got;
    }
    return true;
}

bool Win32File::Write(uint64_t offset, const void* buffer, size_t size) {
    auto* p = static_cast<const char*>(buffer);
    while (size) {
        const DWORD want = static_cast<DWORD>(size < kChunk ? size : kChunk);
        OVERLAPPED o = At(offset);
        DWORD done = 0;
        if (!WriteFile(handle_, p, want, &done, &o) || done == 0)
            return false;
        p += done, offset += done, size -= done;
    }
    return true;
}

bool Win32File::Flush() {
    return FlushFileBuffers(handle_) != 0;
}

bool Win32File::Size(uint64_t& size) {
    LARGE_INTEGER li;
    if (!GetFileSizeEx(handle_, &li))
        return false;
    size = static_cast<uint64_t>(li.QuadPart);
    return true;
}

} // namespace pbengine
