#pragma once
#include "FileIo.h"

#include <windows.h>

namespace pbengine {

// FileIo over a Win32 file handle that someone else owns (the store closes it).
class Win32File : public FileIo {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    bool Read(uint64_t offset, void* buffer, size_t size) override;
    bool Write(uint64_t offset, const void* buffer, size_t size) override;
    bool Flush() override;
    bool Size(uint64_t& size) override;

private:
    HANDLE handle_;
};

} // namespace pbengine
