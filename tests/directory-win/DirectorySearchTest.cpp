// Searches through wldap32 as the windows make them (the portable SearchDirectory over the
// Windows connection), against the private slapd: texts in several scripts and with the
// filter's own characters, paging past the server's size limit, groups, and a server that goes
// away in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"
#include "directory/DirectorySearcher.h"
#include "tests/directory-win/DirectoryServers.h"
#include "tests/directory-win/StatusName.h"

namespace directory_test {
namespace {

using pb::DirectoryStatus;
using Names = std::set<std::string>;

// The people of the fixed test data with a fax number, and the generated ones (every tenth of
// the 120 has none).
constexpr size_t kFixedPeopleWithFax = 8;
constexpr size_t kGeneratedPeopleWithFax = 108;
// The server's size limit: a search that reads more must page.
constexpr int kServerSizeLimit = 50;
constexpr int kSmallPage = 30;

Names NamesOf(const pb::DirectoryResult& result) {
    Names names;
    for (const pb::DirectoryPerson& person : result.people)
        names.insert(person.name);
    return names;
}

class DirectorySearch : public ::testing::Test {
protected:
    // Opens a connection to `url`, failing the test when it does not open.
    void Connect(const std::string& url, const std::string& dn = "", const std::string& password = "") {
        settings_.url = url;
        settings_.credentials = {dn, password};
        url_ = ParsedUrl(url);
        std::string detail;
        ASSERT_EQ(connection_->Open(url_, settings_, detail), DirectoryStatus::Ok) << detail;
    }
    pb::DirectoryResult Search(const std::string& typed, int pageSize = 200,
                               const pb::DirectoryProgress& progress = {}) {
        return pb::SearchDirectory(*connection_, url_, settings_, typed, nullptr, progress, pageSize);
    }

