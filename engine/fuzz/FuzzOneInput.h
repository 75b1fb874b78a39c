#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pbengine {
// Runs one fuzz input through the engine; traps when a change leaves an unsound file.
int FuzzOneInput(const uint8_t* data, size_t size);
// Recomputes every checksum that the slots, the index and the blobs can be found by.
void FixChecksums(std::vector<uint8_t>& file);
} // namespace pbengine
