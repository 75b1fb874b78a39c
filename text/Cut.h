#pragma once
// Cutting a text to a field's width without parting a character: a surrogate pair stays whole
// or goes whole, a double-byte character keeps its trail byte. Each function says whether it
// shortened anything, so that every caller can count it and tell the user.
#include <cstddef>
#include <string>
#include <string_view>

#include "text/CodePage.h"

namespace text {

// The length of the longest start of `text` of at most `maxUnits` UTF-16 units that ends
// between two characters.
size_t WholeLength(std::u16string_view text, size_t maxUnits);
// Cuts `text` to at most `maxUnits` units; true when it was longer.
bool CutToWidth(std::u16string& text, size_t maxUnits);
// The same for 8-bit text of `page`, at most `maxBytes` bytes.
size_t WholeLength(std::string_view bytes, size_t maxBytes, const CodePage& page);
bool CutToWidth(std::string& bytes, size_t maxBytes, const CodePage& page);

} // namespace text
