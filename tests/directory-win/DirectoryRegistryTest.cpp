// The directory's settings as an administrator and a user leave them in the registry, and the
// user's sign-in with its password encrypted. The prefix's keys are kept as they were.
#include "directory/win/DirectoryRegistry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/RegistryKey.h"
#include "tests/support/SavedRegistryKey.h"

namespace directory_test {
namespace {

using Names = std::vector<std::string>;

// Each test clears both roots in SetUp; machine_ and user_ are members, so they are built before
// SetUp deletes anything and destroyed after the test ends.
class DirectoryRegistry : public ::testing::Test {
protected:
    // Both roots are cleared because the reader combines them, with the user's Url taking the
    // machine's place, so a value left under either root would change every later test.
    void SetUp() override {
        // Each test starts from no settings at all.
        ASSERT_TRUE(RegistryKey::DeleteRegistryTree(RegistryKey::LocalMachine(), pb::kDirectoryRegistryKey));
        ASSERT_TRUE(RegistryKey::DeleteRegistryTree(RegistryKey::CurrentUser(), pb::kDirectoryRegistryKey));
    }

    // Opens the directory key under root, or creates it after SetUp removed it. EXPECT is used
    // because gtest's ASSERT cannot appear in a function that returns a value; on failure the key
    // comes back unopened and the caller's Set asserts fail.
    static RegistryKey Key(const RegistryKey& root) {
        RegistryKey key;
        EXPECT_TRUE(RegistryKey::CreateRegistryKey(key, root, pb::kDirectoryRegistryKey, KEY_ALL_ACCESS));
        return key;
    }
    static RegistryKey Machine() { return Key(RegistryKey::LocalMachine()); }
    static RegistryKey User() { return Key(RegistryKey::CurrentUser()); }

