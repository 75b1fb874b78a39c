/*
 * Hashes a byte range in 8-byte little-endian words, each folded into the state by xor, a
 * xorshift-multiply mix and a multiply, with a final mix at the end.
 */
#include "Checksum.h"

#include <cstring>

namespace pbengine {
namespace {
constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t h) {
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

uint64_t LoadLe64(const unsigned char* p, size_t n) {
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i)
        w |= static_cast<uint64_t>(p[i]) << (8 * i);
    return w;
}
} // namespace

uint64_t Checksum64(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Putting the size into the start keeps "ab" and "ab\0" apart, even though the zero-padded
    // tail makes their last words equal.
    uint64_t h = seed ^ (size * kMul);
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
        h = Mix(h ^ LoadLe64(p + i, 8)) * kMul;
    if (i < size)
        h = Mix(h ^ LoadLe64(p + i, size - i)) * kMul;
    return Mix(h);
}

} // namespace pbengine
