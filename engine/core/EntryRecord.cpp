/*
 * Builds an entry record from wide texts in the file's own units, padding the old format's mailbox
 * with leading spaces, and strips that padding again for display.
 */
#include "EntryRecord.h"

#include "PhonebookEngine.h"

#include <algorithm>

namespace pbengine {

int MakeEntryRecord(const EngineCore& core, Format format, const EntryTexts& texts, Record& out) {
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
    };
    // An empty name also counts as blank, since all_of holds on an empty range.
    if (std::all_of(texts.name.begin(), texts.name.end(), blank))
        return PB_ERROR;
    out = Record{};
    out.kind = PB_KIND_ENTRY;
    out.text[kName] = core.FromWide(texts.name, format);
    out.text[kFax] = core.FromWide(texts.fax, format);
    out.text[kOrganization] = core.FromWide(texts.organization, format);
    out.text[kPhone] = core.FromWide(texts.phone, format);
    out.text[kEmail] = core.FromWide(texts.email, format);
    std::u16string mailbox = texts.mailbox;
    // A 3-unit mailbox gains kMailboxMax minus 3 leading spaces; an empty or full-width one stays
    // as given.
    if (format == Format::Old && !mailbox.empty() && mailbox.size() < kMailboxMax)
        mailbox.insert(0, kMailboxMax - mailbox.size(), u' ');
    out.text[kMailbox] = core.FromWide(mailbox, format);
    return PB_OK;
}

std::u16string MailboxShown(const std::u16string& stored) {
    // An all-space or empty text gives npos, which min clamps to the size, so the result is empty.
    return stored.substr(std::min(stored.find_first_not_of(u' '), stored.size()));
}

} // namespace pbengine
