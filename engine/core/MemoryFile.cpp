/*
 * Implements FileIo over a byte vector: reads fail past the end, writes grow the vector, and the
 * size is the vector's current length.
 */
#include "MemoryFile.h"

#include <cstring>

namespace pbengine {

bool MemoryFile::Read(uint64_t offset, void* buffer, size_t size) {
    // Once offset is known to be in range, size is compared with the bytes left after it, so
    // offset and size are never added.
    if (offset > bytes_->size() || size > bytes_->size() - offset)
        return false;
    if (size != 0)
        std::memcpy(buffer, bytes_->data() + offset, size);
    return true;
}

bool MemoryFile::Write(uint64_t offset, const void* buffer, size_t size) {
    // A write past the end extends the vector; resize zero-fills any gap between the old end and
    // offset.
    if (offset + size > bytes_->size())
        bytes_->resize(offset + size);
    if (size != 0)
        std::memcpy(bytes_->data() + offset, buffer, size);
    return true;
}

bool MemoryFile::Size(uint64_t& size) {
    size = bytes_->size();
    return true;
}

} // namespace pbengine
