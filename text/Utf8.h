#pragma once
// UTF-8 and UTF-16, both ways, for every part of the program. Input that is not what it claims
// to be is never passed over silently: each bad piece becomes one U+FFFD and is counted, so the
// caller can tell the user (or decide to read the bytes another way).
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// What a conversion met on its way.
struct ConversionReport {
    size_t invalid = 0; // bad pieces of input, each written as one U+FFFD (or "?")
    size_t unmappable = 0; // characters the target could not hold

    bool Clean() const { return invalid == 0 && unmappable == 0; }
};

// UTF-8 to UTF-16. A maximal piece of a sequence that breaks off, an overlong form, an encoded
// surrogate, a code point past U+10FFFF and a stray byte each become one U+FFFD.
std::u16string FromUtf8(std::string_view bytes, ConversionReport* report = nullptr);
// Appends the UTF-8 of `text` to `out`. A lone surrogate, which UTF-8 cannot hold, becomes the
// UTF-8 of U+FFFD and is counted as invalid.
void AppendUtf8(std::u16string_view text, std::string& out, ConversionReport* report = nullptr);
std::string ToUtf8(std::u16string_view text, ConversionReport* report = nullptr);

// True when every byte belongs to a well-formed UTF-8 sequence. A sequence cut off at the very
// end counts as bad unless `allowIncompleteTail` (the rest of a stream is still to come).
bool IsValidUtf8(std::string_view bytes, bool allowIncompleteTail = false);
// How many bytes at the end of `bytes` begin a UTF-8 sequence that more bytes could complete.
size_t IncompleteUtf8Tail(std::string_view bytes);

} // namespace text
