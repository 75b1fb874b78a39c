// The lookup of an entry's attribute. Servers send attribute names in the case of their schema
// ("facsimileTelephoneNumber") or of the request, and the attribute map may be typed by an
// administrator in any case: names compare without case, as the protocol defines them.
#include "directory/DirectoryConnection.h"

#include "directory/DirectoryAscii.h"

namespace pb {

const std::vector<std::string>* DirectoryRawEntry::Values(std::string_view name) const {
    for (const auto& [attribute, values] : attributes)
        if (EqualsIgnoringAsciiCase(attribute, name))
            return &values;
    return nullptr;
}

} // namespace pb
