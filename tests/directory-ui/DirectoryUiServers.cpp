#include "tests/directory-ui/DirectoryUiServers.h"

#include <memory>

namespace directory_ui_test {
namespace {

std::unique_ptr<testing_support::TestLdapServer> openServer;
std::unique_ptr<testing_support::TestLdapServer> readerOnlyServer;

// Registered before main runs: gtest owns it from then on.
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DirectoryUiServers);

} // namespace

void DirectoryUiServers::SetUp() {
    openServer = std::make_unique<testing_support::TestLdapServer>();
    testing_support::TestLdapServerOptions open;
    open.people = static_cast<int>(kGeneratedPeople);
    open.tls = true;
    ASSERT_FALSE(openServer->Start(open).empty()) << openServer->Error();

    readerOnlyServer = std::make_unique<testing_support::TestLdapServer>();
    testing_support::TestLdapServerOptions readerOnly;
    readerOnly.anonymous = false;
    ASSERT_FALSE(readerOnlyServer->Start(readerOnly).empty()) << readerOnlyServer->Error();
}

void DirectoryUiServers::TearDown() {
    openServer.reset();
    readerOnlyServer.reset();
}

testing_support::TestLdapServer& DirectoryUiServers::Open() {
    return *openServer;
}

testing_support::TestLdapServer& DirectoryUiServers::ReaderOnly() {
    return *readerOnlyServer;
}

} // namespace directory_ui_test
