/*
 * Formats a UTF-16 text from an untrusted format and a fixed list of typed arguments. SafeFormat
 * scans for '%' and copies the literal runs. It hands each conversion to ParseConversion, then
 * either writes it out unchanged or consumes exactly one argument through AppendText or
 * AppendNumber, which share Pad for the width. FormatSignature reuses the same parser, so its
 * letters match what SafeFormat treats as a conversion.
 */
#include "platform/SafeFormat.h"

#include <algorithm>
#include <cstdint>

namespace pb {
namespace {

constexpr std::size_t MaxWidth = 4096;

enum class ConversionType { Text, Signed, Unsigned, Hex, Unknown, Incomplete };

struct Conversion {
    std::size_t end = 0; // one past the conversion letter
    ConversionType type = ConversionType::Unknown;
    char16_t letter = u'%';
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool upperCase = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::size_t ReadNumber(std::u16string_view format, std::size_t& pos) {
    std::size_t value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        // Clamped at each digit, so a long run such as "99999999999999999999" stays at 4096 and
        // can never overflow.
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(format[pos] - u'0'), MaxWidth);
        ++pos;
    }
    return value;
}

bool StartsWith(std::u16string_view text, std::size_t pos, std::u16string_view prefix) {
    return text.substr(std::min(pos, text.size())).starts_with(prefix);
}

// Reads one conversion whose '%' is at format[start]; the caller has dealt with "%%".
Conversion ParseConversion(std::u16string_view format, std::size_t start) {
    Conversion conv;
    std::size_t pos = start + 1;
    // Flags may repeat in any order; "-0-5" sets both left-align and zero padding before the width
    // 5.
    for (; pos < format.size(); ++pos) {
        const char16_t c = format[pos];
        if (c == u'-')
            conv.leftAlign = true;
        else if (c == u'0')
            conv.zeroPad = true;
        else if (c == u'+')
            conv.plusSign = true;
        else
            break;
    }
    conv.width = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == u'.') {
        ++pos;
        conv.hasPrecision = true;
        conv.precision = ReadNumber(format, pos);
    }
    // Longer forms come before their one-letter prefixes, so "hh" and "ll" are not taken as "h"
    // and "l"; only the first match is skipped.
    for (const std::u16string_view length :
         {u"I64", u"I32", u"hh", u"ll", u"h", u"l", u"z", u"j", u"t", u"w"}) {
        if (StartsWith(format, pos, length)) {
            pos += length.size();
            break;
        }
    }
    // Cut off by the end, or by another '%' (which starts a new conversion or a "%%").
    if (pos >= format.size() || format[pos] == u'%') {
        // The end stops at the '%' without consuming it, so the caller sees it again as the next
        // conversion or a "%%".
        conv.type = ConversionType::Incomplete;
        conv.end = pos;
        return conv;
    }
    conv.letter = format[pos];
    conv.end = pos + 1;
    switch (conv.letter) {
    case u's':
    case u'S':
        conv.type = ConversionType::Text;
        break;
    case u'd':
    case u'i':
        conv.type = ConversionType::Signed;
        break;
    case u'u':
        conv.type = ConversionType::Unsigned;
        break;
    case u'x':
    case u'X':
        conv.type = ConversionType::Hex;
        conv.upperCase = conv.letter == u'X';
        break;
    default:
        conv.type = ConversionType::Unknown;
        break;
    }
    return conv;
}

void Pad(std::u16string& out, std::u16string_view body, const Conversion& conv, char16_t fill = u' ') {
    // A body wider than the width is never cut here: width 3 with "12345" adds no padding.
    const std::size_t padding = conv.width > body.size() ? conv.width - body.size() : 0;
    if (conv.leftAlign) {
        out += body;
        // Left-aligned output is always padded with spaces after the body, whatever fill was
        // asked.
        out.append(padding, u' ');
    } else {
        out.append(padding, fill);
        out += body;
    }
}

void AppendText(std::u16string& out, std::u16string_view text, const Conversion& conv) {
    // Precision cuts a text to at most that many UTF-16 units; with precision 3 and a high
    // surrogate at index 2, only 2 units are kept.
    if (conv.hasPrecision && conv.precision < text.size()) {
        std::size_t keep = conv.precision;
        // Never leave half of a surrogate pair behind.
        if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
            --keep;
        text = text.substr(0, keep);
    }
    Pad(out, text, conv);
}

