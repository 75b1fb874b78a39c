// The search over a scripted connection, for what the test server's data cannot show: members
// named by another spelling of their DN or with a uniqueMember's uid, members that are gone, a
// connection lost while members are read, stopping between pages, a group past our limit.
#include "directory/DirectorySearch.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using pb::DirectoryPage;
using pb::DirectoryRawEntry;
using pb::DirectoryResult;
using pb::DirectoryScope;
using pb::DirectoryStatus;

DirectoryRawEntry Person(const std::string& dn, const std::string& name, const std::string& fax) {
    DirectoryRawEntry entry{dn, {{"objectclass", {"inetOrgPerson"}}, {"cn", {name}}}};
    if (!fax.empty())
        entry.attributes.push_back({"facsimiletelephonenumber", {fax}});
    return entry;
}

DirectoryRawEntry Group(const std::string& name, std::vector<std::string> members,
                        std::vector<std::string> uniqueMembers = {}) {
    return {"cn=" + name + ",ou=groups,dc=x",
            {{"objectclass", {"top", "GROUPOFNAMES"}},
             {"cn", {name}},
             {"member", std::move(members)},
             {"uniquemember", std::move(uniqueMembers)}}};
}

// Subtree pages in order, one entry (or a status) per DN for the base reads, and a record of
// what was asked.
class ScriptedConnection : public pb::DirectoryConnection {
public:
    std::vector<DirectoryPage> pages;
    std::map<std::string, DirectoryRawEntry> entries;
    std::map<std::string, DirectoryStatus> failures;

    std::vector<std::string> cookiesAsked, baseReads, abandoned;
    std::vector<int> pageSizesAsked;
    std::string memberFilter;

    DirectoryStatus Open(const pb::DirectoryUrl&, const pb::DirectorySettings&, std::string&) override {
        return DirectoryStatus::Ok;
    }
    DirectoryStatus SearchPage(const std::string& base, DirectoryScope scope, const std::string& filter,
                               const std::vector<std::string>&, int pageSize, const std::string& cookie,
                               DirectoryPage& page, std::string& detail) override {
        if (scope == DirectoryScope::Base) {
            baseReads.push_back(base);
            memberFilter = filter;
            page = {};
            if (auto failure = failures.find(base); failure != failures.end()) {
                detail = "scripted";
                return failure->second;
            }
            if (auto entry = entries.find(base); entry != entries.end())
                page.entries.push_back(entry->second);
            return DirectoryStatus::Ok;
        }
        size_t next = cookiesAsked.size();
        cookiesAsked.push_back(cookie);
        pageSizesAsked.push_back(pageSize);
        page = next < pages.size() ? pages[next] : DirectoryPage{};
        return DirectoryStatus::Ok;
    }
    void AbandonPaging(const std::string&, DirectoryScope, const std::string&,
                       const std::string& cookie) override {
        abandoned.push_back(cookie);
    }
    void Close() override {}
};

pb::DirectoryUrl Url() {
    return *pb::ParseDirectoryUrl("ldap://h/dc=x");
}

std::vector<std::string> MemberNames(const DirectoryResult& result, size_t group) {
    std::vector<std::string> names;
    for (size_t index : result.groups.at(group).members)
        names.push_back(result.people.at(index).name);
    return names;
}

TEST(DirectorySearchScript, MembersFoundByAnySpellingOfTheirDn) {
    ScriptedConnection connection;
    connection.pages = {
        {{Person("uid=ada,ou=people,dc=x", "Ada", "1"),
          Group("Team", {"UID=ada, OU=People,dc=x", "uid=gone,dc=x", "uid=nofax,dc=x", "uid=hidden,dc=x"},
                {"uid=bob,ou=people,dc=x#'0101'B", "uid=ada,ou=people,dc=x#'1'B"}),
          Group("Pair", {"uid=bob,ou=people,dc=x", "uid=ada , ou=people,dc=x"})},
         "",
         false}};
    // The server answers with its own spelling of Bob's DN.
    connection.entries["uid=bob,ou=people,dc=x"] = Person("uid=Bob,ou=People,dc=x", "Bob", "2");
    connection.failures["uid=gone,dc=x"] = DirectoryStatus::BaseNotFound;
    connection.failures["uid=hidden,dc=x"] = DirectoryStatus::ServerError;
    // uid=nofax has no fax number: the read's filter has the server send nothing for it.

    pb::DirectorySettings settings;
    DirectoryResult result = pb::SearchDirectory(connection, Url(), settings, "t");
    ASSERT_EQ(result.status, DirectoryStatus::Ok);
    ASSERT_EQ(result.people.size(), 2u);
    EXPECT_EQ(result.people[1].name, "Bob");
    EXPECT_EQ(result.matched, 1u); // Bob came for the groups only
    ASSERT_EQ(result.groups.size(), 2u);
    EXPECT_EQ(MemberNames(result, 0), (std::vector<std::string>{"Ada", "Bob"}));
    EXPECT_EQ(MemberNames(result, 1), (std::vector<std::string>{"Bob", "Ada"}));
    // Ada was listed and Bob read once; each other member once, with the fax filter.
    EXPECT_EQ(connection.baseReads, (std::vector<std::string>{"uid=gone,dc=x", "uid=nofax,dc=x",
                                                              "uid=hidden,dc=x", "uid=bob,ou=people,dc=x"}));
    EXPECT_EQ(connection.memberFilter, "(facsimileTelephoneNumber=*)");
}

