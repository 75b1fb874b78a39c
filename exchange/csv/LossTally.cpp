/*
 * Sums the losses and keeps the first kNamesShown entries' names for Names to list.
 */
#include "exchange/csv/LossTally.h"

namespace csv {

void LossTally::Add(size_t count, const std::u16string& name) {
    if (count == 0)
        return;
    count_ += count;
    if (++entries_ <= kNamesShown)
        names_.push_back(name);
}

std::u16string LossTally::Names() const {
    std::u16string out;
    for (const std::u16string& name : names_) {
        if (!out.empty())
            out += u", ";
        out += u'"' + name + u'"';
    }
    // More entries had losses than names were kept, so the unnamed ones show as an ellipsis.
    if (entries_ > names_.size())
        out += u" \u2026";
    return out;
}

} // namespace csv
