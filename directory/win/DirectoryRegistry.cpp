/*
 * Reads the directory settings from the registry, first the machine key and then the user's key on
 * top of it. It also stores or removes the user's sign-in under the user's key. Machine values
 * fill the settings, but counts and attribute lists change only where a usable value is stored.
 * The user's key contributes only the address, the DN and the decrypted password.
 */
#include "DirectoryRegistry.h"

#include <optional>
#include <vector>

#include "platform/DataProtection.h"
#include "platform/RegistryKey.h"
#include "platform/TextConversion.h"

namespace pb {

const wchar_t kDirectoryRegistryKey[] = L"Software\\Quilo\\PhoneBookDirectory";

namespace {

const wchar_t kUrl[] = L"Url";
const wchar_t kStartTls[] = L"StartTls";
const wchar_t kCheckCertificate[] = L"CheckCertificate";
const wchar_t kLimit[] = L"Limit";
const wchar_t kTimeoutSeconds[] = L"TimeoutSeconds";
const wchar_t kBindDn[] = L"BindDn";
const wchar_t kPassword[] = L"Password";

// "a, b,,c " -> {"a", "b", "c"}; nothing when the text names no attribute.
std::optional<std::vector<std::string>> AttributeList(const std::wstring& text) {
    std::vector<std::string> names;
    size_t start = 0;
    // The text is cut at each comma and each piece is trimmed of spaces and tabs; blank pieces are
    // dropped. For "a, b,,c " the empty piece between the two commas is skipped and "c " becomes
    // "c". An empty text gives one empty piece, and so nullopt.
    while (start <= text.size()) {
        size_t end = text.find(L',', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring name = text.substr(start, end - start);
        const size_t first = name.find_first_not_of(L" \t");
        const size_t last = name.find_last_not_of(L" \t");
        if (first != std::wstring::npos)
            names.push_back(ToUtf8(name.substr(first, last - first + 1)));
        start = end + 1;
    }
    if (names.empty())
        return std::nullopt;
    return names;
}

void ReadAttributes(const RegistryKey& key, const wchar_t* name, std::vector<std::string>& attributes) {
    // An unset or blank value keeps the list already in the settings, rather than leaving the
    // field with no attribute at all.
    if (auto names = AttributeList(key.GetStringValue(name, L"")))
        attributes = std::move(*names);
}

// A count that must be positive to mean anything: 0 keeps the default rather than listing nobody
// or waiting no time at all.
template <class Number> void ReadPositive(const RegistryKey& key, const wchar_t* name, Number& value) {
    if (const auto stored = key.GetDwordValue(name); stored && *stored > 0)
        value = static_cast<Number>(*stored);
}

void ReadMachineSettings(const RegistryKey& key, DirectorySettings& settings) {
    // The address is always assigned, so a machine key without Url leaves it empty for the user's
    // key to fill.
    settings.url = ToUtf8(key.GetStringValue(kUrl, L""));
    // These flags change only when a value is stored, and any nonzero DWORD means on.
    if (const auto startTls = key.GetDwordValue(kStartTls))
        settings.startTls = *startTls != 0;
    if (const auto check = key.GetDwordValue(kCheckCertificate))
        settings.checkCertificate = *check != 0;
    ReadPositive(key, kLimit, settings.limit);
    ReadPositive(key, kTimeoutSeconds, settings.timeoutSeconds);
    DirectoryAttributeMap& map = settings.attributes;
    ReadAttributes(key, L"NameAttributes", map.name);
    ReadAttributes(key, L"FaxAttributes", map.fax);
    ReadAttributes(key, L"OrganizationAttributes", map.organization);
    ReadAttributes(key, L"PhoneAttributes", map.phone);
    ReadAttributes(key, L"EmailAttributes", map.email);
    ReadAttributes(key, L"GivenNameAttributes", map.givenName);
    ReadAttributes(key, L"SurnameAttributes", map.surname);
}

void ReadUserSettings(const RegistryKey& key, DirectorySettings& settings) {
    // The user's address replaces the machine's only when it is non-empty. The DN, by contrast,
    // comes from this key alone and is empty when unset.
    const std::wstring url = key.GetStringValue(kUrl, L"");
    if (!url.empty())
        settings.url = ToUtf8(url);
    settings.credentials.bindDn = ToUtf8(key.GetStringValue(kBindDn, L""));
    if (const auto blob = key.GetBinaryValue(kPassword))
        UnprotectForCurrentUser(*blob, settings.credentials.password);
}

} // namespace

DirectorySettings ReadDirectorySettings() {
    DirectorySettings settings;
    RegistryKey key;
    // The same RegistryKey object is opened twice. The user's read runs second, so its values win.
    if (RegistryKey::OpenRegistryKey(key, RegistryKey::LocalMachine(), kDirectoryRegistryKey, KEY_READ))
        ReadMachineSettings(key, settings);
    if (RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), kDirectoryRegistryKey, KEY_READ))
        ReadUserSettings(key, settings);
    return settings;
}

bool SaveUserSignIn(const std::string& bindDn, const std::string& password) {
    RegistryKey key;
    if (!RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), kDirectoryRegistryKey,
                                        KEY_QUERY_VALUE | KEY_SET_VALUE))
        return false;
    std::vector<unsigned char> blob;
    // Encryption happens before any write, so on failure the stored DN is untouched and only the
    // password is removed.
    if (!ProtectForCurrentUser(password, blob)) {
        key.DeleteValue(kPassword);
        return false;
    }
    // The && stops at a failed DN write, so the password is then not written either.
    return key.SetStringValue(kBindDn, FromUtf8(bindDn)) && key.SetBinaryValue(kPassword, blob);
}

bool ForgetUserSignIn() {
    RegistryKey key;
    if (!RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), kDirectoryRegistryKey, KEY_SET_VALUE))
        return true; // nothing stored
    // Both deletes run even when the first fails, and the result is true only when both succeed.
    const bool password = key.DeleteValue(kPassword);
    const bool dn = key.DeleteValue(kBindDn);
    return password && dn;
}

} // namespace pb
