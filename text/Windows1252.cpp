/*
 * Converts between Windows-1252 bytes and UTF-16 through one 32-entry table for bytes 0x80..0x9F;
 * every other byte equals its code unit. Widen looks each byte up directly, while Narrow searches
 * the table through NarrowOne and handles surrogates itself.
 */
#include "text/CodePage.h"

namespace text {
namespace {

// Bytes 0x80..0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a BMP character, or 0 with `found` false.
char NarrowOne(char16_t c, bool& found) {
    found = true;
    // Below 0x80 and from 0xA0 to 0xFF, byte and code unit are equal; the table holds the rest, so
    // U+20AC finds index 0 and gives byte 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    }
    found = false;
    return '?';
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

} // namespace

std::u16string Windows1252::Widen(std::string_view bytes, ConversionReport*) const {
    // One unit per byte, so the size is known up front; every byte maps, so nothing is ever
    // counted.
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::string Windows1252::Narrow(std::u16string_view text, ConversionReport* report) const {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // U+1F600, as D83D DE00, gives one "?" and one unmappable; a lone DE00 gives "?" and one
        // invalid.
        if (IsHigh(c) || IsLow(c)) {
            // A pair is one character beyond the page: one "?", not two.
            const bool pair = IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]);
            if (pair)
                ++i;
            out += '?';
            if (report)
                ++(pair ? report->unmappable : report->invalid);
            continue;
        }
        bool found;
        out += NarrowOne(c, found);
        if (!found && report)
            ++report->unmappable;
    }
    return out;
}

} // namespace text
