#pragma once
// Free functions over wide strings, for both the portable char16_t texts and the Win32 wchar_t
// texts. Every function takes a view and returns a new string; none of them throws on an
// out-of-range position: positions and counts are clamped to the text.
//
// Blanks are the ASCII white-space characters (space, tab, CR, LF, VT, FF).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace pb {
namespace detail {

template <class C> constexpr bool IsBlankChar(C c) {
    return c == C(' ') || c == C('\t') || c == C('\r') || c == C('\n') || c == C('\v') || c == C('\f');
}

template <class C> constexpr C LowerAsciiChar(C c) {
    return (c >= C('A') && c <= C('Z')) ? C(c + 32) : c;
}

// ASCII and Latin-1 (À..Þ without ×); enough for the texts we compare without the system.
template <class C> constexpr C LowerLatin1Char(C c) {
    const auto u = static_cast<unsigned long>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return C(c + 32);
    return c;
}

template <class C> std::basic_string<C> TrimLeft(std::basic_string_view<C> s) {
    std::size_t b = 0;
    while (b < s.size() && IsBlankChar(s[b]))
        ++b;
    return std::basic_string<C>(s.substr(b));
}

template <class C> std::basic_string<C> TrimRight(std::basic_string_view<C> s) {
    std::size_t e = s.size();
    while (e > 0 && IsBlankChar(s[e - 1]))
        --e;
    return std::basic_string<C>(s.substr(0, e));
}

template <class C> std::basic_string<C> Trim(std::basic_string_view<C> s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlankChar(s[b]))
        ++b;
    while (e > b && IsBlankChar(s[e - 1]))
        --e;
    return std::basic_string<C>(s.substr(b, e - b));
}

template <class C> bool IsBlank(std::basic_string_view<C> s) {
    return std::all_of(s.begin(), s.end(), [](C c) { return IsBlankChar(c); });
}

template <class C> std::basic_string<C> ToLowerAscii(std::basic_string_view<C> s) {
    std::basic_string<C> out(s);
    for (C& c : out)
        c = LowerAsciiChar(c);
    return out;
}

template <class C> std::basic_string<C> ToLowerLatin1(std::basic_string_view<C> s) {
    std::basic_string<C> out(s);
    for (C& c : out)
        c = LowerLatin1Char(c);
    return out;
}

template <class C>
std::basic_string<C> ReplaceAll(std::basic_string_view<C> s, std::basic_string_view<C> from,
                                std::basic_string_view<C> to) {
    if (from.empty())
        return std::basic_string<C>(s);
    std::basic_string<C> out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(from, pos)) != std::basic_string_view<C>::npos;
         pos = hit + from.size()) {
        out += s.substr(pos, hit - pos);
        out += to;
    }
    out += s.substr(pos);
    return out;
}

template <class C>
std::basic_string<C> RemoveChars(std::basic_string_view<C> s, std::basic_string_view<C> chars) {
    std::basic_string<C> out;
    out.reserve(s.size());
    for (C c : s)
        if (chars.find(c) == std::basic_string_view<C>::npos)
            out += c;
    return out;
}

