#include "platform/WideString.h"

namespace pb {

std::u16string ToLower(std::u16string_view s) {
    return detail::ToLowerLatin1(s);
}

#ifndef _WIN32
// Without the system's tables the wide form lowers what the portable form lowers; the Windows
// build defines it in WideStringWin.cpp.
std::wstring ToLower(std::wstring_view s) {
    return detail::ToLowerLatin1(s);
}
#endif

} // namespace pb
