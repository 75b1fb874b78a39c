// The writing half of VCard.h: vCard 3.0, which more address books read than 4.0, in UTF-8
// without a byte-order mark (some readers take one for part of the first line).
#include "exchange/vcard/VCard.h"

#include "VCardFolding.h"
#include "VCardNameParts.h"
#include "VCardUid.h"
#include "text/Utf8.h"

#include <initializer_list>

namespace vcard {
namespace {

// About the size of a card with every field filled, to size the file's buffer once.
constexpr size_t kCardBytesGuess = 320;

// The lines of a file's cards, each folded as it is written; the buffers are kept from one line
// to the next.
class CardLines {
public:
    explicit CardLines(std::string& out) : out_(out) {}

    // A line that holds nothing to escape.
    void Plain(std::string_view line) { AppendFolded(line, out_); }

    // `property` (name and parameters) with `components` escaped each and joined by `separator`,
    // which itself stays unescaped: ";" between the parts of a structured value, "," between the
    // values of a list.
    template <typename Components>
    void Joined(std::string_view property, const Components& components, char16_t separator) {
        value_.clear();
        bool first = true;
        for (std::u16string_view component : components) {
            if (!first)
                value_ += separator;
            first = false;
            AppendEscaped(component, value_);
        }
        // Not assign(): GCC 12 warns falsely of overlapping copies there in optimised builds.
        line_.clear();
        line_.append(property);
        line_ += ':';
        text::AppendUtf8(value_, line_);
        AppendFolded(line_, out_);
    }
    void Text(std::string_view property, std::u16string_view value) {
        Joined(property, std::initializer_list<std::u16string_view>{value}, u';');
    }
    // The same, left out when `value` is empty.
    void TextIfAny(std::string_view property, std::u16string_view value) {
        if (!value.empty())
            Text(property, value);
    }

private:
    std::string& out_;
    std::u16string value_;
    std::string line_;
};

// N has five parts: family name, given name, additional names, prefixes, suffixes. The phonebook
// knows the first two at most.
void WriteNameParts(CardLines& lines, std::u16string_view family, std::u16string_view given) {
    lines.Joined("N", std::initializer_list<std::u16string_view>{family, given, {}, {}, {}}, u';');
}

void WriteEntryCard(const ExportEntry& entry, CardLines& lines, std::vector<std::u16string_view>& groups) {
    lines.Plain("BEGIN:VCARD");
    lines.Plain("VERSION:3.0");
    lines.Text("FN", entry.name);
    const NameParts parts = SplitName(entry.name);
    WriteNameParts(lines, parts.family, parts.given);
    lines.TextIfAny("ORG", entry.organization);
    // The fax number is what the phonebook is for: written even when empty, so that the card
    // still shows where the number belongs. Numbers are escaped like every other value: a fax
    // number may hold a comma (a pause in dialling), and readers unescape every value alike.
    lines.Text("TEL;TYPE=WORK,FAX", entry.faxNumber);
    lines.TextIfAny("TEL;TYPE=WORK,VOICE", entry.phoneNumber);
    lines.TextIfAny("EMAIL;TYPE=INTERNET", entry.emailAddress);
    lines.TextIfAny("X-FAX-MAILBOX", entry.mailbox);
    // The phonebook tells its entries apart by name and fax number (it refuses a second entry
    // with both the same), so those two make the UID: editing the organization keeps the card's
    // identity.
    lines.Plain("UID:" + DerivedUid(kEntryUidSeeds, {entry.name, entry.faxNumber}));
    // A group name that is empty would read back as a category of no name.
    groups.clear();
    for (const std::u16string& group : entry.groups) {
        if (!group.empty())
            groups.push_back(group);
    }
    if (!groups.empty())
        lines.Joined("CATEGORIES", groups, u',');
    lines.Plain("END:VCARD");
}

// A group without members has no contact to carry its name in CATEGORIES; a group card keeps it.
// The kind is given as the address books that know group cards in 3.0 write it.
void WriteGroupCard(std::u16string_view name, CardLines& lines) {
    lines.Plain("BEGIN:VCARD");
    lines.Plain("VERSION:3.0");
    lines.Text("FN", name);
    WriteNameParts(lines, name, {});
    lines.Plain("X-ADDRESSBOOKSERVER-KIND:group");
    lines.Plain("UID:" + DerivedUid(kGroupUidSeeds, {name}));
    lines.Plain("END:VCARD");
}

} // namespace

std::string WriteFile(const std::vector<ExportEntry>& entries,
                      const std::vector<std::u16string>& emptyGroups) {
    std::string out;
    out.reserve((entries.size() + emptyGroups.size()) * kCardBytesGuess);
    CardLines lines(out);
    std::vector<std::u16string_view> groups;
    for (const ExportEntry& entry : entries)
        WriteEntryCard(entry, lines, groups);
    for (const std::u16string& name : emptyGroups)
        WriteGroupCard(name, lines);
    return out;
}

} // namespace vcard