TEST(DirectorySearchScript, ConnectionLostWhileReadingMembers) {
    ScriptedConnection connection;
    connection.pages = {{{Person("uid=ada,dc=x", "Ada", "1"), Group("Team", {"uid=bob,dc=x"})}, "", false}};
    connection.failures["uid=bob,dc=x"] = DirectoryStatus::ConnectionLost;
    DirectoryResult result = pb::SearchDirectory(connection, Url(), pb::DirectorySettings{}, "");
    EXPECT_EQ(result.status, DirectoryStatus::ConnectionLost);
    EXPECT_EQ(result.detail, "scripted");
    EXPECT_TRUE(result.groups.empty());
}

// Stopped by the flag between pages or by the progress callback: Cancelled, and the server's
// paging let go with the cookie of the last page read.
TEST(DirectorySearchScript, StoppingReleasesThePaging) {
    for (bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "the stop flag" : "the progress callback");
        ScriptedConnection connection;
        connection.pages = {{{Person("uid=a,dc=x", "A", "1")}, "page2", false},
                            {{Person("uid=b,dc=x", "B", "2")}, "page3", false},
                            {{Person("uid=c,dc=x", "C", "3")}, "", false}};
        std::atomic<bool> stop{false};
        size_t told = 0;
        auto progress = [&](const DirectoryResult& soFar) {
            ++told;
            EXPECT_EQ(soFar.people.size(), told);
            if (told == 2 && byFlag)
                stop = true;
            return byFlag || told < 2;
        };
        DirectoryResult result =
            pb::SearchDirectory(connection, Url(), pb::DirectorySettings{}, "", &stop, progress);
        EXPECT_EQ(result.status, DirectoryStatus::Cancelled);
        EXPECT_EQ(result.people.size(), 2u);
        EXPECT_EQ(connection.cookiesAsked, (std::vector<std::string>{"", "page2"}));
        // The first page small, so that its rows are shown soon; the next at the size asked.
        EXPECT_EQ(connection.pageSizesAsked, (std::vector<int>{pb::kFirstPageSize, 200}));
        EXPECT_EQ(connection.abandoned, std::vector<std::string>{"page3"});
    }
}

// At our limit, the rest of the pages is read only as far as the next person (a group may still
// come), and a group whose members would take the people past the limit is left out whole.
TEST(DirectorySearchScript, GroupsAtOurLimit) {
    ScriptedConnection connection;
    connection.pages = {
        {{Person("uid=a,dc=x", "A", "1"), Person("uid=b,dc=x", "B", "2")}, "p2", false},
        {{Group("Known", {"uid=a,dc=x"}), Group("Wide", {"uid=c,dc=x", "uid=b,dc=x"})}, "p3", false},
        {{Person("uid=d,dc=x", "D", "4")}, "p4", false}};
    connection.entries["uid=c,dc=x"] = Person("uid=c,dc=x", "C", "3");
    pb::DirectorySettings settings;
    settings.limit = 2;
    DirectoryResult result = pb::SearchDirectory(connection, Url(), settings, "");
    ASSERT_EQ(result.status, DirectoryStatus::Ok);
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(result.people.size(), 2u);
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(result.groups[0].name, "Known");
    EXPECT_EQ(connection.abandoned, std::vector<std::string>{"p4"});
}

} // namespace
