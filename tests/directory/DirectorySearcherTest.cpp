// The search thread against a private slapd: a newer text abandons the search under way (only
// the newest search is delivered), a lost connection is opened again at the next search, and
// the searcher's end never waits for more than the page or the open under way.
#include "directory/DirectorySearcher.h"
#include "tests/directory/DirectoryTestSupport.h"
#include "tests/directory/LdapTestServer.h"
#include "tests/directory/SilentServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using pb::DirectoryResult;
using pb::DirectoryScope;
using pb::DirectoryStatus;
using testing_support::LdapTestServer;
using testing_support::WaitFor;

using Clock = std::chrono::steady_clock;

// The back end with small pages (the searcher asks for large ones, which one page answers), a
// hook before each page of a paged search, and counts of what was asked.
class ObservedConnection : public pb::DirectoryConnection {
public:
    static constexpr int kPageSize = 10;

    std::function<void()> beforePage;
    std::atomic<int> opens{0};
    std::atomic<int> abandons{0};

    DirectoryStatus Open(const pb::DirectoryUrl& url, const pb::DirectorySettings& settings,
                         std::string& detail) override {
        ++opens;
        return real_->Open(url, settings, detail);
    }
    DirectoryStatus SearchPage(const std::string& base, DirectoryScope scope, const std::string& filter,
                               const std::vector<std::string>& attributes, int pageSize,
                               const std::string& cookie, pb::DirectoryPage& page,
                               std::string& detail) override {
        if (scope == DirectoryScope::Subtree) {
            if (beforePage)
                beforePage();
            pageSize = kPageSize;
        }
        return real_->SearchPage(base, scope, filter, attributes, pageSize, cookie, page, detail);
    }
    void AbandonPaging(const std::string& base, DirectoryScope scope, const std::string& filter,
                       const std::string& cookie) override {
        ++abandons;
        real_->AbandonPaging(base, scope, filter, cookie);
    }
    void Close() override { real_->Close(); }

private:
    std::unique_ptr<pb::DirectoryConnection> real_ = pb::MakeDirectoryConnection();
};

// Every delivery, in order, as the worker made them.
class Deliveries {
public:
    struct One {
        uint64_t search;
        DirectoryResult result;
        bool final;
    };

    pb::DirectorySearcher::Deliver Sink() {
        return [this](uint64_t search, const DirectoryResult& result, bool final) {
            std::lock_guard<std::mutex> lock(mutex_);
            all_.push_back({search, result, final});
        };
    }
    std::vector<One> All() {
        std::lock_guard<std::mutex> lock(mutex_);
        return all_;
    }
    // The final delivery of `search`, once it came (waited for).
    std::optional<One> Final(uint64_t search) {
        std::optional<One> found;
        WaitFor([&] {
            for (const One& one : All())
                if (one.search == search && one.final)
                    found = one;
            return found.has_value();
        });
        return found;
    }

private:
    std::mutex mutex_;
    std::vector<One> all_;
};

TEST(DirectorySearcherThread, ANewerSearchAbandonsTheOlder) {
    LdapTestServer server;
    ASSERT_TRUE(server.Started()) << server.Output();
    auto connection = std::make_unique<ObservedConnection>();
    ObservedConnection& observed = *connection;
    // The first page of the first search waits until the second search has been asked for.
    std::atomic<bool> entered{false}, release{false};
    observed.beforePage = [&] {
        if (entered.exchange(true))
            return;
        WaitFor([&] { return release.load(); });
    };
    Deliveries deliveries;
    {
        pb::DirectorySearcher searcher(std::move(connection), testing_support::SettingsFor(server.Url()),
                                       deliveries.Sink());
        uint64_t first = searcher.Search("Person");
        ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
        uint64_t second = searcher.Search("Lovelace");
        EXPECT_GT(second, first);
        release = true;
        auto final = deliveries.Final(second);
        ASSERT_TRUE(final.has_value());
        EXPECT_EQ(final->result.status, DirectoryStatus::Ok) << final->result.detail;
        EXPECT_EQ(testing_support::SortedNames(final->result), std::vector<std::string>{"Ada Lovelace"});
        EXPECT_EQ(observed.abandons.load(), 1) << "the first search's paging was let go";
        EXPECT_EQ(observed.opens.load(), 1);
    }
    for (const Deliveries::One& one : deliveries.All())
        EXPECT_EQ(one.search, 2u) << "the abandoned search was delivered";
}

