/*
 * Converts each byte to one UTF-16 unit and back, keeping lengths equal.
 */
#include "TextCodec.h"

namespace pbengine {

std::u16string TextCodec::Widen(std::string_view bytes) const {
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::string TextCodec::Narrow(std::u16string_view text) const {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = text[i] < 0x100 ? static_cast<char>(text[i]) : '?';
    return out;
}

} // namespace pbengine
