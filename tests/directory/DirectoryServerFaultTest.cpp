// How a directory search fails, against real servers: none at the address, one that never
// answers, a refused sign-in, a server that stops in the middle of a search, a certificate the
// client cannot trust. Each gives its own status, within the settings' time.
#include "tests/directory/DirectoryTestSupport.h"
#include "tests/directory/LdapTestServer.h"
#include "tests/directory/SilentServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using pb::DirectoryResult;
using pb::DirectoryStatus;
using testing_support::LdapTestServer;
using testing_support::SearchAt;
using testing_support::SettingsFor;

using Clock = std::chrono::steady_clock;

// The time a failure may take beyond the settings' timeout (a loaded test machine).
constexpr auto kSlack = std::chrono::seconds(2);

TEST(DirectoryFaults, NoServerAnswersWithinTheTimeout) {
    testing_support::SilentServer silent;
    ASSERT_FALSE(silent.Url().empty());
    const struct {
        const char* what;
        std::string url;
        int timeoutSeconds;
    } cases[] = {
        // Port 1 of the loopback: the connection is refused at once.
        {"nobody listens", "ldap://127.0.0.1:1/dc=example,dc=com", 5},
        {"nobody listens, ldaps://", "ldaps://127.0.0.1:1/dc=example,dc=com", 5},
        {"nobody listens, StartTLS", "ldap://127.0.0.1:1/dc=example,dc=com????StartTLS", 5},
        // Connected, but the bind is never answered.
        {"a server that never answers", silent.Url(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pb::DirectorySettings settings = SettingsFor(c.url);
        settings.timeoutSeconds = c.timeoutSeconds;
        auto start = Clock::now();
        DirectoryResult result = SearchAt(settings, "ada");
        EXPECT_EQ(result.status, DirectoryStatus::Unreachable) << result.detail;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.timeoutSeconds) + kSlack);
    }
}

TEST(DirectoryFaults, SignIns) {
    LdapTestServer open;
    LdapTestServer closed({"--no-anonymous"});
    ASSERT_TRUE(open.Started()) << open.Output();
    ASSERT_TRUE(closed.Started()) << closed.Output();
    const struct {
        const char* what;
        const LdapTestServer& server;
        std::string dn, password;
        DirectoryStatus status;
    } cases[] = {
        {"anonymous", open, "", "", DirectoryStatus::Ok},
        {"the reader", open, LdapTestServer::kReaderDn, LdapTestServer::kReaderPassword, DirectoryStatus::Ok},
        {"a wrong password", open, LdapTestServer::kReaderDn, "wrong", DirectoryStatus::BindRefused},
        {"an unknown user", open, "cn=nobody,dc=example,dc=com", "x", DirectoryStatus::BindRefused},
        {"a user without a password", open, LdapTestServer::kReaderDn, "", DirectoryStatus::BindRefused},
        {"anonymous where it is not allowed", closed, "", "", DirectoryStatus::BindRefused},
        {"the reader where anonymous is not allowed", closed, LdapTestServer::kReaderDn,
         LdapTestServer::kReaderPassword, DirectoryStatus::Ok},
        {"a wrong password where anonymous is not allowed", closed, LdapTestServer::kReaderDn, "wrong",
         DirectoryStatus::BindRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pb::DirectorySettings settings = SettingsFor(c.server.Url());
        settings.credentials = {c.dn, c.password};
        DirectoryResult result = SearchAt(settings, "Lovelace");
        EXPECT_EQ(result.status, c.status) << result.detail;
        if (c.status == DirectoryStatus::Ok) {
            EXPECT_EQ(testing_support::SortedNames(result), std::vector<std::string>{"Ada Lovelace"});
        }
        EXPECT_EQ(result.detail.find(c.password.empty() ? "\x01" : c.password), std::string::npos)
            << "the password in a message";
    }
}

// The server stops after the first page has come: the search ends ConnectionLost with the
// people of that page, and the process lives on (no SIGPIPE).
TEST(DirectoryFaults, ServerStoppedInTheMiddleOfASearch) {
    LdapTestServer server;
    ASSERT_TRUE(server.Started()) << server.Output();
    constexpr int kPage = 10;
    size_t pages = 0;
    auto stopServer = [&](const DirectoryResult&) {
        if (++pages == 1)
            server.Stop();
        return true;
    };
    DirectoryResult result = SearchAt(SettingsFor(server.Url()), "Person", kPage, stopServer);
    EXPECT_EQ(result.status, DirectoryStatus::ConnectionLost) << result.detail;
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(result.people.size(), static_cast<size_t>(kPage));
}

// A self-signed certificate: refused while certificates are checked, accepted when the
// settings say not to check. Over ldaps:// and over StartTLS.
TEST(DirectoryFaults, CertificateNobodyVouchesFor) {
    LdapTestServer server({"--tls"});
    ASSERT_TRUE(server.Started()) << server.Output();
    ASSERT_FALSE(server.LdapsUrl().empty());
    const struct {
        const char* what;
        std::string url;
        bool check;
        DirectoryStatus status;
    } cases[] = {
        {"ldaps://, checked", server.LdapsUrl(), true, DirectoryStatus::TlsFailed},
        {"ldaps://, not checked", server.LdapsUrl(), false, DirectoryStatus::Ok},
        {"StartTLS, checked", server.Url() + "????StartTLS", true, DirectoryStatus::TlsFailed},
        {"StartTLS, not checked", server.Url() + "????StartTLS", false, DirectoryStatus::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pb::DirectorySettings settings = SettingsFor(c.url);
        settings.checkCertificate = c.check;
        DirectoryResult result = SearchAt(settings, "Lovelace");
        EXPECT_EQ(result.status, c.status) << result.detail;
        EXPECT_EQ(result.people.size(), c.status == DirectoryStatus::Ok ? 1u : 0u);
    }

    // ldaps:// to the plain port: the server there speaks no TLS.
    std::string plainPort = server.Url();
    plainPort.replace(0, 4, "ldaps");
    EXPECT_EQ(SearchAt(SettingsFor(plainPort), "Lovelace").status, DirectoryStatus::TlsFailed);
}

} // namespace
