#pragma once
#include <cstddef>

namespace csv {

// Where the writer's bytes go: a file, or a fake in the tests. Every failure answers false and
// leaves the file as the system left it; the caller tells the user.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes; false when they could not all be written.
    virtual bool Write(const void* data, size_t size) = 0;
    // Flushes and closes; false when the flush or the close failed (a full disk often shows
    // only here). Called once.
    virtual bool Close() = 0;
};

} // namespace csv
