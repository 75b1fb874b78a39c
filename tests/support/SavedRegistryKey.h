#pragma once
// Keeps a registry key as it was before a test. The tests delete and rewrite keys that the
// program itself uses (the help path, the main window's size); on a machine where the program
// is installed those keys hold the user's own settings. Made before the test touches the key,
// the guard remembers the key with all its values and subkeys; when it goes it removes whatever
// the test left there and writes back exactly what it remembered (or nothing, when the key did
// not exist).
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

class SavedRegistryKey {
public:
    SavedRegistryKey(HKEY root, std::wstring subKey);
    ~SavedRegistryKey();
    SavedRegistryKey(const SavedRegistryKey&) = delete;
    SavedRegistryKey& operator=(const SavedRegistryKey&) = delete;

    // Whether the key was there when the guard was made.
    bool Existed() const { return existed_; }

    struct Value {
        std::wstring name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    struct Key {
        std::wstring name; // relative to its parent
        std::vector<Value> values;
        std::vector<Key> subKeys;
    };

private:
    HKEY root_;
    std::wstring subKey_;
    bool existed_ = false;
    Key saved_;
};

} // namespace testing_support
