#pragma once
// The phonebook keeps a name as one text; a card wants it in parts too (N), which address books
// sort and show by. The parts are guessed from how people write names.
#include <string_view>

namespace vcard {

struct NameParts {
    std::u16string_view family;
    std::u16string_view given;
};

// "Berg, Anna" (a comma: the family name first) gives family "Berg" and given "Anna"; without a
// comma, the last word is the family name and the words before it, as they were typed, the given
// name ("Anna Maria Berg"); a single word is a family name. Blanks around the parts are dropped.
// The parts point into `name`.
NameParts SplitName(std::u16string_view name);

} // namespace vcard
