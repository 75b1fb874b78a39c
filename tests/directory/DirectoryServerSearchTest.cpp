// Searches of the company directory against a private slapd holding the test people (see
// tools/test-ldap-server): what each typed text lists, the people's fields, paging past the
// server's size limit, our own limit, and groups with their members.
#include "directory/DirectoryFilter.h"
#include "directory/DirectorySearch.h"
#include "tests/directory/DirectoryTestSupport.h"
#include "tests/directory/LdapTestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pb::DirectoryResult;
using pb::DirectoryStatus;
using testing_support::SearchAt;
using testing_support::SettingsFor;
using testing_support::SortedNames;

// The data's people with a fax number: 8 fixed ones and 108 of the 120 generated.
constexpr size_t kPeopleWithFax = 116;
constexpr size_t kGeneratedWithFax = 108;
// The server's size limit (the script's default) and a page size below it.
constexpr size_t kServerSizeLimit = 50;
constexpr int kSmallPage = 20;

const std::string kAda = "Ada Lovelace";
const std::string kAlan = "Dr. Alan Turing"; // his displayName comes before his cn
const std::string kGrace = "Grace Hopper";
const std::string kDalia = "\xD7\x93\xD7\x9C\xD7\x99\xD7\x94 \xD7\x9B\xD7\x94\xD7\x9F";
const std::string kYuki = "\xE5\xB1\xB1\xE7\x94\xB0 \xE7\x94\xB1\xE7\xB4\x80";
const std::string kEleni =
    "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 "
    "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCE\xBF\xCF\x80\xCE\xBF\xCF\x8D\xCE\xBB\xCE\xBF\xCF\x85";
const std::string kStar = "Star (Test) Back\\slash*";
const std::string kPlain = "Plain Starless";

class DirectorySearchAgainstServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<testing_support::LdapTestServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { ASSERT_TRUE(server_->Started()) << server_->Output(); }

    static pb::DirectorySettings Settings() { return SettingsFor(server_->Url()); }

    static std::unique_ptr<testing_support::LdapTestServer> server_;
};

std::unique_ptr<testing_support::LdapTestServer> DirectorySearchAgainstServer::server_;

TEST_F(DirectorySearchAgainstServer, EachTextListsItsPeople) {
    const struct {
        const char* what;
        std::string typed;
        std::vector<std::string> people;
    } cases[] = {
        {"a substring of a name", "velac", {kAda}},
        {"another case", "LOVELACE", {kAda}},
        {"two words, each needed", "alan turing", {kAlan}},
        {"two words in any order, split by a tab", "turing\talan", {kAlan}},
        {"a surname", "Hopper", {kGrace}},
        {"an organization", "Bletchley", {kAlan}},
        {"an e-mail address", "grace@example.com", {kGrace}},
        {"two people sharing an organization word; the one without a fax not listed", "Analytical", {kAda}},
        {"Hebrew", "\xD7\x9B\xD7\x94\xD7\x9F", {kDalia}},
        {"Japanese", "\xE7\x94\xB1\xE7\xB4\x80", {kYuki}},
        {"Greek", "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", {kEleni}},
        {"Greek in small letters", "\xCE\xB5\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", {kEleni}},
        // Every character that means something in a filter, typed, finds the one person whose
        // texts hold it and nobody else: none of them widens or breaks the filter.
        {"the special characters, whole", kStar, {kStar}},
        {"a star", "*", {kStar}},
        {"an opening parenthesis", "(", {kStar}},
        {"a closing parenthesis", ")", {kStar}},
        {"a backslash", "\\", {kStar}},
        {"a backslash and what follows it", "\\slash", {kStar}},
        {"what an unescaped filter would take for an escape", "\\2a", {}},
        {"a filter typed in", "*)(cn=*", {}},
        {"a word both of them have", "Punctuation", {kPlain, kStar}},
        {"nobody", "zzqqxx", {}},
        {"one generated person", "Person 00007", {"Person 00007"}},
        {"a generated person without a fax", "Person 00010", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DirectoryResult result = SearchAt(Settings(), c.typed);
        ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
        std::vector<std::string> expected = c.people;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SortedNames(result), expected);
        EXPECT_TRUE(result.groups.empty());
        EXPECT_FALSE(result.truncated);
    }
}

// Each field from its attribute; a person without a displayName named by the cn.
TEST_F(DirectorySearchAgainstServer, FieldsOfAPerson) {
    DirectoryResult result = SearchAt(Settings(), "ada@example.com");
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    ASSERT_EQ(result.people.size(), 1u);
    const pb::DirectoryPerson& ada = result.people[0];
    EXPECT_EQ(ada.dn, "uid=ada,ou=people,dc=example,dc=com");
    EXPECT_EQ(ada.name, kAda);
    EXPECT_EQ(ada.fax, "+44 20 7946 0001");
    EXPECT_EQ(ada.organization, "Analytical Engines");
    EXPECT_EQ(ada.phone, "+44 20 7946 0101");
    EXPECT_EQ(ada.email, "ada@example.com");

    // With a map that leaves out the name attributes, the name is the given name and surname.
    pb::DirectorySettings settings = Settings();
    settings.attributes.name = {"nickname"};
    result = SearchAt(settings, "Lovelace");
    ASSERT_EQ(result.people.size(), 1u);
    EXPECT_EQ(result.people[0].name, "Ada Lovelace");
    settings.attributes.name = {"nickname"};
    settings.attributes.surname = {};
    result = SearchAt(settings, "Lovelace");
    ASSERT_EQ(result.people.size(), 0u) << "the surname is no longer searched";
}

