// One search: the pages of the people-and-groups filter, then the members of the groups found.
// People come in the order the server sends them (the window sorts); a group's members are
// found among the people already listed by their DN, and read one by one otherwise, since a
// member need not match the typed text to belong in the group.
#include "DirectorySearch.h"

#include "directory/DirectoryEntryMapping.h"
#include "directory/DirectoryFilter.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace pb {
namespace {

// The statuses after which a group's member read goes on with the next member: the member is
// gone (a dangling DN) or hidden from this user. Any other failure ends the search.
bool MemberMayBeSkipped(DirectoryStatus status) {
    return status == DirectoryStatus::BaseNotFound || status == DirectoryStatus::ServerError;
}

class SearchRun {
public:
    SearchRun(DirectoryConnection& connection, const DirectoryUrl& url, const DirectorySettings& settings,
              const std::atomic<bool>* stop, const DirectoryProgress& progress)
        : connection_(connection), url_(url), settings_(settings), stop_(stop), progress_(progress) {}

    DirectoryResult Run(const std::string& typed, int pageSize) {
        const std::string filter = PeopleAndGroupsFilter(typed, settings_.attributes);
        attributes_ = RequestedAttributes(settings_.attributes);
        std::string cookie;
        // The first page is small: its rows are on the screen while the rest is still read (a
        // client may spend a millisecond on each entry, as under Wine).
        int size = std::min(pageSize, kFirstPageSize);
        do {
            if (Stopped()) {
                connection_.AbandonPaging(url_.baseDn, DirectoryScope::Subtree, filter, cookie);
                return Cancelled();
            }
            DirectoryPage page;
            DirectoryStatus status =
                connection_.SearchPage(url_.baseDn, DirectoryScope::Subtree, filter, attributes_, size,
                                       cookie, page, result_.detail);
            size = pageSize;
            if (status != DirectoryStatus::Ok)
                return Failed(status);
            cookie = std::move(page.cookie);
            bool more = TakePage(page);
            result_.matched = result_.people.size(); // the groups' members come after the pages
            if (page.sizeLimitHit)
                result_.truncated = true;
            if (!Told()) {
                connection_.AbandonPaging(url_.baseDn, DirectoryScope::Subtree, filter, cookie);
                return Cancelled();
            }
            if (!more) {
                // Our limit was reached with a person still to come: the server's paging is let go.
                connection_.AbandonPaging(url_.baseDn, DirectoryScope::Subtree, filter, cookie);
                break;
            }
        } while (!cookie.empty() && !result_.truncated);
        if (!pendingGroups_.empty()) {
            if (DirectoryStatus status = ReadGroups(); status != DirectoryStatus::Ok)
                return status == DirectoryStatus::Cancelled ? Cancelled() : Failed(status);
            if (!Told())
                return Cancelled();
        }
        result_.status = DirectoryStatus::Ok;
        return std::move(result_);
    }

private:
    struct PendingGroup {
        std::string dn, name;
        std::vector<std::string> members;
    };

    bool Stopped() const { return stop_ && stop_->load(); }
    bool Told() { return !progress_ || progress_(result_); }
    bool LimitReached() const { return settings_.limit != 0 && result_.people.size() >= settings_.limit; }

    DirectoryResult Cancelled() {
        result_.status = DirectoryStatus::Cancelled;
        return std::move(result_);
    }
    DirectoryResult Failed(DirectoryStatus status) {
        result_.status = status;
        return std::move(result_);
    }

    void Add(DirectoryPerson person) {
        listed_.emplace(DnKey(person.dn), result_.people.size());
        result_.people.push_back(std::move(person));
    }

    // The page's people and groups; false when our limit cut it (a person beyond the limit).
    bool TakePage(const DirectoryPage& page) {
        for (const DirectoryRawEntry& entry : page.entries) {
            if (IsGroupEntry(entry)) {
                pendingGroups_.push_back(
                    {entry.dn, GroupNameOf(entry, settings_.attributes), MemberDnsOf(entry)});
                continue;
            }
            auto person = PersonOf(entry, settings_.attributes);
            if (!person)
                continue;
            if (LimitReached()) {
                result_.truncated = true;
                return false;
            }
            Add(std::move(*person));
        }
        return true;
    }

