#pragma once
// Where the Windows build keeps the directory's settings. An administrator sets the machine's
// (HKLM\Software\Quilo\PhoneBookDirectory: the installer's /DIRECTORY= writes the Url); each
// user may have their own address and keeps their own sign-in under the same path in HKCU. The
// password is stored only as a blob encrypted for the Windows user (platform/DataProtection).
//
// Values: Url (REG_SZ), StartTls (DWORD), CheckCertificate (DWORD, default 1), Limit (DWORD,
// default 2000), TimeoutSeconds (DWORD, default 5), NameAttributes, FaxAttributes,
// OrganizationAttributes, PhoneAttributes, EmailAttributes, GivenNameAttributes,
// SurnameAttributes (REG_SZ, names separated by commas); the user's: Url, BindDn (REG_SZ),
// Password (REG_BINARY).
#include <string>

#include "directory/DirectorySettings.h"

namespace pb {

// The path of the key under HKLM and HKCU alike.
extern const wchar_t kDirectoryRegistryKey[];

// The machine's settings with the user's on top; the defaults where nothing is set. A password
// that does not decrypt (another user's, a damaged value) is left empty, so the sign-in is refused
// and asked for again.
DirectorySettings ReadDirectorySettings();

// Stores the user's sign-in: the DN as text, the password encrypted. False when it could not be
// stored; an old password is then removed rather than left beside a new DN.
bool SaveUserSignIn(const std::string& bindDn, const std::string& password);

// Removes the user's sign-in (DN and password); the user's address and the machine's settings stay.
bool ForgetUserSignIn();

} // namespace pb
