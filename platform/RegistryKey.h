#pragma once
// An open registry key that closes itself. The predefined roots are never closed.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    static const RegistryKey& LocalMachine();
    static const RegistryKey& CurrentUser();

    // Opens an existing `subKey` of `parent` into `key` (closing what `key` held; `key` may be
    // `parent` itself). True when opened; on false `key` is left closed.
    static bool OpenRegistryKey(RegistryKey& key, const RegistryKey& parent, const std::wstring& subKey,
                                REGSAM access);
    // Opens `subKey`, creating it (non-volatile) with the missing keys above it. Same contract.
    static bool CreateRegistryKey(RegistryKey& key, const RegistryKey& parent, const std::wstring& subKey,
                                  REGSAM access);
    // Removes `subKey` of `parent` with everything below it. True when it is gone (also when it
    // was not there).
    static bool DeleteRegistryTree(const RegistryKey& parent, const std::wstring& subKey);

    // The string value `name` (REG_SZ or REG_EXPAND_SZ, not expanded); `defaultValue` when the key
    // is closed, the value is missing or of another type.
    std::wstring GetStringValue(const std::wstring& name, const std::wstring& defaultValue) const;
    bool SetStringValue(const std::wstring& name, const std::wstring& value);
    // The DWORD value `name`; nothing when missing or of another type.
    std::optional<DWORD> GetDwordValue(const std::wstring& name) const;
    bool SetDwordValue(const std::wstring& name, DWORD value);
    // The REG_BINARY value `name`; nothing when missing or of another type.
    std::optional<std::vector<BYTE>> GetBinaryValue(const std::wstring& name) const;
    bool SetBinaryValue(const std::wstring& name, const std::vector<BYTE>& value);
    // Removes the value `name`. True when it is gone (also when it was not there).
    bool DeleteValue(const std::wstring& name);

    bool IsOpen() const { return handle_ != nullptr; }
    HKEY Handle() const { return handle_; }
    void Close();

private:
    explicit RegistryKey(HKEY predefined) : handle_(predefined), owned_(false) {}
    void Adopt(HKEY handle);

    HKEY handle_ = nullptr;
    bool owned_ = false;
};
