/*
 * Turns a property's raw value into text in three steps: ValueBytes undoes quoted-printable,
 * Decoded reads those bytes in the CHARSET the line names or else in the decoder's default, and
 * SplitUnescaped undoes backslashes and splits at a separator. Text and Pieces run all three; the
 * decoder's escapes come from the card's version.
 */
#include "exchange/vcard/VCardValues.h"

#include "exchange/vcard/VCardAscii.h"
#include "text/CodePage.h"
#include "text/Utf8.h"

#include <array>

namespace vcard {
namespace {

constexpr char kQuotedPrintableEscape = '=';

// Names are compared ignoring case; a name on neither list gives Utf8ElseWindows1252.
constexpr std::array<std::string_view, 2> kUtf8Names = {"UTF-8", "UTF8"};
// Pages whose every character Windows-1252 holds at the same byte (ISO-8859-1 but for its
// control characters 0x80-0x9F, which no card's text holds).
constexpr std::array<std::string_view, 6> kWindows1252Names = {"WINDOWS-1252", "CP1252",   "ISO-8859-1",
                                                               "ISO8859-1",    "US-ASCII", "ASCII"};

// -1 for anything but a hex digit; lower case counts too, so "=c3" decodes like "=C3".
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const char upper = AsciiUpper(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

bool IsLineBreakEscape(char16_t c) {
    return c == u'n' || c == u'N';
}

// What may follow a backslash in 3.0 and 4.0 text.
bool IsTextEscape(char16_t c) {
    return c == u'\\' || c == u',' || c == u';' || IsLineBreakEscape(c);
}

// "=C3=A9" gives the two bytes 0xC3 0xA9. An "=" without two hex digits behind it, as in "=4G" or
// a final "=", stays as it is, and the text after it is read as plain text.
std::string DecodeQuotedPrintable(std::string_view value) {
    std::string bytes;
    bytes.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != kQuotedPrintableEscape) {
            bytes += value[i];
            continue;
        }
        // The index checks keep a value ending in "=" or "=4" from reading past its end.
        const int high = i + 1 < value.size() ? HexDigit(value[i + 1]) : -1;
        const int low = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
        if (high < 0 || low < 0) {
            bytes += value[i]; // not an escape: writers leave a plain "=" in some values
            continue;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// The page is built on the first call only and shared by every later one.
std::u16string Widen1252(std::string_view bytes) {
    static const text::Windows1252 page;
    return page.Widen(bytes);
}

} // namespace

Charset CharsetNamed(std::string_view name) {
    for (std::string_view n : kUtf8Names) {
        if (EqualsIgnoringCase(name, n))
            return Charset::Utf8;
    }
    for (std::string_view n : kWindows1252Names) {
        if (EqualsIgnoringCase(name, n))
            return Charset::Windows1252;
    }
    return Charset::Utf8ElseWindows1252;
}

std::string ValueBytes(const VCardContentLine& line) {
    return line.QuotedPrintable() ? DecodeQuotedPrintable(line.value) : line.value;
}

// The result starts with one empty piece, so empty text gives one empty piece and n separators
// give n+1. With Text escapes and separator ',', "a\,b,c" gives "a,b" and "c". A backslash at the
// very end stays as text.
std::vector<std::u16string> SplitUnescaped(std::u16string_view text, char16_t separator, Escapes escapes) {
    std::vector<std::u16string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (separator != 0 && c == separator) {
            pieces.emplace_back();
            continue;
        }
        if (c == u'\\' && i + 1 < text.size()) {
            const char16_t next = text[i + 1];
            const bool escaped =
                escapes == Escapes::Text ? IsTextEscape(next) : separator != 0 && next == separator;
            if (escaped) {
                // A line break is CR LF in the phonebook, as in every Windows text (and in the
                // quoted-printable of 2.1 files), so that what an export wrote comes back as it was.
                if (IsLineBreakEscape(next))
                    pieces.back() += u"\r\n";
                else
                    pieces.back() += next;
                ++i;
                continue;
            }
        }
        pieces.back() += c;
    }
    return pieces;
}

std::u16string VCardValueDecoder::Decoded(const VCardContentLine& line) const {
    const std::string* name = line.First("CHARSET");
    const Charset charset = name ? CharsetNamed(*name) : withoutCharset_;
    const std::string bytes = ValueBytes(line);
    // For an unknown CHARSET the whole value decides: one invalid sequence sends every byte
    // through Windows-1252.
    const bool utf8 =
        charset == Charset::Utf8 || (charset == Charset::Utf8ElseWindows1252 && text::IsValidUtf8(bytes));
    return utf8 ? text::FromUtf8(bytes) : Widen1252(bytes);
}

std::u16string VCardValueDecoder::Text(const VCardContentLine& line) const {
    // Separator 0 always gives exactly one piece, so front() has an element to take.
    return std::move(SplitUnescaped(Decoded(line), 0, escapes_).front());
}

std::vector<std::u16string> VCardValueDecoder::Pieces(const VCardContentLine& line,
                                                      char16_t separator) const {
    return SplitUnescaped(Decoded(line), separator, escapes_);
}

} // namespace vcard
