/*
 * Converts between UTF-16 and UTF-8. AppendUtf8 joins surrogate pairs into code points and writes
 * each one as 1 to 4 bytes; ToUtf8 wraps it in a fresh string. FromUtf8 checks the lead byte and
 * the first continuation byte against the ranges of well-formed UTF-8. It writes U+FFFD for each
 * bad piece and splits code points above U+FFFF into surrogate pairs.
 */
#include "csv/codec/Utf8.h"

#include <cstdint>

namespace csv {

void AppendUtf8(std::u16string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xE000) {
            const bool paired =
                c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and ++i consumes
            // the low half. A low half alone, or a high half with no low half after it, becomes
            // U+FFFD.
            c = paired ? 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00) : 0xFFFD;
        }
        // The byte count follows the code point's size: U+00E9 gives 0xC0|(0xE9>>6) = C3 and
        // 0x80|(0xE9&0x3F) = A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(text, out);
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    // Each input byte yields at most one UTF-16 unit, so this reservation is enough.
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // The length the lead byte announces, and the range its first continuation byte must
        // fall in (which shuts out overlong forms, surrogates and code points past U+10FFFF).
        size_t n = 0;
        unsigned char low = 0x80, high = 0xBF;
        // Stray continuation bytes 80..BF, C0, C1 and F5..FF leave n at 0, which gives one U+FFFD
        // per byte.
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        if (n == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        uint32_t c = b & (0x7F >> n);
        size_t k = 1;
        // The loop stops at the first byte outside its range or at the end of the input, and k
        // counts the bytes accepted so far.
        for (; k < n && i + k < bytes.size(); ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
                break;
            c = (c << 6) | (t & 0x3F);
        }
        // Only the lead byte and the good continuation bytes are skipped, and the offending byte
        // starts afresh. E2 82 41 gives U+FFFD and then 'A'. A sequence cut short by the end of
        // the input also gives one U+FFFD.
        if (k < n) {
            out += u'\uFFFD'; // a maximal piece of a sequence that breaks off
            i += k;
            continue;
        }
        i += n;
        // Example: 0x1F600 minus 0x10000 is 0xF600, which gives D800+0x3D = D83D and DC00+0x200 =
        // DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace csv
