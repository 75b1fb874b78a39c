#include "platform/TextConversion.h"

#include <climits>

namespace pb {
namespace {

std::string ToMultiByte(UINT codePage, DWORD flags, const char* defaultChar, std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, defaultChar, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, out.data(), size, defaultChar, nullptr);
    return out;
}

std::wstring FromMultiByte(UINT codePage, std::string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), size);
    return out;
}

} // namespace

std::string ToAnsi(std::wstring_view text) {
    // A system whose ANSI code page is UTF-8 refuses both the flag and the default character.
    if (GetACP() == CP_UTF8)
        return ToMultiByte(CP_UTF8, 0, nullptr, text);
    return ToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, "?", text);
}

std::wstring FromAnsi(std::string_view text) {
    return FromMultiByte(CP_ACP, text);
}

std::string ToUtf8(std::wstring_view text) {
    return ToMultiByte(CP_UTF8, 0, nullptr, text);
}

std::wstring FromUtf8(std::string_view text) {
    return FromMultiByte(CP_UTF8, text);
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
