#include "exchange/vcard/VCardCards.h"

#include "exchange/vcard/VCardAscii.h"
#include "exchange/vcard/VCardLineReader.h"

#include <string>

namespace vcard {
VCardVersion VersionOf(const VCardRawCard& card) {
    for (const VCardContentLine& line : card.lines) {
        if (line.name != "VERSION")
            continue;
        const std::string_view version = TrimBlanks(line.value);
        if (version == "3.0")
            return VCardVersion::V30;
        if (version == "4.0")
            return VCardVersion::V40;
        return VCardVersion::V21;
    }
    return VCardVersion::V21;
}

VCardSplit ForEachCard(std::string_view bytes, const std::function<bool(const VCardRawCard&)>& each) {
    VCardSplit file;
    VCardLineReader reader(bytes);
    file.byteOrderMark = reader.HadByteOrderMark();

    std::string text;
    VCardContentLine line;
    VCardRawCard card;
    bool inCard = false;
    int agentDepth = 0;        // inside an AGENT's card: how many BEGIN:VCARD are open
    bool agentFollows = false; // an AGENT with an empty value: its card is on the next lines
    while (reader.Next(text)) {
        if (!ParseContentLine(text, line))
            continue;
        const bool begins = line.IsMarker("BEGIN");
        const bool ends = line.IsMarker("END");
        if (!inCard) {
            inCard = begins;
            continue;
        }
        if (agentDepth > 0) {
            agentDepth += begins ? 1 : ends ? -1 : 0;
            continue;
        }
        if (begins) {
            if (agentFollows) {
                agentDepth = 1;
                agentFollows = false;
            } else {
                ++file.unclosed;
                card = {};
            }
            continue;
        }
        agentFollows = false;
        if (ends) {
            inCard = false;
            const bool goOn = each(card);
            card.lines.clear(); // the next card reuses the room
            if (!goOn)
                return file;
        } else if (line.name == "AGENT") {
            // "AGENT:" with the card on the next lines, or "AGENT:BEGIN:VCARD" with the rest of
            // it there. An AGENT given as one escaped value is an ordinary property.
            const std::string_view value = TrimBlanks(line.value);
            agentFollows = value.empty();
            agentDepth = EqualsIgnoringCase(value, "BEGIN:VCARD") ? 1 : 0;
        } else {
            card.lines.push_back(std::move(line));
        }
    }
    if (inCard)
        ++file.unclosed;
    return file;
}

} // namespace vcard
