// The groups to create once a file's contacts were stored.
#include "VCardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vcardtest;

// Builds a 3.0 card with FN, UID and the fax number 1, so that every card built here is read as a
// contact. An empty categories string leaves the CATEGORIES line out rather than writing an empty
// one.
std::string Card(const std::string& fn, const std::string& uid, const std::string& categories) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fn + "\r\nUID:" + uid + "\r\nTEL;TYPE=FAX:1\r\n" +
           (categories.empty() ? "" : "CATEGORIES:" + categories + "\r\n") + "END:VCARD\r\n";
}

// Builds a 4.0 KIND:group card with one MEMBER urn:uuid: line per UID, in the order given. An
// empty list gives a group card that names nobody, which the third case needs.
std::string GroupCard(const std::string& fn, const std::vector<std::string>& members) {
    std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:" + fn + "\r\n";
    for (const std::string& m : members)
        card += "MEMBER:urn:uuid:" + m + "\r\n";
    return card + "END:VCARD\r\n";
}

// "name: member index, member index".
std::vector<std::string> Described(const std::vector<vcard::GroupToCreate>& groups) {
    // Each group gives its name in UTF-8, a colon, then a space and the index of each member among
    // the file's contacts. A group without members gives only the name and colon, as in
    // "Friends:".
    std::vector<std::string> lines;
    for (const auto& g : groups) {
        std::string line = text::ToUtf8(g.name) + ":";
        for (size_t m : g.members)
            line += " " + std::to_string(m);
        lines.push_back(line);
    }
    return lines;
}

struct GroupsCase {
    const char* what;
    std::string bytes;
    // Holds one flag per contact read, in contact order, telling GroupsToCreate which contacts
    // were stored.
    std::vector<bool> stored;
    std::vector<std::string> groups;
};

// In the first case the contacts are A, B and C at indices 0, 1 and 2. Team gets c and a from its
// card and C from its category, so the expected line is "0 2". The brackets are dropped, so
// "[Team]" and "Team" become one group.
const GroupsCase kGroupsCases[] = {
    {"categories and group cards of one name merge, each member once in contact order, the groups in "
     "the order the file first names them",
     GroupCard("[Team]", {"c", "a"}) + Card("A", "a", "Friends,Work") + Card("B", "b", "Work,Friends") +
         GroupCard("Friends", {"b", "c"}) + GroupCard("Family", {"c"}) + Card("C", "c", "Clients,Team"),
     {true, true, true},
     {"Team: 0 2", "Friends: 0 1 2", "Work: 0 1", "Family: 2", "Clients: 2"}},
    {"contacts not stored are left out; a group none of whose members were stored is not created, "
     "nor a group card whose UIDs name no contact",
     Card("A", "a", "Friends,Work") + Card("B", "b", "Work") + GroupCard("Team", {"a", "b"}) +
         GroupCard("Ghosts", {"x", "y"}),
     {false, true},
     {"Work: 1", "Team: 1"}},
    {"a group card that names nobody is an empty group, even with nothing stored",
     Card("A", "a", "Friends") + GroupCard("[New group]", {}) + GroupCard("Friends", {}),
     {false},
     {"Friends:", "New group:"}},
};

TEST(VCardGroups, ToCreate) {
    for (const GroupsCase& c : kGroupsCases) {
        SCOPED_TRACE(c.what);
        const vcard::ImportFile file = vcard::ReadFile(c.bytes, kRules);
        // Stops the case if the count differs, since the flags in stored would then not line up
        // with the contacts.
        ASSERT_EQ(file.contacts.size(), c.stored.size());
        EXPECT_EQ(Described(vcard::GroupsToCreate(file, c.stored)), c.groups);
    }
}

} // namespace
