#pragma once
// A property's value, from its bytes to text: quoted-printable, the character set, escapes.
#include "exchange/vcard/VCardContentLine.h"

#include <string>
#include <string_view>
#include <vector>

namespace vcard {

// The encoding a value's bytes are read in.
enum class Charset {
    Utf8,                // bytes that are no UTF-8 become U+FFFD
    Windows1252,         // also for ISO-8859-1 and ASCII, which it holds
    Utf8ElseWindows1252, // a CHARSET this program does not know: UTF-8 if the bytes are, else 8-bit
};

// The encoding a CHARSET parameter names.
Charset CharsetNamed(std::string_view name);

// The bytes of a value: quoted-printable decoded when the line says so, else as written.
std::string ValueBytes(const VCardContentLine& line);

// How backslashes are read.
enum class Escapes {
    Text,          // 3.0 and 4.0: \\ \, \; and \n or \N (a line break); any other stays as written
    SeparatorOnly, // 2.1: only a backslash before the separator being split at; others are text
};

// The pieces of `text` between the separators that no backslash escapes, escapes undone.
// `separator` 0: no splitting, one piece.
std::vector<std::u16string> SplitUnescaped(std::u16string_view text, char16_t separator, Escapes escapes);

// Reads the values of one card: the card's version decides the escapes, and a value without a
// CHARSET is read in `withoutCharset`.
class VCardValueDecoder {
public:
    VCardValueDecoder(Escapes escapes, Charset withoutCharset)
        : escapes_(escapes), withoutCharset_(withoutCharset) {}

    // The whole value, escapes undone.
    std::u16string Text(const VCardContentLine& line) const;
    // A structured value's components (N, ORG at ";") or a list's items (CATEGORIES at ",").
    std::vector<std::u16string> Pieces(const VCardContentLine& line, char16_t separator) const;

private:
    std::u16string Decoded(const VCardContentLine& line) const;

    Escapes escapes_;
    Charset withoutCharset_;
};

} // namespace vcard
