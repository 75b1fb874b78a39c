/*
 * Writes and reads 16-, 32- and 64-bit unsigned values as little-endian bytes, whatever the host's
 * byte order; the caller must supply that many bytes at p.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pbengine {

// Little-endian helpers for the file formats.
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// For example, Put32(p, 0x11223344) stores the bytes 44 33 22 11.
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    // Each byte is widened before it is shifted, so that the shift by 24 (or 56) stays within the
    // wider type.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
inline uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

} // namespace pbengine
