// The registry guard puts back exactly what was there, whatever a test did to the key meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/SavedRegistryKey.h"

namespace {

using testing_support::SavedRegistryKey;

// Both keys are under HKEY_CURRENT_USER. The second is a subkey of the first, so deleting the
// first key's tree removes both.
const wchar_t kKey[] = L"Software\\Quilo\\Saved registry key test";
const wchar_t kSubKey[] = L"Software\\Quilo\\Saved registry key test\\Inner";

void SetString(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    // The size counts the terminator: "abc" takes (3+1)*2 = 8 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
void SetDword(const wchar_t* key, const wchar_t* name, DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value));
}

// The value's type and text, or "<none>".
std::wstring Read(const wchar_t* key, const wchar_t* name) {
    DWORD type = 0;
    BYTE data[256] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS)
        return L"<none>";
    if (type == REG_DWORD)
        return L"dword " + std::to_wstring(*reinterpret_cast<DWORD*>(data));
    return L"sz " + std::wstring(reinterpret_cast<wchar_t*>(data));
}

bool KeyExists(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

class SavedRegistryKeyTest : public testing::Test {
protected:
    // Setup and teardown both remove the key, so each test starts without it and leaves none
    // behind.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
};

TEST_F(SavedRegistryKeyTest, ValuesAndSubkeysComeBackAfterTheKeyWasDeletedOrChanged) {
    SetDword(kKey, L"InitSize_X", 640);
    SetString(kKey, L"", L"default value");
    SetString(kSubKey, L"HelpPath", L"C:\\help\\%s.htm");
    // The same starting state is checked in two passes: once after the whole key is deleted, and
    // once after values are changed, added, and a subkey value is overwritten.
    for (bool deleteAll : {true, false}) {
        {
            SavedRegistryKey guard(HKEY_CURRENT_USER, kKey);
            EXPECT_TRUE(guard.Existed());
            if (deleteAll) {
                ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
            } else {
                SetDword(kKey, L"InitSize_X", 1);
                SetDword(kKey, L"Added by the test", 2);
                SetString(kSubKey, L"HelpPath", L"changed");
            }
        }
        // The guard was destroyed at the closing brace, so these reads see the restored key. The
        // streamed flag shows which pass failed.
        EXPECT_EQ(Read(kKey, L"InitSize_X"), L"dword 640") << deleteAll;
        EXPECT_EQ(Read(kKey, L""), L"sz default value") << deleteAll;
        // The added value is gone because the destructor deletes the tree before writing the
        // snapshot back.
        EXPECT_EQ(Read(kKey, L"Added by the test"), L"<none>") << deleteAll;
        EXPECT_EQ(Read(kSubKey, L"HelpPath"), L"sz C:\\help\\%s.htm") << deleteAll;
    }
}

TEST_F(SavedRegistryKeyTest, AKeyThatWasNotThereIsRemovedAgain) {
    {
        SavedRegistryKey guard(HKEY_CURRENT_USER, kKey);
        EXPECT_FALSE(guard.Existed());
        SetDword(kKey, L"InitSize_X", 640);
        SetDword(kSubKey, L"Deep", 1);
    }
    // No key existed when the guard was made, so its destructor only deletes, and the added subkey
    // goes with the key.
    EXPECT_FALSE(KeyExists(kKey));
}

} // namespace
