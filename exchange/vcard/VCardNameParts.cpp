#include "VCardNameParts.h"

namespace vcard {
namespace {

// What parts words: a space or a tab. A no-break space is typed to keep two words together, so
// it does not.
constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view Trimmed(std::u16string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

NameParts SplitName(std::u16string_view name) {
    if (const size_t comma = name.find(u','); comma != std::u16string_view::npos)
        return {Trimmed(name.substr(0, comma)), Trimmed(name.substr(comma + 1))};
    const std::u16string_view whole = Trimmed(name);
    const size_t lastBlank = whole.find_last_of(kBlanks);
    if (lastBlank == std::u16string_view::npos)
        return {whole, {}};
    return {whole.substr(lastBlank + 1), Trimmed(whole.substr(0, lastBlank))};
}

} // namespace vcard
