#pragma once
// The directory connection of the Windows build: wldap32's wide-character functions, the library
// loaded on first use. Texts cross the seam as UTF-16 and come back as UTF-8 through the text
// layer. The password is handed to the bind and wiped; it is never written anywhere else.
#include <windows.h>

#include <winldap.h>

#include <string>
#include <vector>

#include "directory/DirectoryConnection.h"

namespace pb {

class WinLdapConnection final : public DirectoryConnection {
public:
    WinLdapConnection() = default;
    ~WinLdapConnection() override;
    WinLdapConnection(const WinLdapConnection&) = delete;
    WinLdapConnection& operator=(const WinLdapConnection&) = delete;

    DirectoryStatus Open(const DirectoryUrl& url, const DirectorySettings& settings,
                         std::string& detail) override;
    DirectoryStatus SearchPage(const std::string& base, DirectoryScope scope, const std::string& filter,
                               const std::vector<std::string>& attributes, int pageSize,
                               const std::string& cookie, DirectoryPage& page, std::string& detail) override;
    void AbandonPaging(const std::string& base, DirectoryScope scope, const std::string& filter,
                       const std::string& cookie) override;
    void Close() override;

private:
    DirectoryStatus Connect(const DirectoryUrl& url, const DirectorySettings& settings, std::string& detail);
    DirectoryStatus ArrangeCertificateCheck(bool checkCertificate, std::string& detail);
    // A first request with a time limit, for servers that take a connection and then say nothing.
    DirectoryStatus ProveServerAnswers(std::string& detail);
    DirectoryStatus Bind(const DirectoryCredentials& credentials, std::string& detail);
    // The status of a failure of the library (no answer of the server's), with its words.
    DirectoryStatus LibraryFailure(ULONG code, bool duringBind, std::string& detail);
    ULONG LastError() const;
    // One search request carrying the paged-results control.
    ULONG Search(const std::string& base, DirectoryScope scope, const std::string& filter,
                 const std::vector<std::string>& attributes, int pageSize, const std::string& cookie,
                 LDAPMessage** answer);
    void ReadEntries(LDAPMessage* answer, std::vector<DirectoryRawEntry>& entries) const;
    // The server's words in a result, and the paged-results cookie it sent back.
    void ReadResult(LDAPMessage* answer, std::string& serverWords, std::string& cookie) const;

    LDAP* ld_ = nullptr;
    int timeoutSeconds_ = 5;
    bool secure_ = false; // the connection is ldaps://, its handshake part of the first request
};

} // namespace pb
