/*
 * Wraps a C stdio stream as both a byte source and a byte sink. The factories return null when
 * fopen fails, and Close or the destructor releases the stream.
 */
#include "exchange/csv/StdioFile.h"

namespace csv {

std::unique_ptr<StdioFile> StdioFile::OpenForReading(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    return f ? std::unique_ptr<StdioFile>(new StdioFile(f)) : nullptr;
}

std::unique_ptr<StdioFile> StdioFile::CreateForWriting(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    return f ? std::unique_ptr<StdioFile>(new StdioFile(f)) : nullptr;
}

StdioFile::~StdioFile() {
    if (file_)
        std::fclose(file_);
}

ReadResult StdioFile::Read(void* buffer, size_t size, size_t* got) {
    *got = 0;
    if (!file_)
        return ReadResult::Error;
    *got = std::fread(buffer, 1, size, file_);
    // Any bytes read count as Ok; only a zero-byte read is checked with ferror to tell Error from
    // End.
    if (*got > 0)
        return ReadResult::Ok;
    return std::ferror(file_) ? ReadResult::Error : ReadResult::End;
}

bool StdioFile::Write(const void* data, size_t size) {
    return file_ && std::fwrite(data, 1, size, file_) == size;
}

bool StdioFile::Close() {
    if (!file_)
        return false;
    // The stream's buffer reaches the file only now; a full disk may show here first.
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared so that a second Close returns false and the destructor does not close the stream
    // again.
    file_ = nullptr;
    return flushed && closed;
}

} // namespace csv
