#pragma once
// The private directory servers of the directory window's tests, started once for a test
// program: an open one holding a thousand generated people besides the fixed ones (so that a
// search of everybody comes in several pages), with ldaps:// beside ldap:// on a self-signed
// certificate; and one that lets only the reader search. A test that finds its server missing
// fails with the reason; it never passes without it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestLdapServerPair.h"

namespace directory_ui_test {

// The reader of the test data (tools/test-ldap-server).
inline const char* const kReaderDn = testing_support::kLdapReaderDn;
inline const char* const kReaderPassword = testing_support::kLdapReaderPassword;
inline const wchar_t kReaderDnWide[] = L"cn=reader,dc=example,dc=com";
inline const wchar_t kReaderPasswordWide[] = L"reader-secret";

// The open server's people with a fax number (the fixed ones, and nine in ten of the
// generated), and its groups that have a member with one (Sales, Support, Accounts).
inline constexpr size_t kGeneratedPeople = 1000;
inline constexpr size_t kPeopleWithFax = 8 + kGeneratedPeople / 10 * 9;
inline constexpr size_t kListedGroups = 3;

// The servers of this program (the open one with kGeneratedPeople).
struct DirectoryUiServers {
    static testing_support::TestLdapServer& Open();
    static testing_support::TestLdapServer& ReaderOnly();
};

} // namespace directory_ui_test
