/*
 * Formats wchar_t text with SafeFormat by reinterpreting its code units as char16_t, then
 * reinterpreting the result back, so lengths stay unchanged.
 */
#include "platform/WideFormat.h"

namespace pb {

std::wstring FormatW(std::wstring_view format, std::initializer_list<FormatArg> args) {
    const std::u16string text = SafeFormat(
        std::u16string_view(reinterpret_cast<const char16_t*>(format.data()), format.size()), args);
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

} // namespace pb
