#pragma once
// The directory servers the tests of this folder share (tests/support/TestLdapServerPair).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "directory/DirectoryUrl.h"
#include "tests/support/TestLdapServerPair.h"

namespace directory_test {

// The reader of the test data (tools/test-ldap-server).
inline const char* const kReaderDn = testing_support::kLdapReaderDn;
inline const char* const kReaderPassword = testing_support::kLdapReaderPassword;

// The servers of this program (the open one with the script's people).
struct DirectoryServers {
    static testing_support::TestLdapServer& Open();
    static testing_support::TestLdapServer& ReaderOnly();
};

// The URL parsed, failing the test when it does not parse.
pb::DirectoryUrl ParsedUrl(const std::string& text);

} // namespace directory_test
