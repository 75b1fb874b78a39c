/*
 * Import reads the whole named file into memory, parses it with the vCard reader, and adds each
 * contact as an entry, inside one batch when one can be begun. It then finds or makes the groups
 * whose members were stored and files those members under them. A commit check decides whether the
 * counts stand or all turn into failures, and CloseStoreCommand writes the notes and picks the
 * exit code. Export visits every record with an empty pattern, gives each entry its groups' names
 * as categories, keeps groups with no exported member apart, and writes the encoded file in a
 * single write.
 */
#include "pbtool/PhonebookVCardCommand.h"

#include "engine/core/PatternMatcher.h"
#include "engine/include/PhonebookEngine.h"
#include "exchange/csv/CsvFiles.h"
#include "exchange/csv/LossTally.h"
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardFiles.h"
#include "pbtool/BatchCommit.h"
#include "pbtool/EntryRecord.h"
#include "pbtool/PhonebookTool.h"
#include "pbtool/StoreOutcome.h"
#include "text/CodePage.h"

#include <map>
#include <ostream>
#include <vector>

namespace pbengine {

std::u16string PhonebookVCardCommand::ExportFileName(const std::u16string& path) {
    return vcard::ExportFileName(path);
}

int PhonebookVCardCommand::Import(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
                                  std::ostream& err) const {
    std::string bytes;
    {
        // The source lives only inside this block, so it is destroyed before parsing starts.
        auto source = csv::OpenCsvSource(FromUtf8(file_));
        if (!source) {
            err << file_ << ": cannot be opened for reading\n";
            return 1;
        }
        if (!vcard::ReadWhole(*source, bytes)) {
            err << file_ << ": a read failed; nothing was imported\n";
            return 1;
        }
    }
    // The reader is given the fax and mailbox character sets, so it applies the same character
    // rules the store keeps.
    const vcard::ImportFile file = vcard::ReadFile(bytes, {FaxCharacters(), MailboxCharacters()});

    // Contacts, groups and members are one change of the phonebook: a group that gains a
    // thousand members is written once. Without a batch (the file could not be read just
    // now) each of them is a change of its own, and the calls say what failed.
    const bool batch = core.BeginBatch(io, key) == PB_OK;
    StoreOutcome outcome;
    // Both vectors run parallel to file.contacts: group members are indices into the contacts, so
    // ids[member] is the id that member got, or 0 if it was never stored.
    std::vector<bool> stored(file.contacts.size(), false);
    std::vector<uint16_t> ids(file.contacts.size(), 0);
    for (size_t i = 0; i < file.contacts.size(); ++i) {
        const vcard::Contact& c = file.contacts[i];
        Record record;
        EntryLosses losses;
        if (MakeEntryRecord(core, format, {c.name, c.faxNumber, c.organization, c.phoneNumber, c.emailAddress,
                                           c.mailbox},
                            record, &losses) != PB_OK) {
            ++outcome.failed; // a name of blanks only, which the store never keeps
            continue;
        }
        // On success Add writes the new entry's id into ids[i].
        const int rc = core.Add(io, key, record, ids[i]);
        if (rc == PB_OK) {
            stored[i] = true;
            ++outcome.added;
            // Losses are tallied only for contacts that were really stored, each under the
            // contact's name.
            outcome.shortened.Add(losses.shortened, c.name);
            outcome.replaced.Add(losses.replaced, c.name);
        } else if (rc == PB_DUPLICATE) {
            ++outcome.duplicates;
        } else if (rc == PB_FULL) {
            ++outcome.full;
        } else {
            ++outcome.failed;
        }
    }
    for (const vcard::GroupToCreate& group : vcard::GroupsToCreate(file, stored)) {
        // GroupNamed returns an existing group of that name or a new one; 0 means neither could be
        // had.
        const uint16_t groupId = GroupNamed(core, io, key, format, group.name, outcome);
        if (groupId == 0) {
            ++outcome.groupFailed;
            continue;
        }
        ++outcome.groups;
        for (size_t member : group.members) {
            // Each refused membership counts once in groupFailed; the group itself still counts
            // among groups.
            if (core.AddToGroup(io, key, groupId, ids[member]) != PB_OK)
                ++outcome.groupFailed;
        }
    }

    // Any id the batch kept tells whether a commit answered with a failure landed all the same.
    uint16_t probe = 0;
    // The loop stops at the first stored contact. For example, with stored {false, true} and ids
    // {0, 17}, probe becomes 17. If nothing was stored, probe stays 0.
    for (size_t i = 0; i < ids.size() && !probe; ++i)
        probe = stored[i] ? ids[i] : 0;
    // Without a batch, each Add was already its own write, so nothing is left to confirm.
    const bool written = !batch || CommitBatchLanded(core, io, key, probe);
    if (!written) {
        // Nothing of the batch reached the file: what seemed added failed, losses and all.
        outcome.failed += outcome.added;
        outcome.added = 0;
        outcome.groups = 0;
        outcome.groupFailed = 0;
        outcome.shortened = {};
        outcome.replaced = {};
    }

    const vcard::ReadCounts& counts = file.counts;
    // Cards, missing or unusable fax numbers and unreadable cards are counts from reading the
    // file; the rest come from storing.
    out << "cards " << counts.cards << ", added " << outcome.added << ", duplicates " << outcome.duplicates
        << ", no fax number " << counts.noFaxNumber << ", unusable fax number " << counts.badFaxNumber
        << ", unreadable " << counts.unreadable << ", full " << outcome.full << ", failed " << outcome.failed
        << ", groups " << outcome.groups << "\n";
    // A nonzero readAsCodePage means the reader did not treat the file as UTF-8.
    if (counts.readAsCodePage)
        err << file_ << ": note: The file was read as Windows text (code page " << counts.readAsCodePage
            << "), not UTF-8.\n";
    // Gives 1 when the batch did not land, or when nothing was added and no group was made or
    // filled.
    return CloseStoreCommand(err, file_, outcome, written, "imported");
}

int PhonebookVCardCommand::Export(EngineCore& core, FileIo& io, uint64_t key, Format /*format*/,
                                  std::ostream& out, std::ostream& err) const {
    // Every record in the phonebook's own order (that of adding): entries, then groups, whose
    // members give the entries their categories.
    std::vector<vcard::ExportEntry> entries;
    // This lets a group's member ids be mapped to the entries collected so far.
    std::map<uint16_t, size_t> entryOf; // id to its place in `entries`
    std::vector<std::u16string> emptyGroups;
    std::vector<Record> groups;
    uint32_t position = 0;
    bool atEnd = false;
    PatternMatcher all({});
    auto take = [&](const Record& r, Format f) {
        if (r.IsGroup()) {
            groups.push_back(r);
            // The group's name is stored already converted to wide text, because it becomes a
            // category label and the name of an empty group.
            groups.back().text[kName] = core.ToWide(r.text[kName], f);
            return;
        }
        entryOf[r.id] = entries.size();
        entries.push_back({core.ToWide(r.text[kName], f), core.ToWide(r.text[kFax], f),
                           core.ToWide(r.text[kOrganization], f), core.ToWide(r.text[kPhone], f),
                           core.ToWide(r.text[kEmail], f), MailboxShown(core.ToWide(r.text[kMailbox], f)),
                           {}});
    };
    // On the first call, the "continue" argument is false, while position is still 0. The loop
    // ends when atEnd is set or FindNext fails, and all the work is done in take.
    while (!atEnd && core.FindNext(io, key, all, position != 0, position, atEnd, take)) {
    }
    for (const Record& group : groups) {
        bool any = false;
        for (uint16_t member : group.members) {
            // Members that have no collected entry are skipped.
            if (auto it = entryOf.find(member); it != entryOf.end()) {
                entries[it->second].groups.push_back(group.text[kName]);
                any = true;
            }
        }
        // A group that matched no entry is listed separately, so the file still carries it.
        if (!any)
            emptyGroups.push_back(group.text[kName]);
    }

    // For example, "list" becomes "list.vcf", while "list.vcard" is kept as it is.
    const std::string path = ToUtf8(ExportFileName(FromUtf8(file_)));
    auto sink = csv::CreateCsvSink(FromUtf8(path));
    if (!sink) {
        err << path << ": cannot be created\n";
        return 1;
    }
    const std::string bytes = vcard::WriteFile(entries, emptyGroups);
    // A failed Close is reported the same way as a failed Write.
    if (!sink->Write(bytes.data(), bytes.size()) || !sink->Close()) {
        err << path << ": writing failed (the disk may be full); the file is incomplete\n";
        return 1;
    }
    // The group count includes groups that were written without members.
    out << "exported " << entries.size() << " entries and " << groups.size() << " groups to " << path << "\n";
    return 0;
}

} // namespace pbengine