template <class C> int CompareNoCase(std::basic_string_view<C> a, std::basic_string_view<C> b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned long>(LowerLatin1Char(a[i]));
        const auto y = static_cast<unsigned long>(LowerLatin1Char(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class C> int Find(std::basic_string_view<C> s, std::basic_string_view<C> what, std::size_t start) {
    const std::size_t hit = start > s.size() ? std::basic_string_view<C>::npos : s.find(what, start);
    return hit == std::basic_string_view<C>::npos ? -1 : static_cast<int>(hit);
}

template <class C>
std::basic_string<C> Mid(std::basic_string_view<C> s, std::size_t start, std::size_t count) {
    if (start >= s.size())
        return {};
    return std::basic_string<C>(s.substr(start, count));
}

} // namespace detail

// Text without leading / trailing / both blanks.
inline std::u16string TrimLeft(std::u16string_view s) {
    return detail::TrimLeft(s);
}
inline std::wstring TrimLeft(std::wstring_view s) {
    return detail::TrimLeft(s);
}
inline std::u16string TrimRight(std::u16string_view s) {
    return detail::TrimRight(s);
}
inline std::wstring TrimRight(std::wstring_view s) {
    return detail::TrimRight(s);
}
inline std::u16string Trim(std::u16string_view s) {
    return detail::Trim(s);
}
inline std::wstring Trim(std::wstring_view s) {
    return detail::Trim(s);
}

// True for an empty text and for one made of blanks only.
inline bool IsBlank(std::u16string_view s) {
    return detail::IsBlank(s);
}
inline bool IsBlank(std::wstring_view s) {
    return detail::IsBlank(s);
}

// Only A-Z are lowered: the same answer on every system (search patterns, file extensions).
inline std::u16string ToLowerAscii(std::u16string_view s) {
    return detail::ToLowerAscii(s);
}
inline std::wstring ToLowerAscii(std::wstring_view s) {
    return detail::ToLowerAscii(s);
}

// Lower case for display texts. The char16_t form lowers ASCII and Latin-1 letters (the same
// answer in both builds); the wchar_t form on Windows asks the system (CharLowerBuffW), so it
// lowers every script the system knows.
std::u16string ToLower(std::u16string_view s);
std::wstring ToLower(std::wstring_view s);

// Every occurrence of `from`, left to right, without rescanning replaced text; an empty `from`
// leaves the text as it is.
inline std::u16string ReplaceAll(std::u16string_view s, std::u16string_view from, std::u16string_view to) {
    return detail::ReplaceAll(s, from, to);
}
inline std::wstring ReplaceAll(std::wstring_view s, std::wstring_view from, std::wstring_view to) {
    return detail::ReplaceAll(s, from, to);
}

// The text without any of the characters in `chars`.
inline std::u16string RemoveChars(std::u16string_view s, std::u16string_view chars) {
    return detail::RemoveChars(s, chars);
}
inline std::wstring RemoveChars(std::wstring_view s, std::wstring_view chars) {
    return detail::RemoveChars(s, chars);
}

// <0, 0, >0 comparing code units after lowering ASCII and Latin-1 letters.
inline int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    return detail::CompareNoCase(a, b);
}
inline int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    return detail::CompareNoCase(a, b);
}

// Position of the first occurrence at or after `start`, or -1 when absent.
inline int Find(std::u16string_view s, std::u16string_view what, std::size_t start = 0) {
    return detail::Find(s, what, start);
}
inline int Find(std::wstring_view s, std::wstring_view what, std::size_t start = 0) {
    return detail::Find(s, what, start);
}
inline int Find(std::u16string_view s, char16_t c, std::size_t start = 0) {
    return detail::Find(s, std::u16string_view(&c, 1), start);
}
inline int Find(std::wstring_view s, wchar_t c, std::size_t start = 0) {
    return detail::Find(s, std::wstring_view(&c, 1), start);
}

// The first / last `count` characters, or the whole text when it is shorter.
inline std::u16string Left(std::u16string_view s, std::size_t count) {
    return std::u16string(s.substr(0, count));
}
inline std::wstring Left(std::wstring_view s, std::size_t count) {
    return std::wstring(s.substr(0, count));
}
inline std::u16string Right(std::u16string_view s, std::size_t count) {
    return std::u16string(s.substr(s.size() - std::min(count, s.size())));
}
inline std::wstring Right(std::wstring_view s, std::size_t count) {
    return std::wstring(s.substr(s.size() - std::min(count, s.size())));
}

// Up to `count` characters from `start`; empty when `start` lies at or beyond the end.
inline std::u16string Mid(std::u16string_view s, std::size_t start,
                          std::size_t count = std::u16string_view::npos) {
    return detail::Mid(s, start, count);
}
inline std::wstring Mid(std::wstring_view s, std::size_t start, std::size_t count = std::wstring_view::npos) {
    return detail::Mid(s, start, count);
}

} // namespace pb
