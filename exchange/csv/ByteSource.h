#pragma once
#include <cstddef>

namespace csv {

enum class ReadResult {
    Ok,    // `got` bytes (at least one) were read
    End,   // the end of the file: nothing more to read
    Error, // the system failed the read
};

// Where the reader's bytes come from: a file, or a fake in the tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; `*got` says how many came.
    virtual ReadResult Read(void* buffer, size_t size, size_t* got) = 0;
};

} // namespace csv
