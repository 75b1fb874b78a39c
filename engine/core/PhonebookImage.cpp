/*
 * Looks up a record's position by id with a binary search, relying on records being kept sorted by
 * id; an absent id gives -1.
 */
#include "PhonebookImage.h"

#include <algorithm>

namespace pbengine {

int PhonebookImage::Find(uint16_t id) const {
    auto it = std::lower_bound(records.begin(), records.end(), id,
                               [](const Record& r, uint16_t value) { return r.id < value; });
    if (it == records.end() || it->id != id)
        return -1;
    return static_cast<int>(it - records.begin());
}

} // namespace pbengine
