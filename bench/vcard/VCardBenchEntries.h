#pragma once
// The entries the vCard benchmarks export and import: as people keep them, every field filled
// now and then, a name with a comma, non-ASCII letters, a long organization that must be folded,
// and groups.
#include "exchange/vcard/VCard.h"

#include "text/Utf8.h"

#include <string>
#include <vector>

namespace vcardbench {

inline std::vector<vcard::ExportEntry> Entries(int count) {
    std::vector<vcard::ExportEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::u16string n = text::FromUtf8(std::to_string(i));
        vcard::ExportEntry e;
        e.name = i % 5 == 0 ? u"Berg" + n + u", J\u00f6rg" : u"Anna Maria M\u00fcller" + n;
        e.faxNumber = u"+49 30 " + n;
        if (i % 2 == 0)
            e.organization = u"Gro\u00dfhandel S\u00fcd; Vertrieb, Einkauf und Lager am Westhafen " + n;
        if (i % 3 == 0)
            e.phoneNumber = u"030 555 " + n;
        e.emailAddress = u"person" + n + u"@example.org";
        if (i % 4 == 0)
            e.mailbox = n.substr(n.size() - 1); // the last digit
        if (i % 7 == 0)
            e.groups = {u"Kunden", u"Nord, S\u00fcd"};
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace vcardbench