// The connection is opened at the first search and again at the one after a search lost it; a
// URL that is none is told at once.
TEST(DirectorySearcherThread, OpensAgainAfterTheConnectionIsLost) {
    auto server = std::make_unique<LdapTestServer>();
    ASSERT_TRUE(server->Started()) << server->Output();
    auto connection = std::make_unique<ObservedConnection>();
    ObservedConnection& observed = *connection;
    Deliveries deliveries;
    pb::DirectorySettings settings = testing_support::SettingsFor(server->Url());
    settings.timeoutSeconds = 2;
    pb::DirectorySearcher searcher(std::move(connection), settings, deliveries.Sink());

    const struct {
        const char* what;
        bool stopServerBefore;
        DirectoryStatus status;
        int opens;
    } steps[] = {
        {"the first search opens", false, DirectoryStatus::Ok, 1},
        {"the next one uses the same connection", false, DirectoryStatus::Ok, 1},
        {"the server went away: lost", true, DirectoryStatus::ConnectionLost, 1},
        {"opened again: nobody there", false, DirectoryStatus::Unreachable, 2},
        {"and again", false, DirectoryStatus::Unreachable, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.stopServerBefore)
            server->Stop();
        auto final = deliveries.Final(searcher.Search("Lovelace"));
        ASSERT_TRUE(final.has_value());
        EXPECT_EQ(final->result.status, step.status) << final->result.detail;
        EXPECT_EQ(observed.opens.load(), step.opens);
    }

    pb::DirectorySettings bad = settings;
    bad.url = "ldapx://nowhere";
    Deliveries badDeliveries;
    pb::DirectorySearcher badSearcher(std::make_unique<ObservedConnection>(), bad, badDeliveries.Sink());
    auto final = badDeliveries.Final(badSearcher.Search("x"));
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(final->result.status, DirectoryStatus::BadAddress);
}

// Ending the searcher in the middle of a paged search, or while it waits for a server that never
// answers, takes at most the page or the open under way, and delivers nothing more.
TEST(DirectorySearcherThread, EndingInTheMiddleDoesNotHang) {
    LdapTestServer server;
    ASSERT_TRUE(server.Started()) << server.Output();
    testing_support::SilentServer silent;
    ASSERT_FALSE(silent.Url().empty());
    constexpr int kTimeoutSeconds = 1;
    for (bool paging : {true, false}) {
        SCOPED_TRACE(paging ? "a paged search under way" : "an open under way");
        pb::DirectorySettings settings = testing_support::SettingsFor(paging ? server.Url() : silent.Url());
        settings.timeoutSeconds = kTimeoutSeconds;
        auto connection = std::make_unique<ObservedConnection>();
        // The paged search is held at its second page until the searcher's end has begun.
        std::atomic<int> pages{0};
        std::atomic<bool> ending{false};
        connection->beforePage = [&] {
            if (++pages == 2)
                WaitFor([&] { return ending.load(); });
        };
        Deliveries deliveries;
        auto searcher =
            std::make_unique<pb::DirectorySearcher>(std::move(connection), settings, deliveries.Sink());
        searcher->Search("Person");
        if (paging) {
            ASSERT_TRUE(WaitFor([&] { return pages.load() == 2; }));
        }
        ending = true;
        auto start = Clock::now();
        searcher.reset();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(kTimeoutSeconds + 2));
        for (const Deliveries::One& one : deliveries.All())
            EXPECT_FALSE(one.final) << "a search ended by the searcher's end was delivered";
        if (paging) {
            EXPECT_EQ(pages.load(), 2) << "the search read on";
        }
    }
}

} // namespace
