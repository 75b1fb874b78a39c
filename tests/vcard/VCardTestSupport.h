#pragma once
// Small helpers shared by the vCard codec's tests: the phonebook's characters, and what a read
// gives as readable lines.
#include "exchange/vcard/VCard.h"
#include "text/Utf8.h"

#include <string>
#include <vector>

namespace vcardtest {

// The characters of fax numbers and mailboxes of the built-in English texts.
inline const vcard::ImportRules kRules{u"0123456789 +()*#,./|-", u"0123456789"};

inline std::string Joined(const std::vector<std::u16string>& texts) {
    std::string joined;
    for (const auto& t : texts)
        joined += (joined.empty() ? "" : ",") + text::ToUtf8(t);
    return joined;
}

// "name|fax|organization|phone|email|mailbox|uid|category,category", in UTF-8.
inline std::string Line(const vcard::Contact& c) {
    return text::ToUtf8(c.name + u"|" + c.faxNumber + u"|" + c.organization + u"|" + c.phoneNumber + u"|" +
                        c.emailAddress + u"|" + c.mailbox + u"|" + c.uid + u"|") +
           Joined(c.categories);
}

// "name|contacts before it|member,member".
inline std::string Line(const vcard::GroupCard& g) {
    return text::ToUtf8(g.name) + "|" + std::to_string(g.contactsBefore) + "|" + Joined(g.members);
}

template <typename T> std::vector<std::string> Lines(const std::vector<T>& items) {
    std::vector<std::string> lines;
    for (const T& item : items)
        lines.push_back(Line(item));
    return lines;
}

} // namespace vcardtest
