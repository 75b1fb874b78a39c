#pragma once
// From a card's properties to the fields of an entry or a group.
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardCards.h"
#include "exchange/vcard/VCardValues.h"

namespace vcard {

// What a card became.
enum class CardOutcome {
    Contact,
    Group,
    NoName,       // neither FN, nor N, nor ORG gives a name
    NoFaxNumber,  // no TEL typed fax holds a number
    BadFaxNumber, // the fax number chosen holds a character fax numbers may not
};

// Chooses a card's fields among its properties:
// - name: FN; else N as "Given Family"; else ORG's first component;
// - fax: among the TEL typed FAX (or, as phones write a custom label, whose group's X-ABLabel
//   says "fax"), the most preferred, else the first typed WORK, else the first; a tel: URI
//   loses its scheme and parameters, and the number its dashes;
// - phone: the same choice among the TEL neither FAX nor PAGER, dashes kept;
// - organization: ORG's first component; e-mail: the preferred EMAIL, else the first;
// - mailbox: X-FAX-MAILBOX, left empty when it holds a character mailboxes may not;
// - uid: UID without "urn:uuid:"; categories: the CATEGORIES, brackets removed, each once.
// A card with KIND:group (4.0) or X-ADDRESSBOOKSERVER-KIND:group (3.0) is a group named by the
// same choice of name, its members the UIDs its MEMBER (or X-ADDRESSBOOKSERVER-MEMBER) values
// name. Texts are trimmed; nothing is cut to a field's width, which is the store's work.
class VCardContactMapping {
public:
    explicit VCardContactMapping(const ImportRules& rules) : rules_(rules) {}

    // Fills `contact` for a Contact (also for NoFaxNumber and BadFaxNumber, with what the card
    // gave), `group` for a Group. A 2.1 card's values without CHARSET are read in `withoutCharset`.
    CardOutcome Map(const VCardRawCard& card, Charset withoutCharset, Contact& contact,
                    GroupCard& group) const;

private:
    const ImportRules& rules_;
};

} // namespace vcard
