#include "platform/TextConversion.h"

#include <climits>

#include "text/CodePage.h"

namespace pb {

// The conversions themselves live in the text layer; these are the seams where Win32's wchar_t
// meets its char16_t (both UTF-16 on Windows).
std::string ToAnsi(std::wstring_view text, text::ConversionReport* report) {
    return text::SystemCodePage().Narrow(AsU16(text), report);
}

std::wstring FromAnsi(std::string_view text, text::ConversionReport* report) {
    return ToWide(text::SystemCodePage().Widen(text, report));
}

std::string ToUtf8(std::wstring_view text, text::ConversionReport* report) {
    return text::ToUtf8(AsU16(text), report);
}

std::wstring FromUtf8(std::string_view text, text::ConversionReport* report) {
    return ToWide(text::FromUtf8(text, report));
}

std::u16string ToU16(std::wstring_view text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring ToWide(std::u16string_view text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::wstring GetWindowTextString(HWND window) {
    if (window == nullptr)
        return {};
    // The text may grow between the two calls; read until it fits.
    for (int capacity = GetWindowTextLengthW(window) + 1; capacity > 0 && capacity < INT_MAX / 2;
         capacity *= 2) {
        std::wstring text(static_cast<std::size_t>(capacity), L'\0');
        const int copied = GetWindowTextW(window, text.data(), capacity);
        if (copied < capacity - 1 || copied == 0) {
            text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
            return text;
        }
    }
    return {};
}

} // namespace pb
