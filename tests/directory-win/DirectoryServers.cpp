#include "tests/directory-win/DirectoryServers.h"

namespace directory_test {
namespace {

std::unique_ptr<testing_support::TestLdapServer> openServer;
std::unique_ptr<testing_support::TestLdapServer> readerOnlyServer;

// Registered before main runs: gtest owns it from then on.
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DirectoryServers);

} // namespace

void DirectoryServers::SetUp() {
    openServer = std::make_unique<testing_support::TestLdapServer>();
    testing_support::TestLdapServerOptions open;
    open.tls = true;
    ASSERT_FALSE(openServer->Start(open).empty()) << openServer->Error();

    readerOnlyServer = std::make_unique<testing_support::TestLdapServer>();
    testing_support::TestLdapServerOptions readerOnly;
    readerOnly.anonymous = false;
    ASSERT_FALSE(readerOnlyServer->Start(readerOnly).empty()) << readerOnlyServer->Error();
}

void DirectoryServers::TearDown() {
    openServer.reset();
    readerOnlyServer.reset();
}

testing_support::TestLdapServer& DirectoryServers::Open() {
    return *openServer;
}

testing_support::TestLdapServer& DirectoryServers::ReaderOnly() {
    return *readerOnlyServer;
}

pb::DirectoryUrl ParsedUrl(const std::string& text) {
    const auto url = pb::ParseDirectoryUrl(text);
    EXPECT_TRUE(url.has_value()) << "not a directory URL: \"" << text << "\"";
    return url.value_or(pb::DirectoryUrl{});
}

} // namespace directory_test
