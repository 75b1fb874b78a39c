#pragma once
// An ldap:// or ldaps:// URL (RFC 4516): ldap://host[:port]/base-dn[?attributes?scope?filter?extensions].
// Only the host, port and base DN are used; the DN is percent-decoded. Portable.
#include <optional>
#include <string>
#include <string_view>

namespace pb {

struct DirectoryUrl {
    bool secure = false; // ldaps://
    std::string host;    // a name, an IPv4 address or an [IPv6] address without its brackets
    int port = 389;      // 636 for ldaps:// when none is given
    std::string baseDn;  // UTF-8, decoded
    bool startTls = false; // the extension "StartTLS" or 1.3.6.1.4.1.1466.20037 was given

    // The URL again, for messages and for the back ends (ldap://host:port).
    std::string ServerUri() const;
};

// Nothing when the text is not such a URL (another scheme, no host, a bad escape, a port out of
// range).
std::optional<DirectoryUrl> ParseDirectoryUrl(std::string_view text);

// True when a -f value names a directory rather than a file (ldap:// or ldaps://, any case).
bool IsDirectoryUrl(std::string_view text);

} // namespace pb
