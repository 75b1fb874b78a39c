/*
 * Starts the open server, with tls and the requested people, then the reader-only one. TearDown
 * replaces both objects, and their destructors stop the old servers and remove their folders.
 */
#include "tests/support/TestLdapServerPair.h"

namespace testing_support {

void TestLdapServerPair::SetUp() {
    TestLdapServerOptions open;
    open.people = openPeople_;
    open.tls = true;
    ASSERT_FALSE(open_->Start(open).empty()) << open_->Error();

    TestLdapServerOptions readerOnly;
    readerOnly.anonymous = false;
    ASSERT_FALSE(readerOnly_->Start(readerOnly).empty()) << readerOnly_->Error();
}

void TestLdapServerPair::TearDown() {
    open_ = std::make_unique<TestLdapServer>();
    readerOnly_ = std::make_unique<TestLdapServer>();
}

} // namespace testing_support
