// wldap32 under Wine against the private slapd: how a connection is opened and how each way of
// failing reaches the person as one status, within the settings' time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "directory/DirectoryConnection.h"
#include "tests/directory-win/DirectoryServers.h"
#include "tests/directory-win/ServerSockets.h"
#include "tests/directory-win/StatusName.h"

namespace directory_test {
namespace {

using pb::DirectoryStatus;
using Clock = std::chrono::steady_clock;

enum class Server { Open, OpenSecure, ReaderOnly };

std::string UrlOf(Server server) {
    switch (server) {
    case Server::Open:
        return DirectoryServers::Open().Url();
    case Server::OpenSecure:
        return DirectoryServers::Open().SecureUrl();
    case Server::ReaderOnly:
        return DirectoryServers::ReaderOnly().Url();
    }
    return "";
}

struct Opening {
    const char* what;
    Server server;
    const char* bindDn;
    const char* password;
    bool startTls;
    bool checkCertificate;
    DirectoryStatus expected;
};

void PrintTo(const Opening& opening, std::ostream* os) {
    *os << opening.what;
}

const Opening kOpenings[] = {
    {"anonymous on an open server", Server::Open, "", "", false, true, DirectoryStatus::Ok},
    {"the reader on a server for readers only", Server::ReaderOnly, kReaderDn, kReaderPassword, false, true,
     DirectoryStatus::Ok},
    {"anonymous on a server for readers only", Server::ReaderOnly, "", "", false, true,
     DirectoryStatus::BindRefused},
    {"the reader with a wrong password", Server::ReaderOnly, kReaderDn, "not-the-secret", false, true,
     DirectoryStatus::BindRefused},
    {"a user the server does not know", Server::Open, "cn=nobody,dc=example,dc=com", kReaderPassword, false,
     true, DirectoryStatus::BindRefused},
    // A DN without a password is an "unauthenticated bind", which must not pass for a sign-in.
    {"the reader with an empty password", Server::ReaderOnly, kReaderDn, "", false, true,
     DirectoryStatus::BindRefused},
    // The server's certificate is self-signed: checked, it must be refused.
    {"ldaps:// with a self-signed certificate, checked", Server::OpenSecure, "", "", false, true,
     DirectoryStatus::TlsFailed},
    {"ldaps:// with a self-signed certificate, unchecked", Server::OpenSecure, "", "", false, false,
     DirectoryStatus::Ok},
    {"StartTLS with a self-signed certificate, checked", Server::Open, "", "", true, true,
     DirectoryStatus::TlsFailed},
    {"StartTLS with a self-signed certificate, unchecked", Server::Open, kReaderDn, kReaderPassword, true,
     false, DirectoryStatus::Ok},
};

class OpeningConnection : public ::testing::TestWithParam<Opening> {};

TEST_P(OpeningConnection, EndsWithItsStatus) {
    const Opening& opening = GetParam();
    pb::DirectorySettings settings;
    settings.url = UrlOf(opening.server);
    ASSERT_FALSE(settings.url.empty());
    settings.credentials = {opening.bindDn, opening.password};
    settings.startTls = opening.startTls;
    settings.checkCertificate = opening.checkCertificate;
    const auto connection = pb::MakeDirectoryConnection();
    std::string detail;
    const DirectoryStatus status = connection->Open(ParsedUrl(settings.url), settings, detail);
    EXPECT_STREQ(StatusName(status), StatusName(opening.expected)) << detail;
    // The password is never part of what the person or a log may read.
    if (!std::string(opening.password).empty()) {
        EXPECT_EQ(detail.find(opening.password), std::string::npos) << detail;
    }
}

INSTANTIATE_TEST_SUITE_P(Directory, OpeningConnection, ::testing::ValuesIn(kOpenings));

// Servers that are not there, or not answering: each costs at most the settings' time.
struct Fault {
    const char* what;
    int (ServerSockets::*port)();
    int timeoutSeconds;
    DirectoryStatus expected;
    double atLeastSeconds; // what proves the time was waited for, not skipped
    bool startTls = false;
};

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.what;
}

const Fault kFaults[] = {
    {"nothing listens on the port", &ServerSockets::DeadPort, 5, DirectoryStatus::Unreachable, 0},
    {"the connection is never answered", &ServerSockets::UnansweredPort, 2, DirectoryStatus::Unreachable,
     1.5},
    {"the server takes the connection and never answers the bind", &ServerSockets::SilentPort, 2,
     DirectoryStatus::TimedOut, 1.5},
    // StartTLS unchecked: with checking on, Wine's wldap32 is refused before it sends anything.
    {"the server takes the connection and never answers StartTLS", &ServerSockets::SilentPort, 2,
     DirectoryStatus::TimedOut, 1.5, true},
};

class FailingServer : public ::testing::TestWithParam<Fault> {};

TEST_P(FailingServer, EndsWithinTheSettingsTime) {
    const Fault& fault = GetParam();
    ServerSockets sockets;
    const int port = (sockets.*fault.port)();
    ASSERT_NE(port, 0);
    pb::DirectorySettings settings;
    settings.url = "ldap://127.0.0.1:" + std::to_string(port) + "/dc=example,dc=com";
    settings.timeoutSeconds = fault.timeoutSeconds;
    settings.startTls = fault.startTls;
    settings.checkCertificate = !fault.startTls;
    const auto connection = pb::MakeDirectoryConnection();
    std::string detail;
    const auto start = Clock::now();
    const DirectoryStatus status = connection->Open(ParsedUrl(settings.url), settings, detail);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_STREQ(StatusName(status), StatusName(fault.expected)) << detail;
    // Loose bounds: Wine's start of the library and a loaded machine add their share.
    EXPECT_LT(seconds, fault.timeoutSeconds + 3.0);
    EXPECT_GE(seconds, fault.atLeastSeconds);
}

INSTANTIATE_TEST_SUITE_P(Directory, FailingServer, ::testing::ValuesIn(kFaults));

TEST(DirectoryAddress, AHostThatDoesNotResolveIsUnreachable) {
    pb::DirectorySettings settings;
    settings.url = "ldap://no-such-host.invalid/dc=example,dc=com";
    const auto connection = pb::MakeDirectoryConnection();
    std::string detail;
    EXPECT_STREQ(StatusName(connection->Open(ParsedUrl(settings.url), settings, detail)), "Unreachable")
        << detail;
}

} // namespace
} // namespace directory_test
