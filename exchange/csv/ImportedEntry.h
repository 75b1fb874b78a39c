#pragma once
#include <string>

namespace csv {

// One record of an import as it goes to the phonebook: the name already built from its parts.
struct ImportedEntry {
    std::u16string name, faxNumber, organization, phoneNumber, emailAddress, mailbox;
};

} // namespace csv
