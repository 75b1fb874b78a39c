#pragma once
// Conversions at the seam between Win32 texts (wchar_t), portable texts (char16_t) and 8-bit
// texts (the ANSI code page of the old phonebook format, UTF-8 of the CSV files).

#include <windows.h>

#include <string>
#include <string_view>

#include "text/Utf8.h"

namespace pb {

// The system's ANSI code page (without best-fit mapping: a character the page lacks becomes "?"
// and is counted, never a look-alike) and UTF-8, both ways; the text layer converts.
std::string ToAnsi(std::wstring_view text, text::ConversionReport* report = nullptr);
std::wstring FromAnsi(std::string_view text, text::ConversionReport* report = nullptr);
std::string ToUtf8(std::wstring_view text, text::ConversionReport* report = nullptr);
std::wstring FromUtf8(std::string_view text, text::ConversionReport* report = nullptr);

// wchar_t and char16_t are both UTF-16 on Windows: a copy or a view, no conversion.
std::u16string ToU16(std::wstring_view text);
std::wstring ToWide(std::u16string_view text);
inline std::u16string_view AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The window's whole text (GetWindowTextW), empty for a null or vanished window.
std::wstring GetWindowTextString(HWND window);

} // namespace pb
