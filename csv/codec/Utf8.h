#pragma once
#include <string>
#include <string_view>

namespace csv {

// UTF-16 text as UTF-8. A lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);
std::string ToUtf8(std::u16string_view text);
// UTF-8 as UTF-16; what is no UTF-8 becomes U+FFFD, one for each maximal bad piece.
std::u16string FromUtf8(std::string_view bytes);

} // namespace csv
