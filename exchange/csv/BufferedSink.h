#pragma once
#include "exchange/csv/ByteSink.h"

#include <cstddef>
#include <string>

namespace csv {

// Gathers bytes and hands them to a file in blocks, so that an export of many small records
// costs the file a few large writes. The first failure sticks: from then on nothing more
// reaches the file (it stays as the system left it) and every call answers false, so that a
// caller who checks only the close still learns of it. Does not own the file.
class BufferedSink : public ByteSink {
public:
    static constexpr size_t kDefaultCapacity = 64 * 1024;

    // `file` must outlive this sink; `capacity` is the size of the blocks it receives (a write
    // at least as large goes out whole when nothing is waiting).
    explicit BufferedSink(ByteSink& file, size_t capacity = kDefaultCapacity);

    // True when the bytes are gathered or written; false once anything failed or after Close.
    bool Write(const void* data, size_t size) override;
    // Writes what is gathered and closes the file, which is closed whatever happened before;
    // false when any write since the start, this last one, or the close failed.
    bool Close() override;

private:
    bool Flush();

    ByteSink& file_;
    size_t capacity_;
    std::string gathered_;
    bool failed_ = false;
    bool closed_ = false;
};

} // namespace csv
