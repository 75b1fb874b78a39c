#include "platform/DataProtection.h"

#include <windows.h>

#include <wincrypt.h>

#include "platform/CryptoApi.h"

namespace pb {
namespace {

// Mixed into every blob of this program: another program of the same user that calls
// CryptUnprotectData on our registry value without it gets nothing.
constexpr char kEntropy[] = "Quilo PhoneBook company directory sign-in, v1";
// Stored in the blob in the clear; tools that list protected data show it.
constexpr wchar_t kDescription[] = L"PhoneBook directory sign-in";

DATA_BLOB EntropyBlob() {
    DATA_BLOB entropy;
    entropy.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy));
    entropy.cbData = static_cast<DWORD>(sizeof kEntropy - 1);
    return entropy;
}

// Takes the system's output buffer: copies it (when wanted), wipes it and frees it.
void TakeOutput(DATA_BLOB& output, unsigned char* copyTo) {
    if (output.pbData == nullptr)
        return;
    if (copyTo != nullptr && output.cbData > 0)
        CopyMemory(copyTo, output.pbData, output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    output.pbData = nullptr;
}

} // namespace

bool ProtectForCurrentUser(std::string_view secret, std::vector<unsigned char>& blob) {
    blob.clear();
    const CryptoApi& api = CryptoApi::Get();
    if (api.CryptProtectData == nullptr)
        return false;
    DATA_BLOB input;
    input.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
    input.cbData = static_cast<DWORD>(secret.size());
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB output = {};
    if (!api.CryptProtectData(&input, kDescription, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &output))
        return false;
    blob.resize(output.cbData);
    TakeOutput(output, blob.data());
    return true;
}

bool UnprotectForCurrentUser(const std::vector<unsigned char>& blob, std::string& secret) {
    WipeString(secret);
    secret.clear();
    const CryptoApi& api = CryptoApi::Get();
    if (api.CryptUnprotectData == nullptr || blob.empty())
        return false;
    DATA_BLOB input;
    input.pbData = const_cast<BYTE*>(blob.data());
    input.cbData = static_cast<DWORD>(blob.size());
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB output = {};
    if (!api.CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                &output))
        return false;
    // Sized first, so that the copy lands in the string's own buffer and no other copy is made.
    secret.resize(output.cbData);
    TakeOutput(output, reinterpret_cast<unsigned char*>(secret.data()));
    return true;
}

void WipeString(std::string& text) {
    if (!text.empty())
        SecureZeroMemory(text.data(), text.size());
}

void WipeString(std::wstring& text) {
    if (!text.empty())
        SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
}

} // namespace pb
