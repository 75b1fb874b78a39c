#pragma once
// The directory servers the tests of this folder share, started once for the whole run: an
// open one (anonymous searches, the server's size limit of 50, ldaps:// with a self-signed
// certificate beside ldap://) and one that lets only the reader search. A test that finds its
// server missing fails with the reason; it never passes without it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "directory/DirectoryUrl.h"
#include "tests/support/TestLdapServer.h"

namespace directory_test {

// The reader of the test data (tools/test-ldap-server).
inline const char kReaderDn[] = "cn=reader,dc=example,dc=com";
inline const char kReaderPassword[] = "reader-secret";

class DirectoryServers : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static testing_support::TestLdapServer& Open();
    static testing_support::TestLdapServer& ReaderOnly();
};

// The URL parsed, failing the test when it does not parse.
pb::DirectoryUrl ParsedUrl(const std::string& text);

} // namespace directory_test
