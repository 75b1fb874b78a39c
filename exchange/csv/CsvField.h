#pragma once

namespace csv {

// The fields a column of a delimited text file can stand for. A name may come whole or in
// two parts (given name, family name) that the import joins.
enum class CsvField {
    Name,
    NamePart1,
    NamePart2,
    FaxNumber,
    Organization,
    PhoneNumber,
    EmailAddress,
    Mailbox
};

} // namespace csv
