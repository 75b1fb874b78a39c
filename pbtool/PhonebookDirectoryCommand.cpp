#include "pbtool/PhonebookDirectoryCommand.h"

#include "engine/include/PhonebookEngine.h"
#include "exchange/csv/LossTally.h"
#include "pbtool/BatchCommit.h"
#include "pbtool/DirectoryFailureText.h"
#include "pbtool/EntryRecord.h"
#include "pbtool/PhonebookTool.h"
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

constexpr std::string_view kBindOption = "--bind";
constexpr std::string_view kPasswordOption = "--password-file";
constexpr std::string_view kLimitOption = "--limit";

// What the people and groups of one search became in the phonebook.
struct Outcome {
    int added = 0;
    int duplicates = 0;
    int badFax = 0;
    int full = 0;
    int failed = 0;
    int groups = 0;      // groups made or given new members
    int groupFailed = 0; // groups or memberships the file refused
    csv::LossTally shortened{};
    csv::LossTally replaced{};
};

// A text in the file's units cut whole at its field's width, as the engine stores it; the cut
// for a phonebook of the new format is also what directory-list shows.
std::u16string StoredText(std::u16string units, int field, Format format) {
    const size_t max = kTextMax[field];
    if (units.size() <= max)
        return units;
    if (format == Format::New) {
        units.resize(text::WholeLength(units, max));
    } else {
        const std::string bytes(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(max) + 1);
        units.resize(text::WholeLength(bytes, max, text::SystemCodePage()));
    }
    return units;
}

std::string Shown(const std::string& value, int field) {
    return ToUtf8(StoredText(FromUtf8(value), field, Format::New));
}

// The phonebook shows a group's name in brackets; a name that holds them would show them twice.
std::u16string GroupName(const std::string& name) {
    std::u16string wide = FromUtf8(name);
    std::erase(wide, u'[');
    std::erase(wide, u']');
    return wide;
}

bool AllIn(const std::u16string& text, const std::u16string& allowed) {
    return text.find_first_not_of(allowed) == std::u16string::npos;
}

void TellTruncated(const pb::DirectoryResult& result, std::ostream& err) {
    if (result.truncated)
        err << "directory: note: the answer was cut (the server's size limit or --limit) after "
            << result.people.size() << " people; more words narrow the search\n";
}

// The group of that name, made when the phonebook has none (`made`); 0 when it cannot be had.
uint16_t GroupNamed(EngineCore& core, FileIo& io, uint64_t key, Format format, const std::u16string& name,
                    Outcome& outcome, bool& made) {
    Record existing;
    Format found;
    made = false;
    const std::u16string stored = StoredText(FileText(core, format, kName, name, nullptr), kName, format);
    if (core.GetByNameAndFax(io, key, stored, u"", existing, found) == PB_OK && existing.IsGroup())
        return existing.id;
    Record group;
    group.kind = PB_KIND_GROUP;
    EntryLosses losses;
    group.text[kName] = FileText(core, format, kName, name, &losses);
    uint16_t id = 0;
    if (core.Add(io, key, group, id) != PB_OK)
        return 0;
    made = true;
    outcome.shortened.Add(losses.shortened, name);
    outcome.replaced.Add(losses.replaced, name);
    return id;
}

} // namespace

