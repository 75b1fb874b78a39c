#pragma once
// The ASCII words of vCard: property and parameter names, type values, "urn:uuid:" and "tel:",
// compared without case, and blanks trimmed. Only A-Z and a-z are folded, whatever the text's
// other characters, so a name never matches by accident through a letter of another script.
#include <algorithm>
#include <string>
#include <string_view>

namespace vcard {

template <typename Char> Char AsciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

template <typename Char>
bool EqualsIgnoringCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](Char x, Char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return EqualsIgnoringCase<char>(a, b);
}
inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return EqualsIgnoringCase<char16_t>(a, b);
}

inline bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

inline std::string AsciiUpperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return AsciiUpper(c); });
    return upper;
}

// Without the blanks (space, tab, CR, LF) at either end.
template <typename Char> std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> s) {
    const auto blank = [](Char c) {
        return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}
inline std::string_view TrimBlanks(std::string_view s) {
    return TrimBlanks<char>(s);
}
inline std::u16string_view TrimBlanks(std::u16string_view s) {
    return TrimBlanks<char16_t>(s);
}

} // namespace vcard
