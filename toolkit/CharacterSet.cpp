/*
 * Fills a set with the characters and ranges that a definition names.
 */
#include "toolkit/CharacterSet.h"

CharacterSet CharacterSet::Parse(std::u16string_view definition) {
    CharacterSet set;
    set.Apply(definition, true);
    return set;
}

void CharacterSet::Apply(std::u16string_view definition, bool allowed) {
    ForEachNamed(definition, [&](char16_t first, char16_t last) {
        // A std::size_t counter stops after 0xFFFF, whereas a char16_t counter would wrap to 0 and
        // never end.
        for (std::size_t c = first; c <= last; ++c)
            flags_.set(c, allowed);
    });
}
