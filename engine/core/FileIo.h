#pragma once
#include <cstddef>
#include <cstdint>

namespace pbengine {

// The engine's only way to a file: positioned reads and writes on one open file. The engine
// never owns the file behind it (the store closes the handle), so implementations are thin.
class FileIo {
public:
    virtual ~FileIo() = default;
    // Reads exactly `size` bytes at `offset`; false on an error or a short read.
    virtual bool Read(uint64_t offset, void* buffer, size_t size) = 0;
    // Writes all `size` bytes at `offset`, growing the file when needed.
    virtual bool Write(uint64_t offset, const void* buffer, size_t size) = 0;
    // Barrier: what was written before reaches the disk before anything written after.
    virtual bool Flush() = 0;
    virtual bool Size(uint64_t& size) = 0;
};

} // namespace pbengine
