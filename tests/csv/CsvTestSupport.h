#pragma once
// Small helpers shared by the codec's tests: layouts, entries as one readable line, and an import
// of bytes in memory into a phonebook stand-in that answers as the engine does.
#include "exchange/csv/CsvImporter.h"
#include "exchange/csv/CsvLayout.h"
#include "exchange/csv/CsvProbe.h"
#include "text/CodePage.h"
#include "exchange/csv/MemorySource.h"
#include "text/Utf8.h"

#include <set>
#include <string>
#include <vector>

namespace csvtest {

using csv::CsvField;

inline const std::vector<CsvField> kDefaultFields = {CsvField::Name,         CsvField::FaxNumber,
                                                     CsvField::Organization, CsvField::PhoneNumber,
                                                     CsvField::EmailAddress, CsvField::Mailbox};
// The characters of fax numbers and mailboxes of the built-in English texts.
inline const std::u16string kFaxCharacters = u"0123456789 +()*#,./|-";
inline const std::u16string kMailboxCharacters = u"0123456789";

inline csv::CsvLayout Layout(std::u16string record = u"\r\n", std::u16string field = u",",
                             std::vector<CsvField> fields = kDefaultFields, bool utf8 = true) {
    csv::CsvLayout layout;
    layout.recordDelimiter = std::move(record);
    layout.fieldDelimiter = std::move(field);
    layout.fields = std::move(fields);
    layout.utf8 = utf8;
    return layout;
}

// "name|fax|organization|phone|email|mailbox", in UTF-8.
inline std::string Line(const csv::ImportedEntry& e) {
    return text::ToUtf8(e.name + u"|" + e.faxNumber + u"|" + e.organization + u"|" + e.phoneNumber + u"|" +
                        e.emailAddress + u"|" + e.mailbox);
}

struct Imported {
    bool read = false;
    std::vector<std::string> entries;
    csv::ImportCounters counters;
};

// What the file's start shows (CsvProbe), as the dialog looks at it when the file is chosen.
inline csv::CsvProbe LookAt(const std::string& bytes, const csv::CsvLayout& layout,
                            bool findDelimiter = false, size_t piece = SIZE_MAX) {
    csv::MemorySource source(bytes, piece);
    const text::Windows1252 codec;
    csv::CsvReader reader(source, layout, codec);
    csv::CsvProbe probe;
    probe.Look(reader, kFaxCharacters, findDelimiter);
    return probe;
}

// Imports into a stand-in phonebook that refuses a blank name (1), a name and fax number it
// already holds (18) and anything past `capacity` entries (16), as the store and engine do.
// With `headings`, the columns are those a look at the file matched first.
inline Imported Import(const std::string& bytes, const csv::CsvLayout& layout, size_t piece = SIZE_MAX,
                       size_t capacity = 1000, bool headings = false) {
    const csv::CsvProbe probe = headings ? LookAt(bytes, layout, false, piece) : csv::CsvProbe();
    csv::MemorySource source(bytes, piece);
    const text::Windows1252 codec;
    csv::CsvReader reader(source, layout, codec);
    const csv::CsvRecordRules rules(kFaxCharacters, kMailboxCharacters);
    Imported result;
    std::set<std::u16string> keys;
    auto add = [&](const csv::ImportedEntry& e) {
        if (e.name.find_first_not_of(u" \t\r\n\v\f") == std::u16string::npos)
            return 1;
        if (result.entries.size() >= capacity)
            return 16;
        if (!keys.insert(e.name + u'\n' + e.faxNumber).second)
            return 18;
        result.entries.push_back(Line(e));
        return 0;
    };
    result.read =
        csv::CsvImporter().Run(reader, rules, add, result.counters, headings ? &probe.map : nullptr);
    return result;
}

inline std::string Utf16(const std::u16string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    }
    return out;
}

} // namespace csvtest
