#pragma once
// The two private directory servers a Windows test program shares, started once for the whole
// run: an open one (anonymous searches, the server's size limit of 50, ldaps:// with a
// self-signed certificate beside ldap://) and one that lets only the reader search. A test that
// finds its server missing fails with the reason; it never passes without it.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestLdapServer.h"

namespace testing_support {

// The reader of the test data (tools/test-ldap-server).
inline const char kLdapReaderDn[] = "cn=reader,dc=example,dc=com";
inline const char kLdapReaderPassword[] = "reader-secret";

class TestLdapServerPair : public ::testing::Environment {
public:
    // `openPeople`: generated people on the open server besides the fixed ones; 0: the script's.
    explicit TestLdapServerPair(int openPeople = 0) : openPeople_(openPeople) {}

    void SetUp() override;
    void TearDown() override;

    TestLdapServer& Open() { return *open_; }
    TestLdapServer& ReaderOnly() { return *readerOnly_; }

private:
    int openPeople_;
    std::unique_ptr<TestLdapServer> open_ = std::make_unique<TestLdapServer>();
    std::unique_ptr<TestLdapServer> readerOnly_ = std::make_unique<TestLdapServer>();
};

} // namespace testing_support
