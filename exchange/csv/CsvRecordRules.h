#pragma once
#include "exchange/csv/CsvLayout.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/ImportedEntry.h"

#include <string>
#include <vector>

namespace csv {

enum class RuleResult {
    Accepted,
    NoFaxNumber,         // the fax number is empty
    BadFaxCharacter,     // the fax number holds a character the fax characters lack
    BadMailboxCharacter, // the mailbox holds a character the mailbox characters lack
};

// Turns a record's values into an entry, as the phonebook would take it from the user: unquoted
// values are trimmed (a quoted value keeps its blanks) and a fax number loses its dashes, quoted
// or not. The name, when empty, is built from its two parts.
class CsvRecordRules {
public:
    // The character lists are plain lists (each character allowed as it stands).
    CsvRecordRules(std::u16string faxCharacters, std::u16string mailboxCharacters);

    RuleResult Apply(const CsvLayout& layout, const std::vector<CsvValue>& values, ImportedEntry& out) const;
    // Values without their quoting, each taken as unquoted.
    RuleResult Apply(const CsvLayout& layout, const std::vector<std::u16string>& values,
                     ImportedEntry& out) const;

    // The text a value gives `field`: what Apply stores, before the checks.
    static std::u16string FieldText(CsvField field, const CsvValue& value);

private:
    std::u16string faxCharacters_;
    std::u16string mailboxCharacters_;
};

} // namespace csv
