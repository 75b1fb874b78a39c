#pragma once
// How the writer lays text into a vCard file: values escaped so that no character of theirs reads
// as the file's own punctuation, and logical lines folded so that no line grows past what mail
// programs and address books are obliged to read.
#include <cstddef>
#include <string>
#include <string_view>

namespace vcard {

// The most octets a line of the file may hold, its CR LF not counted.
constexpr size_t kMaxLineOctets = 75;

// Appends `value` escaped as a 3.0 text value: backslash, comma and semicolon get a backslash in
// front, a line break (CR LF, CR or LF) becomes "\n". Other control characters, which no line of
// the file may hold, become a space; a tab stays.
void AppendEscaped(std::u16string_view value, std::u16string& out);

// Appends the logical line `line` (UTF-8, without its line end) folded: pieces of at most
// kMaxLineOctets octets, each continuation line beginning with one space, each line ended by
// CR LF. A fold never falls inside a character, nor between a backslash and the character it
// escapes (a reader that unescapes before it unfolds would otherwise lose it).
void AppendFolded(std::string_view line, std::string& out);

} // namespace vcard
