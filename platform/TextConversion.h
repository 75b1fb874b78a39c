#pragma once
// Conversions at the seam between Win32 texts (wchar_t), portable texts (char16_t) and 8-bit
// texts (the ANSI code page of the old phonebook format, UTF-8 of the CSV files).

#include <windows.h>

#include <string>
#include <string_view>

namespace pb {

// The ANSI code page without best-fit mapping: a character the code page lacks becomes '?',
// never a look-alike (a look-alike would silently change names and numbers).
std::string ToAnsi(std::wstring_view text);
// ANSI code page to wide; bytes that are invalid in the code page become U+FFFD or the system's
// default character.
std::wstring FromAnsi(std::string_view text);

// UTF-8 both ways; unpaired surrogates and invalid bytes become U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// wchar_t and char16_t are both UTF-16 on Windows: a copy, no conversion.
std::u16string ToU16(std::wstring_view text);
std::wstring ToWide(std::u16string_view text);

// The window's whole text (GetWindowTextW), empty for a null or vanished window.
std::wstring GetWindowTextString(HWND window);

} // namespace pb
