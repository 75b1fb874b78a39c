/*
 * Turns one raw card into a Contact or a GroupCard and reports which it became. Map takes the
 * escape rules and charset from the card's version and builds one decoder. It then asks a helper
 * for each field, and each helper scans card.lines by upper-case name and hands competing lines to
 * ChooseAmong. The ImportRules are held by reference, so they must outlive the mapping. Each of
 * contact and group is reset just before it is filled.
 */
#include "exchange/vcard/VCardContactMapping.h"

#include "exchange/vcard/VCardAscii.h"
#include "exchange/vcard/VCardChoice.h"

#include <algorithm>
#include <set>
#include <string>

namespace vcard {
namespace {

constexpr std::u16string_view kUuidScheme = u"urn:uuid:";
constexpr std::u16string_view kTelScheme = u"tel:";
constexpr std::u16string_view kFaxWord = u"fax";
constexpr std::string_view kGroupKind = "group";

using Lines = std::vector<const VCardContentLine*>;

// The pointers point into card.lines, so the result holds only while the card lives unchanged;
// upperName must be upper case, as ParseHead stores names.
Lines LinesNamed(const VCardRawCard& card, std::string_view upperName) {
    Lines lines;
    for (const VCardContentLine& line : card.lines) {
        if (line.name == upperName)
            lines.push_back(&line);
    }
    return lines;
}

std::u16string Trimmed(std::u16string_view text) {
    return std::u16string(TrimBlanks(text));
}

// Every bracket goes, not just an outer pair: "[Team] A" becomes "Team A".
std::u16string WithoutBrackets(std::u16string text) {
    std::erase(text, u'[');
    std::erase(text, u']');
    return Trimmed(text);
}

std::u16string WithoutPrefix(std::u16string text, std::u16string_view prefix) {
    if (StartsWithIgnoringCase(text, prefix))
        text.erase(0, prefix.size());
    return Trimmed(text);
}

bool ContainsIgnoringCase(std::u16string_view text, std::u16string_view word) {
    // Matches anywhere in the text, so labels such as "Office fax" and "Telefax" both count.
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, word.size()), word))
            return true;
    }
    return false;
}

bool AllIn(std::u16string_view text, std::u16string_view allowed) {
    return std::all_of(text.begin(), text.end(),
                       [&](char16_t c) { return allowed.find(c) != std::u16string_view::npos; });
}

// The first non-empty text among `lines`.
std::u16string FirstText(const Lines& lines, const VCardValueDecoder& decoder) {
    for (const VCardContentLine* line : lines) {
        std::u16string text = Trimmed(decoder.Text(*line));
        if (!text.empty())
            return text;
    }
    return {};
}

std::u16string FirstComponent(const Lines& lines, const VCardValueDecoder& decoder) {
    for (const VCardContentLine* line : lines) {
        std::u16string text = Trimmed(decoder.Pieces(*line, u';').front());
        if (!text.empty())
            return text;
    }
    return {};
}

// N is Family;Given;Additional;Prefix;Suffix: the name a person is called by is "Given Family".
std::u16string NameFromN(const Lines& lines, const VCardValueDecoder& decoder) {
    for (const VCardContentLine* line : lines) {
        const std::vector<std::u16string> parts = decoder.Pieces(*line, u';');
        const std::u16string family = Trimmed(parts[0]);
        const std::u16string given = parts.size() > 1 ? Trimmed(parts[1]) : std::u16string();
        // The space goes in only when both parts are there: N:Doe;Jane gives "Jane Doe", N:Doe;
        // gives "Doe".
        std::u16string name = given.empty() || family.empty() ? given + family : given + u' ' + family;
        if (!name.empty())
            return name;
    }
    return {};
}

