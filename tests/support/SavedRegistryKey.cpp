/*
 * Snapshots a registry key into a tree of Key and Value records when the guard is made, and
 * restores it when the guard is destroyed. ReadKey copies a key's values, then recurses into its
 * subkeys. WriteKey recreates the key and replays the tree in the same shape. The destructor
 * deletes the whole tree first, so anything a test added is gone before the snapshot is written
 * back.
 */
#include "tests/support/SavedRegistryKey.h"

namespace testing_support {
namespace {

using Key = SavedRegistryKey::Key;
using Value = SavedRegistryKey::Value;

// Registry names are at most 16383 characters; values may be larger than any fixed buffer, so
// their sizes are asked for first.
constexpr DWORD kMaxNameChars = 16384;

void ReadKey(HKEY key, Key& into) {
    DWORD subKeyCount = 0;
    DWORD valueCount = 0;
    DWORD maxValueBytes = 0;
    // maxValueBytes is the size of the largest value of this key, so a buffer of that size fits
    // any of its values.
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr, &valueCount, nullptr,
                         &maxValueBytes, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    std::vector<wchar_t> name(kMaxNameChars);
    for (DWORD i = 0; i < valueCount; ++i) {
        Value value;
        DWORD nameChars = kMaxNameChars;
        value.data.resize(maxValueBytes);
        DWORD bytes = maxValueBytes;
        if (RegEnumValueW(key, i, name.data(), &nameChars, nullptr, &value.type, value.data.data(), &bytes) !=
            ERROR_SUCCESS)
            continue;
        value.name.assign(name.data(), nameChars);
        // Shrinks the buffer to the bytes actually returned for this value.
        value.data.resize(bytes);
        into.values.push_back(std::move(value));
    }
    for (DWORD i = 0; i < subKeyCount; ++i) {
        DWORD nameChars = kMaxNameChars;
        if (RegEnumKeyExW(key, i, name.data(), &nameChars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            continue;
        Key child;
        child.name.assign(name.data(), nameChars);
        HKEY childKey = nullptr;
        if (RegOpenKeyExW(key, child.name.c_str(), 0, KEY_READ, &childKey) != ERROR_SUCCESS)
            continue;
        // The recursion fills the child completely before it is moved into its parent.
        ReadKey(childKey, child);
        RegCloseKey(childKey);
        into.subKeys.push_back(std::move(child));
    }
}

void WriteKey(HKEY parent, const std::wstring& name, const Key& saved) {
    HKEY key = nullptr;
    // RegCreateKeyExW opens an existing key or makes a new one, so restoring works for keys the
    // test deleted.
    if (RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (const Value& value : saved.values)
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                       static_cast<DWORD>(value.data.size()));
    for (const Key& child : saved.subKeys)
        WriteKey(key, child.name, child);
    RegCloseKey(key);
}

} // namespace

SavedRegistryKey::SavedRegistryKey(HKEY root, std::wstring subKey) : root_(root), subKey_(std::move(subKey)) {
    HKEY key = nullptr;
    existed_ = RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (!existed_)
        return;
    ReadKey(key, saved_);
    RegCloseKey(key);
}

SavedRegistryKey::~SavedRegistryKey() {
    RegDeleteTreeW(root_, subKey_.c_str()); // the key itself goes too
    // Only a key that existed is written back; otherwise the deletion is the whole restore.
    if (existed_)
        WriteKey(root_, subKey_, saved_);
}

} // namespace testing_support
