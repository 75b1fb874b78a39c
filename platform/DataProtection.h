#pragma once
// A secret kept for the Windows user alone: encrypted with the user's data-protection key
// (CryptProtectData), so that the bytes stored in the registry are useless to another user, on
// another machine, or read off a copied disk. The program's own entropy keeps another program
// of the same user from unwrapping the blob by chance. No window is ever shown: the program
// runs unattended as often as not, and a prompt would hang it.
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// The blob that holds `secret` (any bytes); false when the system could not encrypt it.
bool ProtectForCurrentUser(std::string_view secret, std::vector<unsigned char>& blob);

// The secret again; false (and `secret` empty) when the blob does not decrypt: damaged, made
// by another user or another program, or crypt32 is missing.
bool UnprotectForCurrentUser(const std::vector<unsigned char>& blob, std::string& secret);

// Overwrites the bytes of `text` before it is let go, in a way the compiler may not leave out.
void WipeString(std::string& text);
void WipeString(std::wstring& text);

} // namespace pb