// Each source is tried only when the one before gave nothing, so any FN wins over N and N over
// ORG.
std::u16string NameOf(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    std::u16string name = FirstText(LinesNamed(card, "FN"), decoder);
    if (name.empty())
        name = NameFromN(LinesNamed(card, "N"), decoder);
    if (name.empty())
        name = FirstComponent(LinesNamed(card, "ORG"), decoder);
    return name;
}

bool IsGroupCard(const VCardRawCard& card) {
    for (const VCardContentLine& line : card.lines) {
        // Either property counts wherever it stands in the card; its value is trimmed and compared
        // without case, so "KIND: Group" matches.
        if ((line.name == "KIND" || line.name == "X-ADDRESSBOOKSERVER-KIND") &&
            EqualsIgnoringCase(TrimBlanks(line.value), kGroupKind))
            return true;
    }
    return false;
}

// A TEL's number: a tel: URI (4.0) without its scheme and its parameters (";ext=12").
std::u16string TelNumber(const VCardContentLine& line, const VCardValueDecoder& decoder) {
    std::u16string number = Trimmed(decoder.Text(line));
    if (StartsWithIgnoringCase(number, kTelScheme)) {
        number.erase(0, kTelScheme.size());
        // tel:+1-555-0100;ext=12 gives "+1-555-0100"; a value without the scheme keeps any ';' it
        // holds.
        number = Trimmed(number.substr(0, number.find(u';')));
    }
    return number;
}

// People write fax numbers with dashes between groups of digits; the dialling string has none.
std::u16string FaxForm(std::u16string number) {
    // Only '-' is taken out; spaces, dots and brackets stay and are judged later against the
    // allowed fax characters.
    std::erase(number, u'-');
    return Trimmed(number);
}

// The groups whose custom label says "fax": a phone writes a number under a label of the
// person's own as "item2.TEL" with "item2.X-ABLabel:Office fax". Upper case, as groups compare.
std::set<std::string> FaxLabelledGroups(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    std::set<std::string> groups;
    for (const VCardContentLine* line : LinesNamed(card, "X-ABLABEL")) {
        // An ungrouped label belongs to no TEL, so only grouped ones count; the group is
        // upper-cased because ParseHead keeps groups as written.
        if (!line->group.empty() && ContainsIgnoringCase(decoder.Text(*line), kFaxWord))
            groups.insert(AsciiUpperCopy(line->group));
    }
    return groups;
}

struct Numbers {
    std::u16string fax, phone;
};

Numbers NumbersOf(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    Lines faxLines, phoneLines;
    std::vector<std::u16string> faxes, phones;
    const std::set<std::string> faxGroups = FaxLabelledGroups(card, decoder);
    for (const VCardContentLine* line : LinesNamed(card, "TEL")) {
        std::u16string number = TelNumber(*line, decoder);
        // An ungrouped TEL looks up "", which is never in faxGroups; a TEL typed PAGER and not FAX
        // gives neither number.
        if (line->Has("TYPE", "FAX") || faxGroups.contains(AsciiUpperCopy(line->group))) {
            number = FaxForm(std::move(number));
            // Dashes come off before the emptiness test, so a number of dashes alone is no fax.
            if (!number.empty()) {
                faxLines.push_back(line);
                faxes.push_back(std::move(number));
            }
        } else if (!line->Has("TYPE", "PAGER") && !number.empty()) {
            phoneLines.push_back(line);
            phones.push_back(std::move(number));
        }
    }
    Numbers numbers;
    if (!faxes.empty())
        numbers.fax = faxes[ChooseAmong(faxLines, Fallback::FirstWork)];
    if (!phones.empty())
        numbers.phone = phones[ChooseAmong(phoneLines, Fallback::FirstWork)];
    return numbers;
}

std::u16string EmailOf(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    Lines lines;
    std::vector<std::u16string> addresses;
    for (const VCardContentLine* line : LinesNamed(card, "EMAIL")) {
        std::u16string address = Trimmed(decoder.Text(*line));
        if (!address.empty()) {
            lines.push_back(line);
            addresses.push_back(std::move(address));
        }
    }
    // E-mail falls back on the first address, not on a WORK one as the numbers do.
    return addresses.empty() ? std::u16string() : addresses[ChooseAmong(lines, Fallback::First)];
}

