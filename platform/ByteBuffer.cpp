/*
 * Appends bytes to the end of a vector. The wide-text helpers all go through Append, so a text and
 * its zero terminator land as consecutive code-unit bytes.
 */
#include "platform/ByteBuffer.h"

#include <cstring>

void ByteBuffer::Append(const void* data, std::size_t size) {
    // Returning early means a null data pointer with size zero is never used in pointer
    // arithmetic.
    if (size == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
}

void ByteBuffer::AppendByte(std::uint8_t byte) {
    bytes_.push_back(byte);
}

void ByteBuffer::AppendWide(std::u16string_view text) {
    Append(text.data(), text.size() * sizeof(char16_t));
}

void ByteBuffer::AppendWideString(std::u16string_view text) {
    AppendWide(text);
    AppendWideZero();
}

void ByteBuffer::AppendWideZero() {
    const char16_t zero = 0;
    Append(&zero, sizeof zero);
}
