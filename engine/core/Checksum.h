#pragma once
#include <cstddef>
#include <cstdint>

namespace pbengine {

// 64-bit checksum of a byte range (little-endian 8-byte words, multiply-xorshift mixing).
// Not cryptographic: it catches torn writes, flipped bytes and foreign data. FORMAT.md gives
// the exact algorithm so that other tools can verify a file.
uint64_t Checksum64(const void* data, size_t size, uint64_t seed);

} // namespace pbengine