std::vector<std::u16string> CategoriesOf(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    std::vector<std::u16string> categories;
    std::set<std::u16string> seen;
    for (const VCardContentLine* line : LinesNamed(card, "CATEGORIES")) {
        for (std::u16string& piece : decoder.Pieces(*line, u',')) {
            std::u16string category = WithoutBrackets(std::move(piece));
            // The set compares exactly after brackets and blanks are gone, so "[Team]" and "Team"
            // merge while "team" stays apart.
            if (!category.empty() && seen.insert(category).second)
                categories.push_back(std::move(category));
        }
    }
    return categories;
}

std::vector<std::u16string> MembersOf(const VCardRawCard& card, const VCardValueDecoder& decoder) {
    std::vector<std::u16string> members;
    for (const VCardContentLine& line : card.lines) {
        if (line.name != "MEMBER" && line.name != "X-ADDRESSBOOKSERVER-MEMBER")
            continue;
        // Both member properties are read in the card's order; a UID named twice is kept twice.
        std::u16string uid = WithoutPrefix(decoder.Text(line), kUuidScheme);
        if (!uid.empty())
            members.push_back(std::move(uid));
    }
    return members;
}

} // namespace

CardOutcome VCardContactMapping::Map(const VCardRawCard& card, Charset withoutCharset, Contact& contact,
                                     GroupCard& group) const {
    const bool version21 = VersionOf(card) == VCardVersion::V21;
    // A card with no VERSION or an unknown one reads as 2.1 and takes the caller's charset; 3.0
    // and 4.0 are read as UTF-8 with the Text escapes.
    const VCardValueDecoder decoder(version21 ? Escapes::SeparatorOnly : Escapes::Text,
                                    version21 ? withoutCharset : Charset::Utf8);
    std::u16string name = NameOf(card, decoder);
    // The name is found before the kind is checked, so a group card is named by the same FN, N,
    // ORG order.
    if (IsGroupCard(card)) {
        // The phonebook shows a group's name in brackets; a name that holds them would show
        // them twice.
        group = GroupCard{};
        group.name = WithoutBrackets(std::move(name));
        // A name of brackets alone, such as "[ ]", is empty here and makes the card NoName.
        if (group.name.empty())
            return CardOutcome::NoName;
        group.members = MembersOf(card, decoder);
        return CardOutcome::Group;
    }
    // A nameless contact returns before contact is reset, so the caller's Contact keeps what it
    // held.
    if (name.empty())
        return CardOutcome::NoName;

    contact = Contact{};
    contact.name = std::move(name);
    Numbers numbers = NumbersOf(card, decoder);
    contact.faxNumber = std::move(numbers.fax);
    contact.phoneNumber = std::move(numbers.phone);
    contact.organization = FirstComponent(LinesNamed(card, "ORG"), decoder);
    contact.emailAddress = EmailOf(card, decoder);
    contact.mailbox = FirstText(LinesNamed(card, "X-FAX-MAILBOX"), decoder);
    // A mailbox with a character not allowed is dropped alone; the card is still imported.
    if (!AllIn(contact.mailbox, rules_.mailboxCharacters))
        contact.mailbox.clear();
    contact.uid = WithoutPrefix(FirstText(LinesNamed(card, "UID"), decoder), kUuidScheme);
    contact.categories = CategoriesOf(card, decoder);
    // The fax tests come last so that contact is whole for NoFaxNumber and BadFaxNumber too.
    if (contact.faxNumber.empty())
        return CardOutcome::NoFaxNumber;
    if (!AllIn(contact.faxNumber, rules_.faxCharacters))
        return CardOutcome::BadFaxNumber;
    return CardOutcome::Contact;
}

} // namespace vcard
