#pragma once
// Text helpers shared by the store's source files. Internal to the store.

#include <string>
#include <string_view>

namespace pb::store_detail {

// wchar_t and char16_t are both UTF-16 on Windows.
inline std::u16string_view AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring_view AsWide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

// A text for the engine of format Char: wide as it is, 8-bit in the ANSI code page.
template <class Char> std::basic_string<Char> EngineText(std::wstring_view text);
// The engine's text of format Char as a wide string.
template <class Char> std::wstring FromEngineText(std::basic_string_view<Char> text);

} // namespace pb::store_detail
