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

// Whether a 2.1 card holds a value that names no CHARSET and is not UTF-8. Older desktop
// programs write their 8-bit page and say nothing; one such value means the whole file was
// written so (a name's two bytes that happen to look like UTF-8 are two 8-bit letters too).
bool EightBitWithoutCharset(const VCardRawCard& card) {
    if (VersionOf(card) != VCardVersion::V21)
        return false;
    for (const VCardContentLine& line : card.lines) {
        if (!line.First("CHARSET") && !text::IsValidUtf8(ValueBytes(line)))
            return true;
    }
    return false;
}

// The cards of the file read with `withoutCharset` for the values that name none, card by card.
// With `stopAtEightBit`, false as soon as a 2.1 card shows 8-bit text without a CHARSET: the
// file is then read again as a whole in Windows-1252.
bool ReadCards(std::string_view bytes, const ImportRules& rules, Charset withoutCharset, bool stopAtEightBit,
               ImportFile& file, bool& byteOrderMark) {
    const VCardContactMapping mapping(rules);
    bool eightBit = false;
    const VCardSplit split = ForEachCard(bytes, [&](const VCardRawCard& card) {
        if (stopAtEightBit && EightBitWithoutCharset(card)) {
            eightBit = true;
            return false;
        }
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
        return true;
    });
    file.counts.unreadable += split.unclosed;
    byteOrderMark = split.byteOrderMark;
    return !eightBit;
}

} // namespace

ImportFile ReadFile(std::string_view bytes, const ImportRules& rules) {
    // One walk as UTF-8, the usual case, without holding the file's cards; a second one only for
    // a file that turns out to be 8-bit. Behind a byte-order mark the file says it is UTF-8,
    // whatever it holds.
    ImportFile file;
    bool byteOrderMark = false;
    if (ReadCards(bytes, rules, Charset::Utf8, true, file, byteOrderMark))
        return file;
    if (byteOrderMark) {
        file = {};
        ReadCards(bytes, rules, Charset::Utf8, false, file, byteOrderMark);
        return file;
    }
    file = {};
    ReadCards(bytes, rules, Charset::Windows1252, false, file, byteOrderMark);
    file.counts.readAsCodePage = kWindows1252;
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
