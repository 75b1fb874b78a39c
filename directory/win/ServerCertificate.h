#pragma once
// Whether a directory server's certificate is one to trust, judged as a browser judges a web
// server's: a chain to a root this machine trusts, every certificate valid now, meant for server
// authentication, and naming the host the person gave. wldap32 hands the certificate to a
// callback of the program's (LDAP_OPT_SERVER_CERTIFICATE), whose answer replaces its own check.
#include <windows.h>

#include <wincrypt.h>

#include <string>

namespace pb {

// True when `certificate` may be trusted for `host`; otherwise `why` says what failed.
bool ServerCertificateTrusted(PCCERT_CONTEXT certificate, const std::wstring& host, std::string& why);

} // namespace pb
