// ReadFile and LooksLikeVCard (VCard.h): a file's cards, their encoding, and what each became.
#include "exchange/vcard/VCard.h"

#include "exchange/vcard/VCardAscii.h"
#include "exchange/vcard/VCardCards.h"
#include "exchange/vcard/VCardContactMapping.h"
#include "exchange/vcard/VCardLineReader.h"
#include "exchange/vcard/VCardValues.h"
#include "text/Utf8.h"

namespace vcard {
namespace {

constexpr unsigned kWindows1252 = 1252;

// Whether every value of the 2.1 cards that names no CHARSET is UTF-8. Older desktop programs
// write their 8-bit page and say nothing; one such value means the whole file was written so
// (a name's two bytes that happen to look like UTF-8 are two 8-bit letters too).
bool Utf8WithoutCharset(const VCardRawFile& file) {
    for (const VCardRawCard& card : file.cards) {
        if (VersionOf(card) != VCardVersion::V21)
            continue;
        for (const VCardContentLine& line : card.lines) {
            if (!line.First("CHARSET") && !text::IsValidUtf8(ValueBytes(line)))
                return false;
        }
    }
    return true;
}

} // namespace

ImportFile ReadFile(std::string_view bytes, const ImportRules& rules) {
    const VCardRawFile raw = SplitCards(bytes);
    ImportFile file;
    file.counts.unreadable = raw.unclosed;
    // Behind a byte-order mark the file says it is UTF-8, whatever it holds.
    Charset withoutCharset = Charset::Utf8;
    if (!raw.byteOrderMark && !Utf8WithoutCharset(raw)) {
        withoutCharset = Charset::Windows1252;
        file.counts.readAsCodePage = kWindows1252;
    }

    const VCardContactMapping mapping(rules);
    for (const VCardRawCard& card : raw.cards) {
        ++file.counts.cards;
        Contact contact;
        GroupCard group;
        switch (mapping.Map(card, withoutCharset, contact, group)) {
        case CardOutcome::Contact:
            file.contacts.push_back(std::move(contact));
            break;
        case CardOutcome::Group:
            group.contactsBefore = file.contacts.size();
            file.groups.push_back(std::move(group));
            break;
        case CardOutcome::NoName:
            ++file.counts.unreadable;
            break;
        case CardOutcome::NoFaxNumber:
            ++file.counts.noFaxNumber;
            break;
        case CardOutcome::BadFaxNumber:
            ++file.counts.badFaxNumber;
            break;
        }
    }
    return file;
}

bool LooksLikeVCard(std::string_view bytes) {
    VCardLineReader reader(bytes);
    std::string text;
    while (reader.Next(text)) {
        if (TrimBlanks(text).empty())
            continue;
        VCardContentLine line;
        return ParseContentLine(text, line) && line.IsMarker("BEGIN");
    }
    return false;
}

} // namespace vcard
