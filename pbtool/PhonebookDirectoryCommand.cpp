/*
 * Runs directory-list and directory-copy. Parse fills settings_, typed_ and file_ from the
 * arguments; List and Copy each run one search through Search, report a cut answer, then act on
 * the people and groups found. List prints them as numbered tab-separated lines. Copy adds the
 * people as entries inside one batch, keeps each person's phonebook id by index, and fills groups
 * through those ids. It clears its added counts when the batch commit did not land.
 */
#include "pbtool/PhonebookDirectoryCommand.h"

#include "engine/include/PhonebookEngine.h"
#include "exchange/csv/LossTally.h"
#include "pbtool/BatchCommit.h"
#include "pbtool/DirectoryFailureText.h"
#include "pbtool/EntryRecord.h"
#include "pbtool/PhonebookTool.h"
#include "pbtool/StoreOutcome.h"
#include "text/CodePage.h"
#include "text/Cut.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <ostream>

#ifndef PB_NO_DIRECTORY_BACKEND
#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"
#endif

namespace pbengine {
namespace {

// These options take the next argument as their value; given last with no value, they fall through
// to the unknown-option error.
constexpr std::string_view kBindOption = "--bind";
constexpr std::string_view kPasswordOption = "--password-file";
constexpr std::string_view kLimitOption = "--limit";

// Passes a UTF-8 value through StoredText for its field in the new format, then back to UTF-8.
std::string Shown(const std::string& value, int field) {
    return ToUtf8(StoredText(FromUtf8(value), field, Format::New));
}

// The phonebook shows a group's name in brackets; a name that holds them would show them twice.
std::u16string GroupName(const std::string& name) {
    // Brackets are removed wherever they occur: "[Sales] Team" becomes "Sales Team".
    std::u16string wide = FromUtf8(name);
    std::erase(wide, u'[');
    std::erase(wide, u']');
    return wide;
}

// True for an empty text, so a person without a fax passes this check.
bool AllIn(const std::u16string& text, const std::u16string& allowed) {
    return text.find_first_not_of(allowed) == std::u16string::npos;
}

void TellTruncated(const pb::DirectoryResult& result, std::ostream& err) {
    // The count is of the people received, not of all the server holds.
    if (result.truncated)
        err << "directory: note: the answer was cut (the server's size limit or --limit) after "
            << result.people.size() << " people; more words narrow the search\n";
}

} // namespace

bool PhonebookDirectoryCommand::Parse(bool copy, const std::vector<std::string>& args, std::ostream& err) {
    std::vector<std::string> positional;
    std::string passwordFile;
    bool bind = false, password = false;
    // Options may come anywhere among the positional words; every word not starting with "--" is
    // positional.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == kBindOption && hasValue) {
            settings_.credentials.bindDn = args[++i];
            bind = true;
        } else if (a == kPasswordOption && hasValue) {
            passwordFile = args[++i];
            password = true;
        } else if (a == kLimitOption && hasValue) {
            const std::string& n = args[++i];
            size_t limit = 0;
            // The whole value must be digits: "20x", "-1", "0" or an overflowing number are
            // refused.
            auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), limit);
            if (error != std::errc() || end != n.data() + n.size() || limit == 0) {
                err << "--limit: a number of people from 1 up, not " << n << "\n";
                return false;
            }
            settings_.limit = limit;
        } else if (a.rfind("--", 0) == 0) {
            err << a << ": unknown option, or its value is missing\n";
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // List takes URL and an optional TEXT; copy takes exactly URL, TEXT and FILE.
    const size_t least = copy ? 3 : 1, most = copy ? 3 : 2;
    if (positional.size() < least || positional.size() > most) {
        err << (copy ? "directory-copy needs URL TEXT FILE\n" : "directory-list needs URL [TEXT]\n");
        return false;
    }
    // A DN without a password file, or the reverse, is refused rather than treated as an anonymous
    // search.
    if (bind != password) {
        err << "--bind and --password-file go together\n";
        return false;
    }
    settings_.url = positional[0];
    typed_ = positional.size() > 1 ? positional[1] : std::string();
    file_ = copy ? positional[2] : std::string();
    if (password) {
        // Read in binary mode, so a CRLF file keeps its '\r', which is dropped below; only the
        // first line counts.
        std::ifstream in(passwordFile, std::ios::binary);
        if (!in) {
            err << passwordFile << ": cannot be opened for reading\n";
            // Set so the caller exits 1 instead of printing the usage text.
            readFailed_ = true;
            return false;
        }
        std::getline(in, settings_.credentials.password);
        if (!settings_.credentials.password.empty() && settings_.credentials.password.back() == '\r')
            settings_.credentials.password.pop_back();
    }
    return true;
}

