#include "text/Cut.h"

namespace text {

size_t WholeLength(std::u16string_view text, size_t maxUnits) {
    if (text.size() <= maxUnits)
        return text.size();
    size_t n = maxUnits;
    // A high surrogate whose low half would be cut off goes with it.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00 && text[n] >= 0xDC00 && text[n] < 0xE000)
        --n;
    return n;
}

bool CutToWidth(std::u16string& text, size_t maxUnits) {
    if (text.size() <= maxUnits)
        return false;
    text.resize(WholeLength(text, maxUnits));
    return true;
}

size_t WholeLength(std::string_view bytes, size_t maxBytes, const CodePage& page) {
    if (bytes.size() <= maxBytes)
        return bytes.size();
    // The page knows where its characters end: a lead byte at the cut goes too.
    return page.CompleteLength(bytes.substr(0, maxBytes));
}

bool CutToWidth(std::string& bytes, size_t maxBytes, const CodePage& page) {
    if (bytes.size() <= maxBytes)
        return false;
    bytes.resize(WholeLength(bytes, maxBytes, page));
    return true;
}

} // namespace text
