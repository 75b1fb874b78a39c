#pragma once
// The codec's texts are char16_t; the windows' are wchar_t, which is the same UTF-16 on Windows.
#include <string>
#include <string_view>

inline std::u16string AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring AsWide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