std::u16string Digits(std::uint64_t magnitude, unsigned base, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string text;
    // A do-while so that zero still yields one digit, "0"; digits come out least significant
    // first, then are reversed.
    do {
        text += static_cast<char16_t>(digits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

void AppendNumber(std::u16string& out, const FormatArg& arg, const Conversion& conv) {
    const bool negative = arg.GetKind() == FormatArg::Kind::Signed && arg.SignedValue() < 0;
    std::uint64_t magnitude = 0;
    // Negation in unsigned arithmetic also covers the lowest signed value: -5 gives 5, and
    // INT64_MIN gives 9223372036854775808 without overflow.
    if (arg.GetKind() == FormatArg::Kind::Signed)
        magnitude = negative ? 0 - static_cast<std::uint64_t>(arg.SignedValue())
                             : static_cast<std::uint64_t>(arg.SignedValue());
    else
        magnitude = arg.UnsignedValue();
    const unsigned base = conv.type == ConversionType::Hex ? 16 : 10;
    std::u16string digits = Digits(magnitude, base, conv.upperCase);
    // Precision pads the digits with zeros: 42 with precision 5 gives "00042".
    if (conv.hasPrecision && digits.size() < conv.precision)
        digits.insert(0, conv.precision - digits.size(), u'0');
    std::u16string sign;
    if (negative)
        sign = u"-";
    else if (conv.plusSign && conv.type != ConversionType::Hex)
        sign = u"+";
    // Zero padding goes between sign and digits, and only without left-align or precision: "%06d"
    // with -42 gives "-00042".
    if (conv.zeroPad && !conv.leftAlign && !conv.hasPrecision) {
        const std::size_t used = sign.size() + digits.size();
        if (conv.width > used)
            digits.insert(0, conv.width - used, u'0');
    }
    Pad(out, sign + digits, conv);
}

} // namespace

std::u16string SafeFormat(std::u16string_view format, std::initializer_list<FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find(u'%', pos);
        if (percent == std::u16string_view::npos) {
            out += format.substr(pos);
            break;
        }
        out += format.substr(pos, percent - pos);
        // A "%%" is checked before parsing, because ParseConversion expects its caller to have
        // handled it.
        if (percent + 1 < format.size() && format[percent + 1] == u'%') {
            out += u'%';
            pos = percent + 2;
            continue;
        }
        const Conversion conv = ParseConversion(format, percent);
        const std::u16string_view asWritten = format.substr(percent, conv.end - percent);
        pos = conv.end;
        // Unknown or cut-off conversions and a used-up argument list copy the conversion text and
        // leave the argument iterator where it is.
        if (conv.type == ConversionType::Unknown || conv.type == ConversionType::Incomplete ||
            next == args.end()) {
            out += asWritten;
            continue;
        }
        // Consumed before the type check, so a text met by a number conversion is still used up.
        const FormatArg& arg = *next++;
        if (conv.type == ConversionType::Text) {
            if (arg.GetKind() == FormatArg::Kind::Text) {
                AppendText(out, arg.Text(), conv);
            } else {
                std::u16string number;
                // A default conversion prints the number in plain decimal with no width, plus sign
                // or precision; the text conversion's own width and precision then apply to that
                // string.
                AppendNumber(number, arg, Conversion{});
                AppendText(out, number, conv);
            }
        } else if (arg.GetKind() == FormatArg::Kind::Text) {
            out += asWritten;
        } else {
            AppendNumber(out, arg, conv);
        }
    }
    return out;
}

std::u16string FormatSignature(std::u16string_view format) {
    std::u16string signature;
    std::size_t pos = 0;
    // The loop mirrors SafeFormat's scan; resuming at conv.end leaves the stopping '%' of a
    // cut-off conversion to be read next, as SafeFormat does.
    while ((pos = format.find(u'%', pos)) != std::u16string_view::npos) {
        if (pos + 1 < format.size() && format[pos + 1] == u'%') {
            pos += 2;
            continue;
        }
        const Conversion conv = ParseConversion(format, pos);
        switch (conv.type) {
        case ConversionType::Text:
            signature += u's';
            break;
        case ConversionType::Signed:
            signature += u'd';
            break;
        case ConversionType::Unsigned:
            signature += u'u';
            break;
        case ConversionType::Hex:
            signature += u'x';
            break;
        case ConversionType::Unknown:
            signature += conv.letter;
            break;
        case ConversionType::Incomplete:
            signature += u'%';
            break;
        }
        pos = conv.end;
    }
    return signature;
}

} // namespace pb