// The server cuts a plain search at 50 entries; paged, everyone comes back, page by page.
TEST_F(DirectorySearchAgainstServer, PagingReadsPastTheServersSizeLimit) {
    size_t pages = 0;
    auto count = [&](const DirectoryResult&) {
        ++pages;
        return true;
    };
    DirectoryResult result = SearchAt(Settings(), "Person", kSmallPage, count);
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    EXPECT_EQ(result.people.size(), kGeneratedWithFax);
    EXPECT_FALSE(result.truncated);
    EXPECT_GE(pages, kGeneratedWithFax / kSmallPage);

    result = SearchAt(Settings(), "", kSmallPage);
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    EXPECT_EQ(result.people.size(), kPeopleWithFax);
    EXPECT_EQ(result.groups.size(), 3u);
    EXPECT_FALSE(result.truncated);

    // Without the paging control (page size 0) the server's limit cuts the answer, and says so.
    result = SearchAt(Settings(), "Person", 0);
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    EXPECT_LE(result.people.size(), kServerSizeLimit);
    EXPECT_TRUE(result.truncated);
}

TEST_F(DirectorySearchAgainstServer, OurLimitCutsTheAnswer) {
    const struct {
        size_t limit;
        std::string typed;
        size_t people;
        bool truncated;
    } cases[] = {
        {30, "", 30, true},
        {30, "Person", 30, true},
        // Exactly as many as there are: nothing was left out.
        {kGeneratedWithFax, "Person", kGeneratedWithFax, false},
        {kGeneratedWithFax - 1, "Person", kGeneratedWithFax - 1, true},
    };
    for (const auto& c : cases) {
        for (int pageSize : {kSmallPage, 200}) {
            SCOPED_TRACE("limit " + std::to_string(c.limit) + " page " + std::to_string(pageSize) + " '" +
                         c.typed + "'");
            pb::DirectorySettings settings = Settings();
            settings.limit = c.limit;
            DirectoryResult result = SearchAt(settings, c.typed, pageSize);
            ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
            EXPECT_EQ(result.people.size(), c.people);
            EXPECT_EQ(result.truncated, c.truncated);
        }
    }
}

// A group's people by name, sorted.
std::vector<std::string> Members(const DirectoryResult& result, const pb::DirectoryGroup& group) {
    std::vector<std::string> names;
    for (size_t index : group.members) {
        EXPECT_LT(index, result.people.size());
        if (index < result.people.size())
            names.push_back(result.people[index].name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DirectorySearchAgainstServer, GroupsWithTheirMembersThatHaveAFax) {
    const struct {
        const char* typed;
        const char* group;
        std::vector<std::string> members;
    } cases[] = {
        {"Sales", "Sales", {kAda, kAlan}},         // member: Norbert has no fax
        {"support", "Support", {kDalia, kGrace}},  // uniqueMember
        {"Accounts", "Accounts", {kEleni, kYuki}}, // Active Directory's class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> members = c.members;
        std::sort(members.begin(), members.end());
        DirectoryResult result = SearchAt(Settings(), c.typed);
        ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(result.groups[0].name, c.group);
        EXPECT_EQ(Members(result, result.groups[0]), members);
        // The members are listed (they did not match the text themselves), and nobody else.
        EXPECT_EQ(SortedNames(result), members);
    }

    // A group none of whose members has a fax is not listed.
    DirectoryResult nobody = SearchAt(Settings(), "Nobody");
    ASSERT_EQ(nobody.status, DirectoryStatus::Ok) << nobody.detail;
    EXPECT_TRUE(nobody.groups.empty());
    EXPECT_TRUE(nobody.people.empty());

    // Members that matched the text themselves are not listed twice.
    DirectoryResult all = SearchAt(Settings(), "", kSmallPage);
    ASSERT_EQ(all.status, DirectoryStatus::Ok) << all.detail;
    EXPECT_EQ(all.people.size(), kPeopleWithFax);
    std::vector<std::string> groups;
    for (const pb::DirectoryGroup& group : all.groups) {
        groups.push_back(group.name);
        if (group.name == "Sales") {
            EXPECT_EQ(Members(all, group), (std::vector<std::string>{kAda, kAlan}));
        }
    }
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::string>{"Accounts", "Sales", "Support"}));
}

// A base DN the server does not hold.
TEST_F(DirectorySearchAgainstServer, UnknownBaseDn) {
    std::string url = server_->Url();
    url.replace(url.find("dc=example"), 10, "dc=elsewhere");
    DirectoryResult result = SearchAt(SettingsFor(url), "ada");
    EXPECT_EQ(result.status, DirectoryStatus::BaseNotFound) << result.detail;
}

} // namespace
