#pragma once
// The one formatter for every text that is used as a format. Texts come from a translator's
// library, so a format is untrusted input: it can only ever consume the arguments given here.
//
// Conversions: %s %S %ls %ws (text), %d %i (signed), %u (unsigned), %x %X (hexadecimal), %%.
// Flags '-' (left-align), '0' (zero padding, numbers), '+' (sign); a width; a precision
// (texts: at most that many characters; numbers: at least that many digits). Length letters
// (h, hh, l, ll, I32, I64, z, j, t, w) are accepted and ignored: arguments carry their own type.
// Widths and precisions above 4096 are cut to 4096.
//
// What happens with a format that does not fit its arguments (never a crash, never a read
// beyond the arguments):
//  - no argument left for a conversion: the conversion is written out as it stands ("%s");
//  - a number for a text conversion: the number in decimal, then width and precision as for text;
//  - a text for a number conversion: the conversion is written out as it stands; the text is
//    used up, so that the later conversions still meet the arguments meant for them;
//  - a number is always printed with its own value and sign, whichever of %d or %u was written;
//  - an unknown conversion letter, or a conversion cut off by the end of the format or by
//    another '%', is written out as it stands and uses no argument;
//  - arguments left over are ignored.

#include "platform/FormatArg.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace pb {

std::u16string SafeFormat(std::u16string_view format, std::initializer_list<FormatArg> args);

// The conversions of a format in order, one letter each: 's' for a text, 'd' for a signed number
// (%d, %i), 'u' for %u, 'x' for %x/%X; an unknown conversion gives its own letter and a cut-off
// conversion ("50%" at the end, "%5%") gives '%'. "%%" gives nothing. Tests compare this with what the
// callers pass.
std::u16string FormatSignature(std::u16string_view format);

} // namespace pb
