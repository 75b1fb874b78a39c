#pragma once
// Where a directory is and how to read it: the address, the sign-in, the limits and which of a
// directory entry's attributes give each field. Portable; the Windows side fills it from the
// registry (machine-wide settings, then the user's own sign-in).
#include <string>
#include <vector>

namespace pb {

// Which attributes give each field, first present wins. The defaults fit an OpenLDAP
// inetOrgPerson and an Active Directory user alike.
struct DirectoryAttributeMap {
    std::vector<std::string> name{"displayName", "cn"};
    std::vector<std::string> fax{"facsimileTelephoneNumber"};
    std::vector<std::string> organization{"o", "company"};
    std::vector<std::string> phone{"telephoneNumber"};
    std::vector<std::string> email{"mail"};
    // Searched as well as the name: each typed word must occur in one of the name attributes,
    // these, the organization or the e-mail.
    std::vector<std::string> givenName{"givenName"};
    std::vector<std::string> surname{"sn"};
};

struct DirectoryCredentials {
    std::string bindDn;   // empty: anonymous
    std::string password; // never logged, never shown, stored only encrypted
};

struct DirectorySettings {
    std::string url; // ldap://host[:port]/base-dn or ldaps://...
    DirectoryCredentials credentials;
    bool startTls = false;        // ask for StartTLS on an ldap:// connection
    bool checkCertificate = true; // ldaps:// and StartTLS: refuse a server whose certificate fails
    size_t limit = 2000;          // at most this many people listed for one search (0: no limit of ours)
    int timeoutSeconds = 5;       // connect, bind and each page of a search
    DirectoryAttributeMap attributes;
};

} // namespace pb
