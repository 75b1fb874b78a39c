/*
 * Builds the engine Record for an entry the user typed. Each wide text goes through the core's
 * conversion into the file's units, and characters the conversion replaced or values that overrun
 * a field's width are counted into an optional EntryLosses. Helpers fetch built-in texts and strip
 * the old format's mailbox padding for display.
 */
#include "pbtool/EntryRecord.h"

#include "engine/include/PhonebookEngine.h"
#include "lang/BuiltinTexts.h"

#include <algorithm>

namespace pbengine {
namespace {

// Text ids of the characters a fax number and a mailbox may hold.
constexpr unsigned kFaxCharactersText = 593;
constexpr unsigned kMailboxCharactersText = 2498;

} // namespace

std::u16string BuiltinText(unsigned id) {
    const char16_t* text = pb::FindBuiltinText(id);
    // A missing text id gives an empty string, never a null.
    return text ? text : u"";
}

std::u16string FaxCharacters() {
    return BuiltinText(kFaxCharactersText);
}

std::u16string MailboxCharacters() {
    return BuiltinText(kMailboxCharactersText);
}

std::u16string FileText(const EngineCore& core, Format format, int field, const std::u16string& wide,
                        EntryLosses* losses) {
    text::ConversionReport report;
    std::u16string units = core.FromWide(wide, format, &report);
    if (losses) {
        // Shortened grows by at most one per field, when the converted units exceed that field's
        // kTextMax width; replaced grows by each unmappable or invalid character.
        losses->replaced += report.unmappable + report.invalid;
        losses->shortened += units.size() > kTextMax[field];
    }
    return units;
}

int MakeEntryRecord(const EngineCore& core, Format format, const EntryTexts& texts, Record& out, EntryLosses* losses) {
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
    };
    // An empty name counts as blank too, since all_of over nothing is true.
    if (std::all_of(texts.name.begin(), texts.name.end(), blank))
        return PB_ERROR;
    out = Record{};
    out.kind = PB_KIND_ENTRY;
    out.text[kName] = FileText(core, format, kName, texts.name, losses);
    out.text[kFax] = FileText(core, format, kFax, texts.fax, losses);
    out.text[kOrganization] = FileText(core, format, kOrganization, texts.organization, losses);
    out.text[kPhone] = FileText(core, format, kPhone, texts.phone, losses);
    out.text[kEmail] = FileText(core, format, kEmail, texts.email, losses);
    std::u16string mailbox = texts.mailbox;
    // Old format only: with a kMailboxMax of 3, "7" becomes "  7"; an empty or full-width mailbox
    // stays as typed.
    if (format == Format::Old && !mailbox.empty() && mailbox.size() < kMailboxMax)
        mailbox.insert(0, kMailboxMax - mailbox.size(), u' ');
    out.text[kMailbox] = FileText(core, format, kMailbox, mailbox, losses);
    return PB_OK;
}

std::u16string MailboxShown(const std::u16string& stored) {
    // All spaces give npos, which is clamped to the size, so "   " yields an empty string.
    return stored.substr(std::min(stored.find_first_not_of(u' '), stored.size()));
}

} // namespace pbengine
