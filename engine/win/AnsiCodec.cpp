/*
 * Converts between the ANSI code page and UTF-16 with the Win32 calls, each made twice: first to
 * size the output, then to fill it.
 */
#include "AnsiCodec.h"

#include <windows.h>

namespace pbengine {

std::u16string AnsiCodec::Widen(std::string_view bytes) const {
    // Empty input returns early, and a failed conversion gives an empty string.
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(n > 0 ? n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

std::string AnsiCodec::Narrow(std::u16string_view text) const {
    if (text.empty())
        return {};
    auto* w = reinterpret_cast<const wchar_t*>(text.data());
    // Characters with no ANSI form become '?'.
    const int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), nullptr, 0, "?", nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), out.data(), n, "?", nullptr);
    return out;
}

} // namespace pbengine