    std::unique_ptr<pb::DirectoryConnection> connection_ = pb::MakeDirectoryConnection();
    pb::DirectorySettings settings_;
    pb::DirectoryUrl url_;
};

struct Typed {
    const char* text;
    Names expected;
};

void PrintTo(const Typed& typed, std::ostream* os) {
    *os << "\"" << typed.text << "\"";
}

const Typed kTexts[] = {
    {"lovelace", {"Ada Lovelace"}},
    // displayName before cn.
    {"Turing", {"Dr. Alan Turing"}},
    {"ada analytical", {"Ada Lovelace"}}, // each word somewhere: the name, the organization
    {"\xD7\x9B\xD7\x94\xD7\x9F", {"\xD7\x93\xD7\x9C\xD7\x99\xD7\x94 \xD7\x9B\xD7\x94\xD7\x9F"}},
    {"\xE7\x94\xB1\xE7\xB4\x80", {"\xE5\xB1\xB1\xE7\x94\xB0 \xE7\x94\xB1\xE7\xB4\x80"}},
    {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7",
     {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 "
      "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCE\xBF\xCF\x80\xCE\xBF\xCF\x8D"
      "\xCE\xBB\xCE\xBF\xCF\x85"}},
    // The filter's own characters are the person's text, never the filter's syntax.
    {"*", {"Star (Test) Back\\slash*"}},
    {"(Test)", {"Star (Test) Back\\slash*"}},
    {"Back\\slash", {"Star (Test) Back\\slash*"}},
    {"slash*", {"Star (Test) Back\\slash*"}},
    {"star", {"Star (Test) Back\\slash*", "Plain Starless"}},
    {"Norbert", {}}, // no fax number
    {"nobody-is-called-this", {}},
};

class SearchingText : public DirectorySearch, public ::testing::WithParamInterface<Typed> {};

TEST_P(SearchingText, FindsExactlyItsPeople) {
    Connect(DirectoryServers::Open().Url());
    const pb::DirectoryResult result = Search(GetParam().text);
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << StatusName(result.status) << ": " << result.detail;
    EXPECT_EQ(NamesOf(result), GetParam().expected);
    EXPECT_FALSE(result.truncated);
}

INSTANTIATE_TEST_SUITE_P(Directory, SearchingText, ::testing::ValuesIn(kTexts));

TEST_F(DirectorySearch, APersonComesWithEveryField) {
    Connect(DirectoryServers::Open().Url());
    const pb::DirectoryResult result = Search("ada@example.com");
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    ASSERT_EQ(result.people.size(), 1u);
    const pb::DirectoryPerson& ada = result.people[0];
    EXPECT_EQ(ada.dn, "uid=ada,ou=people,dc=example,dc=com");
    EXPECT_EQ(ada.fax, "+44 20 7946 0001");
    EXPECT_EQ(ada.organization, "Analytical Engines");
    EXPECT_EQ(ada.phone, "+44 20 7946 0101");
    EXPECT_EQ(ada.email, "ada@example.com");
}

TEST_F(DirectorySearch, EveryoneIsReadPageByPagePastTheServersSizeLimit) {
    Connect(DirectoryServers::Open().Url());
    for (int pageSize : {kSmallPage, 200}) {
        size_t pages = 0;
        const pb::DirectoryResult result = Search("", pageSize, [&](const pb::DirectoryResult&) {
            ++pages;
            return true;
        });
        ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
        EXPECT_EQ(result.people.size(), kFixedPeopleWithFax + kGeneratedPeopleWithFax)
            << "pages of " << pageSize;
        EXPECT_FALSE(result.truncated) << "pages of " << pageSize;
        if (pageSize < kServerSizeLimit) {
            EXPECT_GT(pages, 3u);
        }
    }
}

TEST_F(DirectorySearch, APlainSearchIsCutByTheServersSizeLimit) {
    Connect(DirectoryServers::Open().Url());
    pb::DirectoryPage page;
    std::string detail;
    // Page size 0 and no cookie: no paging, as when a server has none.
    ASSERT_EQ(connection_->SearchPage(url_.baseDn, pb::DirectoryScope::Subtree, "(objectClass=inetOrgPerson)",
                                      {"cn"}, 0, "", page, detail),
              DirectoryStatus::Ok)
        << detail;
    EXPECT_TRUE(page.sizeLimitHit);
    EXPECT_EQ(page.entries.size(), static_cast<size_t>(kServerSizeLimit));
    EXPECT_EQ(page.cookie, "");
}

TEST_F(DirectorySearch, GroupsComeWithTheirMembersThatHaveAFax) {
    Connect(DirectoryServers::Open().Url());
    const struct {
        const char* typed;
        const char* group; // nullptr: no group listed
        Names members;
    } groups[] = {
        {"Sales", "Sales", {"Ada Lovelace", "Dr. Alan Turing"}}, // groupOfNames; Norbert has no fax
        {"Support", "Support", {"Grace Hopper", "\xD7\x93\xD7\x9C\xD7\x99\xD7\x94 \xD7\x9B\xD7\x94\xD7\x9F"}},
        {"Accounts",
         "Accounts", // Active Directory's group class
         {"\xE5\xB1\xB1\xE7\x94\xB0 \xE7\x94\xB1\xE7\xB4\x80",
          "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 "
          "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCE\xBF\xCF\x80\xCE\xBF"
          "\xCF\x8D\xCE\xBB\xCE\xBF\xCF\x85"}},
        {"Nobody Faxes", nullptr, {}},
    };
    for (const auto& expected : groups) {
        const pb::DirectoryResult result = Search(expected.typed);
        ASSERT_EQ(result.status, DirectoryStatus::Ok) << expected.typed << ": " << result.detail;
        if (expected.group == nullptr) {
            EXPECT_TRUE(result.groups.empty()) << expected.typed;
            continue;
        }
        ASSERT_EQ(result.groups.size(), 1u) << expected.typed;
        EXPECT_EQ(result.groups[0].name, expected.group);
        Names members;
        for (size_t index : result.groups[0].members)
            members.insert(result.people.at(index).name);
        EXPECT_EQ(members, expected.members) << expected.typed;
    }
}

TEST_F(DirectorySearch, TheReaderSearchesAServerForReadersOnly) {
    Connect(DirectoryServers::ReaderOnly().Url(), kReaderDn, kReaderPassword);
    const pb::DirectoryResult result = Search("lovelace");
    ASSERT_EQ(result.status, DirectoryStatus::Ok) << result.detail;
    EXPECT_EQ(NamesOf(result), Names{"Ada Lovelace"});
}

TEST_F(DirectorySearch, ABaseTheServerDoesNotHoldIsNotFound) {
    Connect(DirectoryServers::Open().Url());
    url_.baseDn = "ou=nowhere,dc=example,dc=com";
    const pb::DirectoryResult result = Search("ada");
    EXPECT_STREQ(StatusName(result.status), "BaseNotFound") << result.detail;
}

TEST_F(DirectorySearch, AServerThatStopsAfterTheFirstPageLosesTheConnection) {
    // A server of this test's own, as it is stopped.
    testing_support::TestLdapServer server;
    ASSERT_FALSE(server.Start().empty()) << server.Error();
    Connect(server.Url());
    size_t pages = 0;
    const pb::DirectoryResult result = Search("", kSmallPage, [&](const pb::DirectoryResult&) {
        if (++pages == 1) {
            EXPECT_TRUE(server.Stop()) << server.Error();
        }
        return true;
    });
    EXPECT_STREQ(StatusName(result.status), "ConnectionLost") << result.detail;
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(result.people.size(), static_cast<size_t>(kSmallPage)) << "the first page stays";

    // The connection is closed for good; the next search says so at once.
    EXPECT_STREQ(StatusName(Search("ada").status), "ConnectionLost");
}

// The windows search through the search thread, which opens the connection on its own thread:
// wldap32, loaded on first use, works there as on the thread that loaded it.
TEST(DirectorySearcherOnWindows, DeliversTheNewestSearchFromItsThread) {
    pb::DirectorySettings settings;
    settings.url = DirectoryServers::Open().Url();
    std::mutex mutex;
    std::condition_variable delivered;
    bool done = false;
    pb::DirectoryResult last;
    uint64_t lastSearch = 0;
    pb::DirectorySearcher searcher(pb::MakeDirectoryConnection(), settings,
                                   [&](uint64_t search, const pb::DirectoryResult& result, bool final) {
                                       if (!final)
                                           return;
                                       std::lock_guard<std::mutex> lock(mutex);
                                       last = result;
                                       lastSearch = search;
                                       done = true;
                                       delivered.notify_all();
                                   });
    const uint64_t search = searcher.Search("lovelace");
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(delivered.wait_for(lock, std::chrono::seconds(20), [&] { return done; }));
    EXPECT_EQ(lastSearch, search);
    EXPECT_STREQ(StatusName(last.status), "Ok") << last.detail;
    EXPECT_EQ(NamesOf(last), Names{"Ada Lovelace"});
}

} // namespace
} // namespace directory_test
