#pragma once
// A file taken apart into its cards, before any value is decoded.
#include "exchange/vcard/VCardContentLine.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vcard {

// The lines between one card's BEGIN:VCARD and its END:VCARD, in the file's order.
struct VCardRawCard {
    std::vector<VCardContentLine> lines;
};

enum class VCardVersion { V21, V30, V40 };
// A card's VERSION. A card without one, or with one this program does not know, is read as 2.1,
// the most forgiving: no escapes but "\;", and text that need not be UTF-8.
VCardVersion VersionOf(const VCardRawCard& card);

// What the walk over a file's cards found besides the cards.
struct VCardSplit {
    int unclosed = 0; // cards the file or the next BEGIN:VCARD broke off
    bool byteOrderMark = false;
};

// Hands each card of a file, closed by its END:VCARD, to `each` in the file's order, one at a
// time, so that a file of any length is read without holding all its cards; `each` answers
// false to stop the walk. Text between cards is passed over, and so is a 2.1 AGENT's card
// written out inside its card (an empty AGENT value, then BEGIN:VCARD ... END:VCARD): it neither
// ends the card around it nor becomes a card. Any other BEGIN:VCARD inside a card means that
// the card was never closed: it is counted as such and the new card begins.
VCardSplit ForEachCard(std::string_view bytes, const std::function<bool(const VCardRawCard&)>& each);

} // namespace vcard
