#pragma once
// The directory connection of the native build, over libldap. Every operation waits at most the
// settings' time: the bind and StartTLS through the library's own timeouts, a search page
// through ldap_result's, so a server that stops answering never hangs the searching thread.
#include "directory/DirectoryConnection.h"

typedef struct ldap LDAP;

namespace pb {

class LibLdapConnection : public DirectoryConnection {
public:
    LibLdapConnection() = default;
    ~LibLdapConnection() override;
    LibLdapConnection(const LibLdapConnection&) = delete;
    LibLdapConnection& operator=(const LibLdapConnection&) = delete;

    DirectoryStatus Open(const DirectoryUrl& url, const DirectorySettings& settings,
                         std::string& detail) override;
    DirectoryStatus SearchPage(const std::string& base, DirectoryScope scope, const std::string& filter,
                               const std::vector<std::string>& attributes, int pageSize,
                               const std::string& cookie, DirectoryPage& page, std::string& detail) override;
    void AbandonPaging(const std::string& base, DirectoryScope scope, const std::string& filter,
                       const std::string& cookie) override;
    void Close() override;

private:
    bool SetOptions(const DirectorySettings& settings, bool tls);
    DirectoryStatus Bind(const DirectoryCredentials& credentials, std::string& detail);
    // The library's error code and message after a failed call.
    int LastResult(std::string& detail) const;

    LDAP* ld_ = nullptr;
    int timeoutSeconds_ = 0;
    bool tls_ = false; // ldaps:// or StartTLS: a failed first operation may be a refused handshake
};

} // namespace pb
