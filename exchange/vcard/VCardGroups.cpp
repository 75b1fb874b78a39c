// GroupsToCreate (VCard.h): the groups a file's categories and group cards give, once its
// contacts were stored.
#include "exchange/vcard/VCard.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace vcard {
namespace {

struct Group {
    std::u16string name;
    std::vector<size_t> members; // every contact the file puts in it, stored or not
    bool emptyCard = false;      // a group card of this name names no members at all
};

// The groups in the order the file first names them, same names merged.
class GroupList {
public:
    Group& Named(const std::u16string& name) {
        const auto [it, added] = indexes_.try_emplace(name, groups_.size());
        if (added)
            groups_.push_back(Group{name, {}, false});
        return groups_[it->second];
    }
    std::vector<Group>& Groups() { return groups_; }

private:
    std::vector<Group> groups_;
    std::map<std::u16string, size_t> indexes_;
};

} // namespace

std::vector<GroupToCreate> GroupsToCreate(const ImportFile& file, const std::vector<bool>& stored) {
    std::map<std::u16string, std::vector<size_t>> byUid;
    for (size_t i = 0; i < file.contacts.size(); ++i) {
        if (!file.contacts[i].uid.empty())
            byUid[file.contacts[i].uid].push_back(i);
    }

    GroupList list;
    size_t nextCard = 0;
    // The group cards read before contact `before`, in the file's order.
    auto addCardsBefore = [&](size_t before) {
        for (; nextCard < file.groups.size() && file.groups[nextCard].contactsBefore <= before; ++nextCard) {
            const GroupCard& card = file.groups[nextCard];
            Group& group = list.Named(card.name);
            group.emptyCard = group.emptyCard || card.members.empty();
            std::set<std::u16string> named;
            for (const std::u16string& uid : card.members) {
                const auto found = byUid.find(uid);
                if (found != byUid.end() && named.insert(uid).second)
                    group.members.insert(group.members.end(), found->second.begin(), found->second.end());
            }
        }
    };
    for (size_t i = 0; i < file.contacts.size(); ++i) {
        addCardsBefore(i);
        for (const std::u16string& category : file.contacts[i].categories)
            list.Named(category).members.push_back(i);
    }
    addCardsBefore(SIZE_MAX);

    std::vector<GroupToCreate> groups;
    for (Group& group : list.Groups()) {
        std::vector<size_t>& members = group.members;
        std::erase_if(members, [&](size_t i) { return i >= stored.size() || !stored[i]; });
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        // A group none of whose members were stored would be a group the person never had; a
        // group card that names nobody is a group the person made and left empty.
        if (!members.empty() || group.emptyCard)
            groups.push_back(GroupToCreate{std::move(group.name), std::move(members)});
    }
    return groups;
}

} // namespace vcard
