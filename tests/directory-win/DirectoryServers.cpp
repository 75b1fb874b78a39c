/*
 * Hands the tests in this folder one shared TestLdapServerPair, registered as a gtest global
 * environment so it is set up before all tests and torn down after them, and parses their URLs.
 */
#include "tests/directory-win/DirectoryServers.h"

namespace directory_test {
namespace {

// Registered before main runs: gtest owns it from then on.
testing_support::TestLdapServerPair* const servers =
    static_cast<testing_support::TestLdapServerPair*>(
        ::testing::AddGlobalTestEnvironment(new testing_support::TestLdapServerPair));

} // namespace

testing_support::TestLdapServer& DirectoryServers::Open() {
    return servers->Open();
}

testing_support::TestLdapServer& DirectoryServers::ReaderOnly() {
    return servers->ReaderOnly();
}

pb::DirectoryUrl ParsedUrl(const std::string& text) {
    const auto url = pb::ParseDirectoryUrl(text);
    EXPECT_TRUE(url.has_value()) << "not a directory URL: \"" << text << "\"";
    // An unparsable text fails the test through the EXPECT, and the caller still gets an empty
    // DirectoryUrl rather than an exception.
    return url.value_or(pb::DirectoryUrl{});
}

} // namespace directory_test
