#include "exchange/csv/CsvRecordRules.h"

#include <algorithm>

namespace csv {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string Trimmed(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool AllIn(const std::u16string& text, const std::u16string& allowed) {
    return std::all_of(text.begin(), text.end(),
                       [&](char16_t c) { return allowed.find(c) != std::u16string::npos; });
}

} // namespace

CsvRecordRules::CsvRecordRules(std::u16string faxCharacters, std::u16string mailboxCharacters)
    : faxCharacters_(std::move(faxCharacters)), mailboxCharacters_(std::move(mailboxCharacters)) {}

std::u16string CsvRecordRules::FieldText(CsvField field, const CsvValue& value) {
    // Quotes keep blanks that belong to a value (our own export quotes " ACME "), so a quoted
    // value is not trimmed.
    std::u16string text = value.quoted ? value.text : Trimmed(value.text);
    // People write fax numbers with dashes between groups of digits; the dialling string has
    // none. Quotes change nothing here: address books that quote every value write
    // "(123) 555-1111" for the number another writes unquoted.
    if (field == CsvField::FaxNumber)
        std::erase(text, u'-');
    return text;
}

RuleResult CsvRecordRules::Apply(const CsvLayout& layout, const std::vector<std::u16string>& values,
                                 ImportedEntry& out) const {
    std::vector<CsvValue> unquoted;
    unquoted.reserve(values.size());
    for (const auto& v : values)
        unquoted.push_back({v, false});
    return Apply(layout, unquoted, out);
}

RuleResult CsvRecordRules::Apply(const CsvLayout& layout, const std::vector<CsvValue>& values,
                                 ImportedEntry& out) const {
    out = ImportedEntry{};
    std::u16string part1, part2;
    const size_t count = std::min(layout.fields.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        const CsvField field = layout.fields[i];
        std::u16string text = FieldText(field, values[i]);
        switch (field) {
        case CsvField::Name:
            out.name = std::move(text);
            break;
        case CsvField::NamePart1:
            part1 = std::move(text);
            break;
        case CsvField::NamePart2:
            part2 = std::move(text);
            break;
        case CsvField::FaxNumber:
            out.faxNumber = std::move(text);
            break;
        case CsvField::Organization:
            out.organization = std::move(text);
            break;
        case CsvField::PhoneNumber:
            out.phoneNumber = std::move(text);
            break;
        case CsvField::EmailAddress:
            out.emailAddress = std::move(text);
            break;
        case CsvField::Mailbox:
            out.mailbox = std::move(text);
            break;
        }
    }
    // The two parts with one space between them; a missing part leaves no stray space behind
    // (a name "John " would be a different entry from "John").
    if (out.name.empty())
        out.name = part1.empty() || part2.empty() ? part1 + part2 : part1 + u' ' + part2;
    if (out.faxNumber.empty())
        return RuleResult::NoFaxNumber;
    if (!AllIn(out.faxNumber, faxCharacters_))
        return RuleResult::BadFaxCharacter;
    if (!AllIn(out.mailbox, mailboxCharacters_))
        return RuleResult::BadMailboxCharacter;
    return RuleResult::Accepted;
}

} // namespace csv
