#pragma once
#include "exchange/csv/ByteSink.h"
#include "exchange/csv/ByteSource.h"

#include <cstdio>
#include <memory>
#include <string>

namespace csv {

// A file through the C library, for the native tools and tests. Owns the stream.
class StdioFile : public ByteSource, public ByteSink {
public:
    // Null when the file cannot be opened (missing, no access). `path` is in the C library's
    // encoding (UTF-8 here).
    static std::unique_ptr<StdioFile> OpenForReading(const std::string& path);
    // Creates the file or empties an existing one; null when that fails.
    static std::unique_ptr<StdioFile> CreateForWriting(const std::string& path);
    ~StdioFile() override;
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    ReadResult Read(void* buffer, size_t size, size_t* got) override;
    bool Write(const void* data, size_t size) override;
    bool Close() override;

private:
    explicit StdioFile(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

} // namespace csv