bool PhonebookDirectoryCommand::Search(pb::DirectoryResult& result, std::ostream& err) const {
#ifdef PB_NO_DIRECTORY_BACKEND
    (void)result;
    err << "directory: the directory commands are not available in this build of pbtool\n";
    return false;
#else
    // An unparsable URL fails before any connection is made.
    auto url = pb::ParseDirectoryUrl(settings_.url);
    if (!url) {
        err << DirectoryFailureText(pb::DirectoryStatus::BadAddress, settings_, {}) << "\n";
        return false;
    }
    auto connection = pb::MakeDirectoryConnection();
    result.status = connection->Open(*url, settings_, result.detail);
    // On success the whole result, status included, is replaced by the search's.
    if (result.status == pb::DirectoryStatus::Ok)
        result = pb::SearchDirectory(*connection, *url, settings_, typed_);
    // Closed whether or not Open or the search succeeded.
    connection->Close();
    if (result.status != pb::DirectoryStatus::Ok) {
        err << DirectoryFailureText(result.status, settings_, result.detail) << "\n";
        return false;
    }
    return true;
#endif
}

int PhonebookDirectoryCommand::List(std::ostream& out, std::ostream& err) const {
    pb::DirectoryResult result;
    if (!Search(result, err))
        return 1;
    TellTruncated(result, err);
    // Running numbers in the place of ids: the people first, then the groups, whose members
    // name the people's numbers.
    size_t number = 0;
    // Example: three people get the numbers 1 to 3, so the first group is number 4.
    for (const pb::DirectoryPerson& p : result.people) {
        out << "entry\t" << ++number << "\t" << Shown(p.name, kName) << "\t" << Shown(p.fax, kFax) << "\t"
            << Shown(p.organization, kOrganization) << "\t" << Shown(p.phone, kPhone) << "\t"
            << Shown(p.email, kEmail) << "\t\n";
    }
    for (const pb::DirectoryGroup& g : result.groups) {
        out << "group\t" << ++number << "\t" << ToUtf8(StoredText(GroupName(g.name), kName, Format::New))
            << "\t";
        // Members are zero-based indexes into people; adding one gives their printed numbers, so
        // members 0 and 2 print as "1,3".
        for (size_t i = 0; i < g.members.size(); ++i)
            out << (i ? "," : "") << g.members[i] + 1;
        out << "\n";
    }
    return 0;
}

