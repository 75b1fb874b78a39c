#pragma once
#include "exchange/csv/ByteSink.h"
#include "exchange/csv/ByteSource.h"

#include <memory>
#include <string>

#include <windows.h>

namespace csv {

// A file for an import or an export through Win32. Owns the handle.
class Win32File : public ByteSource, public ByteSink {
public:
    // The file must exist; others may read it meanwhile; read front to back. Null on failure.
    static std::unique_ptr<Win32File> OpenForReading(const std::wstring& path);
    // Creates the file or empties an existing one; others may read it meanwhile. Null on failure.
    static std::unique_ptr<Win32File> CreateForWriting(const std::wstring& path);
    ~Win32File() override;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    ReadResult Read(void* buffer, size_t size, size_t* got) override;
    bool Write(const void* data, size_t size) override;
    bool Close() override;

private:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    HANDLE handle_;
};

} // namespace csv