    testing_support::SavedRegistryKey machine_{HKEY_LOCAL_MACHINE, pb::kDirectoryRegistryKey};
    testing_support::SavedRegistryKey user_{HKEY_CURRENT_USER, pb::kDirectoryRegistryKey};
};

// Limit, timeout and certificate check are compared with literal numbers rather than with a
// default-constructed DirectorySettings, so UnusableValuesKeepTheDefaults can rely on 2000 and 5.
TEST_F(DirectoryRegistry, NothingSetGivesTheDefaults) {
    const pb::DirectorySettings read = pb::ReadDirectorySettings();
    const pb::DirectorySettings defaults;
    EXPECT_EQ(read.url, "");
    EXPECT_EQ(read.credentials.bindDn, "");
    EXPECT_EQ(read.credentials.password, "");
    EXPECT_EQ(read.startTls, defaults.startTls);
    EXPECT_EQ(read.checkCertificate, true);
    EXPECT_EQ(read.limit, 2000u);
    EXPECT_EQ(read.timeoutSeconds, 5);
    EXPECT_EQ(read.attributes.name, defaults.attributes.name);
    EXPECT_EQ(read.attributes.fax, defaults.attributes.fax);
}

TEST_F(DirectoryRegistry, TheMachinesSettingsAreReadAndTheUsersAddressWins) {
    RegistryKey machine = Machine();
    ASSERT_TRUE(machine.SetStringValue(L"Url", L"ldap://directory.example.com/dc=example,dc=com"));
    ASSERT_TRUE(machine.SetDwordValue(L"StartTls", 1));
    ASSERT_TRUE(machine.SetDwordValue(L"CheckCertificate", 0));
    ASSERT_TRUE(machine.SetDwordValue(L"Limit", 300));
    ASSERT_TRUE(machine.SetDwordValue(L"TimeoutSeconds", 12));
    // Pointers to members pair each registry value name with the field it should fill, so one loop
    // writes them all and one loop checks them all.
    const struct {
        const wchar_t* value;
        std::vector<std::string> pb::DirectoryAttributeMap::*field;
    } lists[] = {
        {L"NameAttributes", &pb::DirectoryAttributeMap::name},
        {L"FaxAttributes", &pb::DirectoryAttributeMap::fax},
        {L"OrganizationAttributes", &pb::DirectoryAttributeMap::organization},
        {L"PhoneAttributes", &pb::DirectoryAttributeMap::phone},
        {L"EmailAttributes", &pb::DirectoryAttributeMap::email},
        {L"GivenNameAttributes", &pb::DirectoryAttributeMap::givenName},
        {L"SurnameAttributes", &pb::DirectoryAttributeMap::surname},
    };
    // Each list its own names, so that a value read into the wrong field shows.
    for (const auto& list : lists)
        ASSERT_TRUE(machine.SetStringValue(list.value, std::wstring(list.value) + L"1," + list.value + L"2"));

    pb::DirectorySettings read = pb::ReadDirectorySettings();
    EXPECT_EQ(read.url, "ldap://directory.example.com/dc=example,dc=com");
    EXPECT_TRUE(read.startTls);
    EXPECT_FALSE(read.checkCertificate);
    EXPECT_EQ(read.limit, 300u);
    EXPECT_EQ(read.timeoutSeconds, 12);
    for (const auto& list : lists) {
        // Narrows each wchar_t to a char one by one, which holds only because these value names
        // are ASCII.
        const std::string name(list.value, list.value + wcslen(list.value));
        EXPECT_EQ(read.attributes.*list.field, (Names{name + "1", name + "2"})) << name;
    }

    // A user's own address (a test server, another branch's directory) takes the machine's place.
    RegistryKey user = User();
    // Stored as UTF-16 in the registry; the read below expects the same letter in UTF-8 as the two
    // bytes D7 90.
    ASSERT_TRUE(user.SetStringValue(L"Url", L"ldaps://other.example.com/o=\u05D0"));
    read = pb::ReadDirectorySettings();
    EXPECT_EQ(read.url, "ldaps://other.example.com/o=\xD7\x90");
    // The machine's limit survives, so the user's key replaces only the values it holds.
    EXPECT_EQ(read.limit, 300u);
}

TEST_F(DirectoryRegistry, UnusableValuesKeepTheDefaults) {
    RegistryKey machine = Machine();
    // 0 would list nobody or wait for nothing; a number stored as text is not a number here.
    ASSERT_TRUE(machine.SetDwordValue(L"Limit", 0));
    // Stored as REG_SZ rather than a DWORD, so the reader must ignore it and keep 5.
    ASSERT_TRUE(machine.SetStringValue(L"TimeoutSeconds", L"10"));
    const struct {
        const wchar_t* text;
        Names expected;
    } faxLists[] = {
        {L" fax , otherFacsimileTelephoneNumber ,,", {"fax", "otherFacsimileTelephoneNumber"}},
        {L"", pb::DirectoryAttributeMap().fax},
        {L" , ,", pb::DirectoryAttributeMap().fax},
    };
    // Each pass overwrites FaxAttributes and rereads everything. For example, " fax ,
    // otherFacsimileTelephoneNumber ,," is split at commas, trimmed, and stripped of empty items,
    // giving two names, while "" or " , ," leaves no name and falls back to the default list.
    for (const auto& list : faxLists) {
        ASSERT_TRUE(machine.SetStringValue(L"FaxAttributes", list.text));
        const pb::DirectorySettings read = pb::ReadDirectorySettings();
        EXPECT_EQ(read.attributes.fax, list.expected)
            << "\"" << std::string(list.text, list.text + wcslen(list.text)) << "\"";
        EXPECT_EQ(read.limit, 2000u);
        EXPECT_EQ(read.timeoutSeconds, 5);
    }
}

bool Contains(const std::vector<BYTE>& blob, const void* bytes, size_t size) {
    const auto* begin = static_cast<const BYTE*>(bytes);
    return std::search(blob.begin(), blob.end(), begin, begin + size) != blob.end();
}

TEST_F(DirectoryRegistry, TheSignInIsSavedWithThePasswordEncryptedAndForgotten) {
    RegistryKey user = User();
    ASSERT_TRUE(user.SetStringValue(L"Url", L"ldap://127.0.0.1:389/dc=example,dc=com"));
    // The é characters mean the narrow UTF-8 form and the UTF-16 form differ, so each is searched
    // for separately below.
    const std::string password = "reader-secret \xC3\xA9t\xC3\xA9";
    ASSERT_TRUE(pb::SaveUserSignIn("cn=reader,dc=example,dc=com", password));

    pb::DirectorySettings read = pb::ReadDirectorySettings();
    EXPECT_EQ(read.credentials.bindDn, "cn=reader,dc=example,dc=com");
    EXPECT_EQ(read.credentials.password, password);

    // What lies in the registry is a blob, holding the password in no form a reader could find.
    const auto stored = user.GetBinaryValue(L"Password");
    ASSERT_TRUE(stored.has_value()) << "Password is not a REG_BINARY value";
    EXPECT_FALSE(Contains(*stored, password.data(), password.size()));
    const std::wstring wide = L"reader-secret \u00E9t\u00E9";
    // The byte length is size() times sizeof(wchar_t), so the search covers the whole UTF-16 text
    // rather than its first half.
    EXPECT_FALSE(Contains(*stored, wide.data(), wide.size() * sizeof(wchar_t)));
    // GetStringValue returns the given default when the value is not a string, confirming that
    // Password is stored only as binary.
    EXPECT_EQ(user.GetStringValue(L"Password", L"<not text>"), L"<not text>");

    ASSERT_TRUE(pb::ForgetUserSignIn());
    read = pb::ReadDirectorySettings();
    EXPECT_EQ(read.credentials.bindDn, "");
    EXPECT_EQ(read.credentials.password, "");
    EXPECT_FALSE(user.GetBinaryValue(L"Password").has_value());
    EXPECT_EQ(read.url, "ldap://127.0.0.1:389/dc=example,dc=com")
        << "forgetting the sign-in kept the address";
    // With the bind DN and password already gone, a second forget must still report success.
    EXPECT_TRUE(pb::ForgetUserSignIn()) << "forgetting twice";
}

TEST_F(DirectoryRegistry, APasswordThatDoesNotDecryptIsLeftEmpty) {
    // Saving comes before User() opens the key, so SaveUserSignIn has to create the key itself
    // after SetUp removed it.
    ASSERT_TRUE(pb::SaveUserSignIn("cn=reader,dc=example,dc=com", "reader-secret"));
    RegistryKey user = User();
    // As when the profile was copied to another user or machine: the blob is there, and its
    // signature (at the end) no longer fits the key that unwraps it.
    auto blob = user.GetBinaryValue(L"Password");
    ASSERT_TRUE(blob.has_value());
    // More than 8 bytes guarantees that index size-8 exists.
    ASSERT_GT(blob->size(), 8u);
    (*blob)[blob->size() - 8] ^= 0xFF;
    ASSERT_TRUE(user.SetBinaryValue(L"Password", *blob));
    const pb::DirectorySettings read = pb::ReadDirectorySettings();
    EXPECT_EQ(read.credentials.bindDn, "cn=reader,dc=example,dc=com");
    // The bind DN is still read and only the password comes back empty; an unreadable password
    // does not fail the whole read.
    EXPECT_EQ(read.credentials.password, "");
}

} // namespace
} // namespace directory_test
