#pragma once
#include <cstddef>
#include <cstdint>

namespace csv {
// Runs one fuzz input through the reader, the record rules and the writer; traps when reading
// in small pieces differs from reading at once, or when written records do not read back.
int CsvFuzzOneInput(const uint8_t* data, size_t size);
} // namespace csv
