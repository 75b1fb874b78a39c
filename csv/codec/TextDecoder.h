#pragma once
#include "text/CodePage.h"

#include <cstddef>
#include <string>

namespace csv {

// Turns a file's bytes, read piece by piece, into UTF-16 text. The file's first bytes decide
// its encoding: a UTF-8 byte-order mark (skipped) or a UTF-16 one (little or big endian) wins
// over what the caller says; without one the file is UTF-8 or 8-bit as asked. A character
// whose bytes are cut by the end of a piece waits for the next one, so nothing is ever split.
// Bytes that are no character become U+FFFD.
class TextDecoder {
public:
    TextDecoder(bool utf8, const text::CodePage& codec) : utf8_(utf8), codec_(codec) {}

    // Appends the text of `bytes` to `out`.
    void Decode(const char* bytes, size_t size, std::u16string& out);
    // The end of the file: what is still waiting is an incomplete character.
    void Finish(std::u16string& out);

private:
    enum class Encoding { Undecided, Utf8, Utf16Le, Utf16Be, EightBit };
    void DecodeUtf8(std::u16string& out);
    void DecodeUtf16(std::u16string& out);
    void DecodeEightBit(std::u16string& out);

    bool utf8_;
    const text::CodePage& codec_;
    Encoding encoding_ = Encoding::Undecided;
    std::string pending_; // bytes not decoded yet
};

} // namespace csv
