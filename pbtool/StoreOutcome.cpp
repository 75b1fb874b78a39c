/*
 * StoredText repeats the engine's cut of a text to its field's width. GroupNamed uses that cut to
 * look up a group by its name as stored before adding a new one. CloseStoreCommand turns a
 * StoreOutcome into notes on err and an exit code.
 */
#include "pbtool/StoreOutcome.h"

#include "engine/core/Record.h"
#include "engine/include/PhonebookEngine.h"
#include "pbtool/EntryRecord.h"
#include "text/CodePage.h"
#include "text/Cut.h"
#include "text/Utf8.h"

namespace pbengine {

std::u16string StoredText(std::u16string units, int field, Format format) {
    // kTextMax holds each field's width, counted in units of the file's format.
    const size_t max = kTextMax[field];
    if (units.size() <= max)
        return units;
    if (format == Format::New) {
        // In the New format, the cut is made on the UTF-16 units themselves.
        units.resize(text::WholeLength(units, max));
    } else {
        // Otherwise each unit is copied as one char; the first max + 1 units go to WholeLength,
        // which picks the length in the system code page.
        const std::string bytes(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(max) + 1);
        units.resize(text::WholeLength(bytes, max, text::SystemCodePage()));
    }
    return units;
}

uint16_t GroupNamed(EngineCore& core, FileIo& io, uint64_t key, Format format, const std::u16string& name,
                    StoreOutcome& outcome, bool* made) {
    // Cleared first, so that every return, including the early ones, leaves it set.
    if (made)
        *made = false;
    Record group;
    group.kind = PB_KIND_GROUP;
    EntryLosses losses;
    // The name's losses are tallied only when a new group is actually added.
    group.text[kName] = FileText(core, format, kName, name, &losses);
    // Looked up as the file holds the name: cut whole at its field's width.
    Record existing;
    Format found;
    // The lookup uses an empty fax number. A record that matches but is not a group falls through
    // to Add.
    if (core.GetByNameAndFax(io, key, StoredText(group.text[kName], kName, format), u"", existing, found) ==
            PB_OK &&
        existing.IsGroup())
        return existing.id;
    uint16_t id = 0;
    // A refused Add gives 0 and counts no losses.
    if (core.Add(io, key, group, id) != PB_OK)
        return 0;
    if (made)
        *made = true;
    outcome.shortened.Add(losses.shortened, name);
    outcome.replaced.Add(losses.replaced, name);
    return id;
}

int CloseStoreCommand(std::ostream& err, const std::string& file, const StoreOutcome& outcome, bool written,
                      const char* done) {
    // The notes are written before the written check, so they also appear when the command fails.
    if (outcome.shortened.Count())
        err << file << ": note: " << outcome.shortened.Count()
            << " values were too long for their fields and were shortened. Entries: "
            << text::ToUtf8(outcome.shortened.Names()) << "\n";
    if (outcome.replaced.Count())
        err << file << ": note: " << outcome.replaced.Count() << " characters are not in code page "
            << text::SystemCodePage().Number()
            << ", which this phonebook uses, and were stored as question marks. Entries: "
            << text::ToUtf8(outcome.replaced.Names()) << "\n";
    if (outcome.groupFailed)
        err << file << ": note: " << outcome.groupFailed << " groups or group members could not be stored.\n";
    if (!written) {
        err << file << ": the phonebook could not be written; nothing was " << done << "\n";
        return 1;
    }
    // Even after a successful write, the command fails when it added no entry and made or filled
    // no group.
    if (outcome.added == 0 && outcome.groups == 0) {
        err << file << ": nothing was " << done << "\n";
        return 1;
    }
    return 0;
}

} // namespace pbengine
