#include "text/Utf8.h"

#include <cstdint>

namespace text {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// The length a lead byte announces (0 for a byte that cannot begin a sequence), and the range
// its first continuation byte must fall in, which shuts out overlong forms, encoded surrogates
// and code points past U+10FFFF.
struct Lead {
    size_t length;
    unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
    if (b < 0x80)
        return {1, 0x80, 0xBF};
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b >= 0xE0 && b <= 0xEF)
        return {3, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    if (b >= 0xF0 && b <= 0xF4)
        return {4, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

// Decodes the sequence at `i`. Answers the bytes taken (at least 1); `code` is the code point,
// or -1 for a bad piece. `complete` is false when the piece is bad only because the bytes end.
size_t DecodeOne(std::string_view bytes, size_t i, int32_t& code, bool& complete) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const Lead lead = LeadOf(b);
    complete = true;
    if (lead.length == 0) {
        code = -1;
        return 1;
    }
    uint32_t c = lead.length == 1 ? b : b & (0x7F >> lead.length);
    size_t k = 1;
    for (; k < lead.length; ++k) {
        if (i + k >= bytes.size()) {
            complete = false;
            code = -1;
            return k;
        }
        const auto t = static_cast<unsigned char>(bytes[i + k]);
        if (t < (k == 1 ? lead.low : 0x80) || t > (k == 1 ? lead.high : 0xBF)) {
            code = -1;
            return k; // a maximal piece of a sequence that breaks off
        }
        c = (c << 6) | (t & 0x3F);
    }
    code = static_cast<int32_t>(c);
    return lead.length;
}

} // namespace

std::u16string FromUtf8(std::string_view bytes, ConversionReport* report) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) { // the common case, kept short
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        int32_t c;
        bool complete;
        i += DecodeOne(bytes, i, c, complete);
        if (c < 0) {
            out += kReplacement;
            if (report)
                ++report->invalid;
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void AppendUtf8(std::u16string_view text, std::string& out, ConversionReport* report) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xE000) {
            const bool paired =
                c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
            if (paired) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            } else {
                c = kReplacement;
                if (report)
                    ++report->invalid;
            }
        }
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

std::string ToUtf8(std::u16string_view text, ConversionReport* report) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(text, out, report);
    return out;
}

bool IsValidUtf8(std::string_view bytes, bool allowIncompleteTail) {
    size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        int32_t c;
        bool complete;
        i += DecodeOne(bytes, i, c, complete);
        if (c < 0)
            return !complete && allowIncompleteTail && i == bytes.size();
    }
    return true;
}

size_t IncompleteUtf8Tail(std::string_view bytes) {
    // Only a lead byte within the last three bytes, followed by fitting continuation bytes that
    // are fewer than it announces, waits for more.
    for (size_t k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const size_t start = bytes.size() - k;
        const auto b = static_cast<unsigned char>(bytes[start]);
        if (b < 0x80)
            return 0;
        if (b >= 0xC0) {
            int32_t c;
            bool complete;
            DecodeOne(bytes, start, c, complete);
            return c < 0 && !complete ? k : 0;
        }
    }
    return 0;
}

} // namespace text
