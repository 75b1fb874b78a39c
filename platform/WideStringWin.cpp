// The Windows form of the wide lower-casing: the system's tables cover every script.
#include "platform/WideString.h"

#include <windows.h>

#include <climits>

namespace pb {

std::wstring ToLower(std::wstring_view s) {
    std::wstring out(s);
    if (!out.empty() && out.size() <= static_cast<std::size_t>(ULONG_MAX / 2))
        CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

} // namespace pb
