/*
 * Tests RegistryKey against a key of its own under the current user's root. Values written through
 * one handle are read back through a second, read-only one. Missing or wrongly typed values give
 * the caller's default or std::nullopt, a failed open leaves the object closed, and TearDown
 * removes the whole test branch after every test, so no test sees another's values.
 */
#include "platform/RegistryKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key of our own under the current user of the Wine prefix, removed after each test.
class RegistryKeyTest : public ::testing::Test {
protected:
    // The process id in the path keeps two test processes from using the same key at once.
    const std::wstring path = L"Software\\PhoneBookPlatformTest\\" + std::to_wstring(GetCurrentProcessId());

    void TearDown() override {
        // The parent branch is deleted rather than path alone, so subkeys such as A\B and Inner go
        // too; a failed delete fails the test.
        EXPECT_TRUE(
            RegistryKey::DeleteRegistryTree(RegistryKey::CurrentUser(), L"Software\\PhoneBookPlatformTest"));
    }
};

TEST_F(RegistryKeyTest, ValuesRoundTrip) {
    RegistryKey key;
    ASSERT_TRUE(
        RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_READ | KEY_SET_VALUE));
    EXPECT_TRUE(key.SetDwordValue(L"InitSize_X", 640));
    EXPECT_TRUE(key.SetStringValue(L"HelpPath", L"C:\\Help\\%s.htm"));
    // Bytes with zeros inside and at the end, which a text would lose.
    const std::vector<BYTE> bytes = {0x01, 0x00, 0xFF, 0x00};
    EXPECT_TRUE(key.SetBinaryValue(L"Blob", bytes));
    // An empty vector writes a zero-length value, which must come back as an empty vector, not as
    // nullopt.
    EXPECT_TRUE(key.SetBinaryValue(L"Empty", {}));

    RegistryKey reopened;
    // A second handle opened read-only shows that the values reached the registry and are not
    // merely held in the first object.
    ASSERT_TRUE(RegistryKey::OpenRegistryKey(reopened, RegistryKey::CurrentUser(), path, KEY_READ));
    EXPECT_EQ(reopened.GetDwordValue(L"InitSize_X"), 640u);
    EXPECT_EQ(reopened.GetStringValue(L"HelpPath", L"default"), L"C:\\Help\\%s.htm");
    EXPECT_EQ(reopened.GetBinaryValue(L"Blob"), bytes);
    EXPECT_EQ(reopened.GetBinaryValue(L"Empty"), std::vector<BYTE>{});
}

TEST_F(RegistryKeyTest, MissingOrMistypedValuesGiveTheDefault) {
    RegistryKey key;
    ASSERT_TRUE(RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetDwordValue(L"Number", 1));
    ASSERT_TRUE(key.SetStringValue(L"Text", L"x"));
    EXPECT_EQ(key.GetStringValue(L"Missing", L"default"), L"default");
    // A DWORD asked for as a string gives the default, so the stored type is checked and never
    // converted.
    EXPECT_EQ(key.GetStringValue(L"Number", L"default"), L"default");
    EXPECT_EQ(key.GetDwordValue(L"Text"), std::nullopt);
    EXPECT_EQ(key.GetDwordValue(L"Missing"), std::nullopt);
    EXPECT_EQ(key.GetBinaryValue(L"Text"), std::nullopt);
    EXPECT_EQ(key.GetBinaryValue(L"Missing"), std::nullopt);
    // A string stored without its terminating zero is still read whole.
    const wchar_t raw[] = {L'a', L'b'};
    // The value is written through the Win32 call because SetStringValue would store the
    // terminating zero; sizeof raw is four bytes, two wide characters and no terminator.
    ASSERT_EQ(RegSetValueExW(key.Handle(), L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof raw),
              ERROR_SUCCESS);
    EXPECT_EQ(key.GetStringValue(L"Raw", L""), L"ab");
}

TEST_F(RegistryKeyTest, DeleteValueRemovesOneValueAndToleratesAMissingOne) {
    RegistryKey key;
    ASSERT_TRUE(RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetStringValue(L"Gone", L"x"));
    ASSERT_TRUE(key.SetStringValue(L"Kept", L"y"));
    EXPECT_TRUE(key.DeleteValue(L"Gone"));
    EXPECT_EQ(key.GetStringValue(L"Gone", L"default"), L"default");
    EXPECT_EQ(key.GetStringValue(L"Kept", L"default"), L"y");
    // Deleting a value that is already gone still counts as success.
    EXPECT_TRUE(key.DeleteValue(L"Gone"));
}

TEST_F(RegistryKeyTest, OpeningAMissingKeyFailsAndLeavesTheKeyClosed) {
    RegistryKey key;
    ASSERT_TRUE(RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_READ));
    // The failed open goes into an object that already held an open key; that key must end up
    // closed, so reads give defaults and writes fail.
    EXPECT_FALSE(
        RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), path + L"\\Missing", KEY_READ));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.GetStringValue(L"Any", L"default"), L"default");
    EXPECT_FALSE(key.SetDwordValue(L"Any", 1));
}

TEST_F(RegistryKeyTest, AKeyCanOpenItsOwnSubKey) {
    RegistryKey key;
    ASSERT_TRUE(RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path + L"\\Inner", KEY_READ));
    ASSERT_TRUE(RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_READ));
    // key serves as both parent and result: the subkey is opened under the handle key held, and
    // key then holds the subkey.
    ASSERT_TRUE(RegistryKey::OpenRegistryKey(key, key, L"Inner", KEY_READ));
    EXPECT_TRUE(key.IsOpen());
}

TEST_F(RegistryKeyTest, DeleteRegistryTreeRemovesEverythingBelow) {
    RegistryKey key;
    ASSERT_TRUE(
        RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), path + L"\\A\\B", KEY_SET_VALUE));
    ASSERT_TRUE(key.SetDwordValue(L"V", 1));
    // The handle on the deepest key is closed before its tree is deleted.
    key.Close();
    EXPECT_TRUE(RegistryKey::DeleteRegistryTree(RegistryKey::CurrentUser(), path));
    EXPECT_FALSE(RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), path, KEY_READ));
    // Deleting a tree that no longer exists counts as success.
    EXPECT_TRUE(RegistryKey::DeleteRegistryTree(RegistryKey::CurrentUser(), path)); // already gone
}

} // namespace
