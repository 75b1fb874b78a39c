#include "tests/directory-ui/DirectoryUiServers.h"

#include <memory>

namespace directory_ui_test {
namespace {

// Registered before main runs: gtest owns it from then on.
testing_support::TestLdapServerPair* const servers = static_cast<testing_support::TestLdapServerPair*>(
    ::testing::AddGlobalTestEnvironment(new testing_support::TestLdapServerPair(static_cast<int>(kGeneratedPeople))));

} // namespace

testing_support::TestLdapServer& DirectoryUiServers::Open() {
    return servers->Open();
}

testing_support::TestLdapServer& DirectoryUiServers::ReaderOnly() {
    return servers->ReaderOnly();
}

} // namespace directory_ui_test
