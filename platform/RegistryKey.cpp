/*
 * Owns a registry handle, which Close, move assignment, Adopt and the destructor release when
 * owned. The two root keys come from function-local statics. Open and Create store their result in
 * the target key through Adopt, so a failed call leaves the target empty. Value readers query the
 * size, then read, retrying when the value grows in between. They fall back to a default or
 * nullopt on a wrong type or any error, and writers return false when no key is held.
 */
#include "platform/RegistryKey.h"

#include <vector>

RegistryKey::~RegistryKey() {
    Close();
}

// The moved-from key is left empty and unowned, so its destructor closes nothing.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
    other.handle_ = nullptr;
    other.owned_ = false;
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Self-assignment is skipped; otherwise Close would release the very handle about to be
    // copied.
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        owned_ = other.owned_;
        other.handle_ = nullptr;
        other.owned_ = false;
    }
    return *this;
}

const RegistryKey& RegistryKey::LocalMachine() {
    // One shared instance per root key, created on first use.
    static const RegistryKey key(HKEY_LOCAL_MACHINE);
    return key;
}

const RegistryKey& RegistryKey::CurrentUser() {
    static const RegistryKey key(HKEY_CURRENT_USER);
    return key;
}

void RegistryKey::Close() {
    // Only owned handles are closed; an unowned one is simply forgotten.
    if (handle_ != nullptr && owned_)
        RegCloseKey(handle_);
    handle_ = nullptr;
    owned_ = false;
}

void RegistryKey::Adopt(HKEY handle) {
    Close();
    handle_ = handle;
    // A null handle leaves the key empty and unowned; any other handle becomes owned.
    owned_ = handle != nullptr;
}

bool RegistryKey::OpenRegistryKey(RegistryKey& key, const RegistryKey& parent, const std::wstring& subKey,
                                  REGSAM access) {
    HKEY opened = nullptr;
    // A parent without a handle fails without calling the registry at all.
    const bool ok = parent.handle_ != nullptr &&
                    RegOpenKeyExW(parent.handle_, subKey.c_str(), 0, access, &opened) == ERROR_SUCCESS;
    key.Adopt(ok ? opened : nullptr); // after the call: `parent` may be `key`
    return ok;
}

bool RegistryKey::CreateRegistryKey(RegistryKey& key, const RegistryKey& parent, const std::wstring& subKey,
                                    REGSAM access) {
    HKEY created = nullptr;
    const bool ok = parent.handle_ != nullptr &&
                    RegCreateKeyExW(parent.handle_, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    access, nullptr, &created, nullptr) == ERROR_SUCCESS;
    // As in OpenRegistryKey, the result is adopted only after the call, so key and parent may be
    // the same object.
    key.Adopt(ok ? created : nullptr);
    return ok;
}

bool RegistryKey::DeleteRegistryTree(const RegistryKey& parent, const std::wstring& subKey) {
    if (parent.handle_ == nullptr || subKey.empty())
        return false;
    // A missing subkey is not an error at this point; the key removal below still runs.
    LSTATUS status = RegDeleteTreeW(parent.handle_, subKey.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return false;
    // Some systems empty the key without removing the key itself.
    status = RegDeleteKeyW(parent.handle_, subKey.c_str());
    // Counts a key that is already gone as success, so deleting the same tree twice returns true
    // both times.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::wstring RegistryKey::GetStringValue(const std::wstring& name, const std::wstring& defaultValue) const {
    if (handle_ == nullptr)
        return defaultValue;
    // The value may change between asking its size and reading it: retry a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        // The first query passes no buffer and learns only the type and byte size. A missing or
        // non-string value returns the default.
        if (RegQueryValueExW(handle_, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return defaultValue;
        // One more character than stored: the stored text need not end with a zero.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = bytes;
        const LSTATUS status = RegQueryValueExW(handle_, name.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(buffer.data()), &size);
        // The value grew after the size query, so the loop asks again. After four such tries the
        // default is returned.
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return defaultValue;
        // size holds the bytes actually written, so 12 bytes give 6 characters. Trailing zeros are
        // trimmed: "Hello" stored with its terminator comes back as five characters.
        std::wstring value(buffer.data(), size / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0')
            value.pop_back();
        return value;
    }
    return defaultValue;
}

bool RegistryKey::SetStringValue(const std::wstring& name, const std::wstring& value) {
    if (handle_ == nullptr)
        return false;
    // The terminator is stored too: a five-character text takes (5 + 1) × 2 = 12 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(handle_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          bytes) == ERROR_SUCCESS;
}

std::optional<DWORD> RegistryKey::GetDwordValue(const std::wstring& name) const {
    if (handle_ == nullptr)
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Fails for a missing value, a type other than REG_DWORD, or a size other than 4 bytes. A
    // longer stored value makes the call return ERROR_MORE_DATA, which also gives nullopt.
    if (RegQueryValueExW(handle_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

bool RegistryKey::SetDwordValue(const std::wstring& name, DWORD value) {
    if (handle_ == nullptr)
        return false;
    return RegSetValueExW(handle_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

std::optional<std::vector<BYTE>> RegistryKey::GetBinaryValue(const std::wstring& name) const {
    if (handle_ == nullptr)
        return std::nullopt;
    // The value may change between asking its size and reading it: retry a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(handle_, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
            type != REG_BINARY)
            return std::nullopt;
        // Sized to the byte count reported by the first query; an empty value gives an empty
        // vector.
        std::vector<BYTE> value(bytes);
        DWORD size = bytes;
        const LSTATUS status = RegQueryValueExW(handle_, name.c_str(), nullptr, &type, value.data(), &size);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS || type != REG_BINARY)
            return std::nullopt;
        // Trimmed to the bytes actually read, in case the value shrank between the two queries.
        value.resize(size);
        return value;
    }
    return std::nullopt;
}

bool RegistryKey::SetBinaryValue(const std::wstring& name, const std::vector<BYTE>& value) {
    if (handle_ == nullptr)
        return false;
    return RegSetValueExW(handle_, name.c_str(), 0, REG_BINARY, value.data(),
                          static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const std::wstring& name) {
    if (handle_ == nullptr)
        return false;
    const LSTATUS status = RegDeleteValueW(handle_, name.c_str());
    // A value that does not exist counts as deleted.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