int PhonebookDirectoryCommand::Copy(EngineCore& core, FileIo& io, uint64_t key, Format format,
                                    std::ostream& out, std::ostream& err) const {
    pb::DirectoryResult result;
    if (!Search(result, err))
        return 1;
    TellTruncated(result, err);

    // People, groups and members are one change of the phonebook, as in the imports.
    const bool batch = core.BeginBatch(io, key) == PB_OK;
    StoreOutcome outcome;
    // ids[i] ends as the id of person i's new or existing entry, which the group loop maps members
    // through.
    std::vector<uint16_t> ids(result.people.size(), 0); // 0: not in the phonebook
    // Passed to CommitBatchLanded so it can tell whether a commit answered with a failure reached
    // the file anyway; stays 0 when nothing was added.
    uint16_t probe = 0;                                 // an id this copy added
    const std::u16string faxCharacters = FaxCharacters();
    for (size_t i = 0; i < result.people.size(); ++i) {
        const pb::DirectoryPerson& p = result.people[i];
        const std::u16string name = FromUtf8(p.name), fax = FromUtf8(p.fax);
        // A fax holding any character outside the allowed set skips the person before any record
        // is built.
        if (!AllIn(fax, faxCharacters)) {
            ++outcome.badFax;
            continue;
        }
        Record record;
        EntryLosses losses;
        if (MakeEntryRecord(core, format,
                            {name, fax, FromUtf8(p.organization), FromUtf8(p.phone), FromUtf8(p.email), u""},
                            record, &losses) != PB_OK) {
            ++outcome.failed; // a name of blanks only, which the store never keeps
            continue;
        }
        // ids[i] is passed as the slot for the new id.
        const int rc = core.Add(io, key, record, ids[i]);
        if (rc == PB_OK) {
            ++outcome.added;
            probe = ids[i];
            outcome.shortened.Add(losses.shortened, name);
            outcome.replaced.Add(losses.replaced, name);
        } else if (rc == PB_DUPLICATE) {
            ++outcome.duplicates;
            // Already in the phonebook: that entry joins the person's groups.
            Record existing;
            Format found;
            // The lookup uses the texts as stored in this format, so the entry the engine called a
            // duplicate is found again; a group record found this way is not taken.
            if (core.GetByNameAndFax(io, key, StoredText(record.text[kName], kName, format),
                                     StoredText(record.text[kFax], kFax, format), existing, found) == PB_OK &&
                !existing.IsGroup())
                ids[i] = existing.id;
        } else if (rc == PB_FULL) {
            ++outcome.full;
        } else {
            ++outcome.failed;
        }
    }
    for (const pb::DirectoryGroup& g : result.groups) {
        std::vector<uint16_t> members;
        // Members out of range, and people that were skipped or failed (id 0), are left out.
        for (size_t member : g.members)
            if (member < ids.size() && ids[member] != 0)
                members.push_back(ids[member]);
        if (members.empty())
            continue; // none of its members could be stored
        bool changed = false;
        // An id of 0 counts as a failed group; GroupNamed may already set changed.
        const uint16_t groupId = GroupNamed(core, io, key, format, GroupName(g.name), outcome, &changed);
        if (groupId == 0) {
            ++outcome.groupFailed;
            continue;
        }
        // A group of that name in the phonebook already is filled, its members kept.
        Record group;
        Format found;
        // If the group cannot be read, its member list is taken as empty and every member is
        // tried.
        if (core.GetById(io, key, groupId, group, found) != PB_OK)
            group.members.clear();
        for (uint16_t member : members) {
            // Existing members are skipped, so a rerun adds none twice.
            if (std::find(group.members.begin(), group.members.end(), member) != group.members.end())
                continue;
            if (core.AddToGroup(io, key, groupId, member) == PB_OK)
                changed = true;
            else
                ++outcome.groupFailed;
        }
        // Counts each group that gained a member or that GroupNamed marked changed, not each group
        // touched.
        outcome.groups += changed;
    }

    const bool written = !batch || CommitBatchLanded(core, io, key, probe);
    if (!written) {
        // Nothing of the batch reached the file: what seemed added failed, losses and all.
        outcome.failed += outcome.added;
        outcome.added = 0;
        // Group counts go too; duplicates, badFax and full keep their values.
        outcome.groups = 0;
        outcome.groupFailed = 0;
        outcome.shortened = {};
        outcome.replaced = {};
    }

    out << "people " << result.people.size() << ", added " << outcome.added << ", duplicates "
        << outcome.duplicates << ", unusable fax number " << outcome.badFax << ", full " << outcome.full
        << ", failed " << outcome.failed << ", groups " << outcome.groups << "\n";
    // The exit code comes from CloseStoreCommand, given the outcome and whether the batch landed.
    return CloseStoreCommand(err, file_, outcome, written, "copied");
}

} // namespace pbengine