bool PhonebookDirectoryCommand::Parse(bool copy, const std::vector<std::string>& args, std::ostream& err) {
    std::vector<std::string> positional;
    std::string passwordFile;
    bool bind = false, password = false;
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
    const size_t least = copy ? 3 : 1, most = copy ? 3 : 2;
    if (positional.size() < least || positional.size() > most) {
        err << (copy ? "directory-copy needs URL TEXT FILE\n" : "directory-list needs URL [TEXT]\n");
        return false;
    }
    if (bind != password) {
        err << "--bind and --password-file go together\n";
        return false;
    }
    settings_.url = positional[0];
    typed_ = positional.size() > 1 ? positional[1] : std::string();
    file_ = copy ? positional[2] : std::string();
    if (password) {
        std::ifstream in(passwordFile, std::ios::binary);
        if (!in) {
            err << passwordFile << ": cannot be opened for reading\n";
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
    auto url = pb::ParseDirectoryUrl(settings_.url);
    if (!url) {
        err << DirectoryFailureText(pb::DirectoryStatus::BadAddress, settings_, {}) << "\n";
        return false;
    }
    auto connection = pb::MakeDirectoryConnection();
    result.status = connection->Open(*url, settings_, result.detail);
    if (result.status == pb::DirectoryStatus::Ok)
        result = pb::SearchDirectory(*connection, *url, settings_, typed_);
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
    for (const pb::DirectoryPerson& p : result.people) {
        out << "entry\t" << ++number << "\t" << Shown(p.name, kName) << "\t" << Shown(p.fax, kFax) << "\t"
            << Shown(p.organization, kOrganization) << "\t" << Shown(p.phone, kPhone) << "\t"
            << Shown(p.email, kEmail) << "\t\n";
    }
    for (const pb::DirectoryGroup& g : result.groups) {
        out << "group\t" << ++number << "\t" << ToUtf8(StoredText(GroupName(g.name), kName, Format::New))
            << "\t";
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
    Outcome outcome;
    std::vector<uint16_t> ids(result.people.size(), 0); // 0: not in the phonebook
    uint16_t probe = 0;                                 // an id this copy added
    const std::u16string faxCharacters = FaxCharacters();
    for (size_t i = 0; i < result.people.size(); ++i) {
        const pb::DirectoryPerson& p = result.people[i];
        const std::u16string name = FromUtf8(p.name), fax = FromUtf8(p.fax);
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
        for (size_t member : g.members)
            if (member < ids.size() && ids[member] != 0)
                members.push_back(ids[member]);
        if (members.empty())
            continue; // none of its members could be stored
        bool changed = false;
        const uint16_t groupId = GroupNamed(core, io, key, format, GroupName(g.name), outcome, changed);
        if (groupId == 0) {
            ++outcome.groupFailed;
            continue;
        }
        // A group of that name in the phonebook already is filled, its members kept.
        Record group;
        Format found;
        if (core.GetById(io, key, groupId, group, found) != PB_OK)
            group.members.clear();
        for (uint16_t member : members) {
            if (std::find(group.members.begin(), group.members.end(), member) != group.members.end())
                continue;
            if (core.AddToGroup(io, key, groupId, member) == PB_OK)
                changed = true;
            else
                ++outcome.groupFailed;
        }
        outcome.groups += changed;
    }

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

    out << "people " << result.people.size() << ", added " << outcome.added << ", duplicates "
        << outcome.duplicates << ", unusable fax number " << outcome.badFax << ", full " << outcome.full
        << ", failed " << outcome.failed << ", groups " << outcome.groups << "\n";
    if (outcome.shortened.Count())
        err << file_ << ": note: " << outcome.shortened.Count()
            << " values were too long for their fields and were shortened. Entries: "
            << ToUtf8(outcome.shortened.Names()) << "\n";
    if (outcome.replaced.Count())
        err << file_ << ": note: " << outcome.replaced.Count() << " characters are not in code page "
            << text::SystemCodePage().Number()
            << ", which this phonebook uses, and were stored as question marks. Entries: "
            << ToUtf8(outcome.replaced.Names()) << "\n";
    if (outcome.groupFailed)
        err << file_ << ": note: " << outcome.groupFailed
            << " groups or group members could not be stored.\n";
    if (!written) {
        err << file_ << ": the phonebook could not be written; nothing was copied\n";
        return 1;
    }
    if (outcome.added == 0 && outcome.groups == 0) {
        err << file_ << ": nothing was copied\n";
        return 1;
    }
    return 0;
}

} // namespace pbengine
