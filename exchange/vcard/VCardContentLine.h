#pragma once
// One content line of a card, taken apart: "item1.TEL;TYPE=work,fax;PREF=1:+1 555 0100".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vcard {

struct VCardParameter {
    std::string name;                // upper case; a 2.1 bare word ("WORK") is given its name
    std::vector<std::string> values; // as written, quotes removed, split at the commas
};

struct VCardContentLine {
    std::string group; // "item1" of "item1.TEL", as written; empty when none
    std::string name;  // upper case
    std::vector<VCardParameter> parameters;
    std::string value; // the bytes after the colon, not decoded

    // Whether a parameter `upperName` holds `value`, compared without case ("TYPE", "fax").
    bool Has(std::string_view upperName, std::string_view value) const;
    // The first value of parameter `upperName`; null when the line has none.
    const std::string* First(std::string_view upperName) const;
    bool QuotedPrintable() const;
    // BEGIN:VCARD and END:VCARD, with `upperName` "BEGIN" or "END".
    bool IsMarker(std::string_view upperName) const;
};

// Takes apart a line's name and parameters (`head`: everything before the colon); `out.value`
// is left as it was.
void ParseHead(std::string_view head, VCardContentLine& out);

// Takes apart one unfolded line. False for a line that has no colon outside double quotes:
// a blank line, text between cards, or the data of a value that a writer did not fold (2.1
// base64 lines) are none of a card's properties.
bool ParseContentLine(std::string_view line, VCardContentLine& out);

} // namespace vcard
