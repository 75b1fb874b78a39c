#pragma once
// SafeFormat for Win32 texts: the same rules (see SafeFormat.h), wchar_t in and out.

#include "platform/SafeFormat.h"

#include <string>
#include <string_view>

namespace pb {

std::wstring FormatW(std::wstring_view format, std::initializer_list<FormatArg> args);

} // namespace pb
