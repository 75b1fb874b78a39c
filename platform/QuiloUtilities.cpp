/*
 * Checks an e-mail address in three steps. Every character is screened, the text is split at its
 * single '@', and then the local part and the domain are checked separately.
 */
#include "platform/QuiloUtilities.h"

namespace QuiloUtilities {
namespace {

bool IsForbidden(char16_t c) {
    // Rejects blanks and C0 controls (up to 0x20), DEL, and the C1 controls 0x80 to 0x9F, along
    // with the listed punctuation.
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    return std::u16string_view(u"()<>,;:\"[]\\").find(c) != std::u16string_view::npos;
}

bool IsValidLocalPart(std::u16string_view local) {
    return !local.empty() && local.front() != u'.' && local.back() != u'.' &&
           local.find(u"..") == std::u16string_view::npos;
}

bool IsValidDomain(std::u16string_view domain) {
    if (domain.find(u'.') == std::u16string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find(u'.', start);
        // For the last label, dot is npos, which substr takes as "to the end". For example, "x.b-"
        // gives the labels "x" and "b-", and the second fails.
        const std::u16string_view label =
            domain.substr(start, dot == std::u16string_view::npos ? dot : dot - start);
        if (label.empty() || label.front() == u'-' || label.back() == u'-')
            return false;
        if (dot == std::u16string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace

bool IsEmailAddressValid(std::u16string_view text) {
    for (const char16_t c : text)
        if (IsForbidden(c))
            return false;
    const std::size_t at = text.find(u'@');
    // Zero '@' fails, and so do two or more: the second search starts after the first '@' and
    // finds any extra one.
    if (at == std::u16string_view::npos || text.find(u'@', at + 1) != std::u16string_view::npos)
        return false;
    return IsValidLocalPart(text.substr(0, at)) && IsValidDomain(text.substr(at + 1));
}

} // namespace QuiloUtilities
