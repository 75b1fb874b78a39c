#include "csv/win/AnsiCodePage.h"

#include <windows.h>

namespace csv {

std::string AnsiCodePage::Narrow(std::u16string_view text) const {
    if (text.empty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int n =
        WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string AnsiCodePage::Widen(std::string_view bytes) const {
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(n > 0 ? n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

size_t AnsiCodePage::CompleteLength(std::string_view bytes) const {
    // Walked from the start, which is a character's: a lead byte takes the next byte with it,
    // so the last byte is a lone lead byte only when the walk steps past the end.
    size_t i = 0;
    while (i < bytes.size())
        i += IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) ? 2 : 1;
    return i > bytes.size() ? bytes.size() - 1 : bytes.size();
}

} // namespace csv