    // The groups' members, each read once; a group is listed when one of its members has a fax
    // number. A group that would take the people past our limit is left out, and the answer
    // said to be cut.
    DirectoryStatus ReadGroups() {
        const std::string hasFax = HasFaxFilter(settings_.attributes);
        for (const PendingGroup& pending : pendingGroups_) {
            DirectoryGroup group{pending.dn, pending.name, {}};
            size_t before = result_.people.size();
            for (const std::string& dn : pending.members) {
                if (Stopped())
                    return DirectoryStatus::Cancelled;
                size_t index = 0;
                DirectoryStatus status = hasFax.empty() ? DirectoryStatus::Ok : Member(dn, hasFax, index);
                if (status == DirectoryStatus::Ok && index != kNone &&
                    std::find(group.members.begin(), group.members.end(), index) == group.members.end())
                    group.members.push_back(index);
                else if (status != DirectoryStatus::Ok && !MemberMayBeSkipped(status))
                    return status;
            }
            if (settings_.limit != 0 && result_.people.size() > settings_.limit) {
                // Listed in part, the group would be copied without some of its members: it
                // is left out whole, with the people only it brought in.
                for (auto it = listed_.begin(); it != listed_.end();)
                    it = it->second >= before ? listed_.erase(it) : std::next(it);
                result_.people.resize(before);
                result_.truncated = true;
                continue;
            }
            if (!group.members.empty())
                result_.groups.push_back(std::move(group));
        }
        return DirectoryStatus::Ok;
    }

    static constexpr size_t kNone = SIZE_MAX;

    // The index of the member named `dn` among the people, read from the server when it is not
    // listed yet; kNone when it has no fax number.
    DirectoryStatus Member(const std::string& dn, const std::string& hasFax, size_t& index) {
        index = kNone;
        std::string key = DnKey(dn);
        if (auto found = listed_.find(key); found != listed_.end()) {
            index = found->second;
            return DirectoryStatus::Ok;
        }
        if (unlisted_.count(key) != 0)
            return DirectoryStatus::Ok;
        DirectoryPage page;
        std::string detail;
        DirectoryStatus status =
            connection_.SearchPage(dn, DirectoryScope::Base, hasFax, attributes_, 0, {}, page, detail);
        if (status != DirectoryStatus::Ok) {
            if (!MemberMayBeSkipped(status))
                result_.detail = std::move(detail);
            return status;
        }
        for (const DirectoryRawEntry& entry : page.entries) {
            auto person = IsGroupEntry(entry) ? std::nullopt : PersonOf(entry, settings_.attributes);
            if (!person)
                continue;
            // The server's spelling of the DN may be another than the group's.
            if (auto found = listed_.find(DnKey(person->dn)); found != listed_.end()) {
                index = found->second;
            } else {
                index = result_.people.size();
                Add(std::move(*person));
            }
            listed_.emplace(key, index);
            return DirectoryStatus::Ok;
        }
        unlisted_.insert(std::move(key));
        return DirectoryStatus::Ok;
    }

    DirectoryConnection& connection_;
    const DirectoryUrl& url_;
    const DirectorySettings& settings_;
    const std::atomic<bool>* stop_;
    const DirectoryProgress& progress_;
    std::vector<std::string> attributes_;
    DirectoryResult result_;
    std::vector<PendingGroup> pendingGroups_;
    std::unordered_map<std::string, size_t> listed_; // DN key -> index into the people
    std::unordered_set<std::string> unlisted_;       // members read that have no fax number
};

} // namespace

DirectoryResult SearchDirectory(DirectoryConnection& connection, const DirectoryUrl& url,
                                const DirectorySettings& settings, const std::string& typed,
                                const std::atomic<bool>* stop, const DirectoryProgress& progress,
                                int pageSize) {
    return SearchRun(connection, url, settings, stop, progress).Run(typed, pageSize);
}

} // namespace pb
