// ldap:// and ldaps:// URLs (RFC 4516). The program needs only where the server is, the base DN
// and whether StartTLS is asked for; the attributes, scope and filter of a URL are the search's
// own business here and are read past. A critical extension this program does not know makes
// the URL unusable, as RFC 4516 asks: connecting without it would not be what the URL means.
#include "DirectoryUrl.h"

#include "directory/DirectoryAscii.h"
#include "text/Utf8.h"

#include <charconv>

namespace pb {
namespace {

constexpr std::string_view kPlainScheme = "ldap://";
constexpr std::string_view kSecureScheme = "ldaps://";
constexpr int kPlainPort = 389;
constexpr int kSecurePort = 636;
constexpr int kHighestPort = 65535;
// The StartTLS extension by its name and by the OID of the StartTLS operation.
constexpr std::string_view kStartTlsName = "StartTLS";
constexpr std::string_view kStartTlsOid = "1.3.6.1.4.1.1466.20037";
constexpr char kCritical = '!';
// The URL's parts after the DN: attributes, scope, filter, extensions.
constexpr size_t kExtensionsPart = 3;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// %XX escapes decoded; nothing when one is cut short or not hex.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool IsIpv6Character(char c) {
    return HexDigit(c) >= 0 || c == ':' || c == '.';
}

// A host name or IPv4 address: the characters RFC 3986 allows in a reg-name, less the escapes
// (no DNS name needs them) and the sub-delimiters no resolver takes.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// "host[:port]" or "[v6]:port" into the URL; false when it is not one.
bool ParseHostPort(std::string_view authority, DirectoryUrl& url) {
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        std::string_view address = authority.substr(1, close - 1);
        if (address.find(':') == std::string_view::npos)
            return false;
        for (char c : address)
            if (!IsIpv6Character(c))
                return false;
        url.host = address;
        rest = authority.substr(close + 1);
    } else {
        size_t colon = authority.find(':');
        std::string_view host = authority.substr(0, colon);
        for (char c : host)
            if (!IsHostCharacter(c))
                return false;
        url.host = host;
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (url.host.empty())
        return false;
    if (rest.empty())
        return true;
    if (rest.front() != ':')
        return false;
    std::string_view digits = rest.substr(1);
    if (digits.empty()) // "host:" is the default port (RFC 3986)
        return true;
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > kHighestPort)
        return false;
    url.port = port;
    return true;
}

// The comma-separated extensions; false when a critical one is unknown or one is malformed.
bool ParseExtensions(std::string_view text, DirectoryUrl& url) {
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        bool critical = !item.empty() && item.front() == kCritical;
        if (critical)
            item.remove_prefix(1);
        auto decoded = PercentDecoded(item.substr(0, item.find('=')));
        if (!decoded || decoded->empty())
            return false;
        if (EqualsIgnoringAsciiCase(*decoded, kStartTlsName) || *decoded == kStartTlsOid)
            url.startTls = true;
        else if (critical)
            return false;
    }
    return true;
}

} // namespace

std::string DirectoryUrl::ServerUri() const {
    std::string uri(secure ? kSecureScheme : kPlainScheme);
    bool ipv6 = host.find(':') != std::string::npos;
    if (ipv6)
        uri += '[';
    uri += host;
    if (ipv6)
        uri += ']';
    uri += ':';
    uri += std::to_string(port);
    return uri;
}

std::optional<DirectoryUrl> ParseDirectoryUrl(std::string_view text) {
    DirectoryUrl url;
    if (StartsWithIgnoringAsciiCase(text, kSecureScheme)) {
        url.secure = true;
        url.port = kSecurePort;
        text.remove_prefix(kSecureScheme.size());
    } else if (StartsWithIgnoringAsciiCase(text, kPlainScheme)) {
        url.port = kPlainPort;
        text.remove_prefix(kPlainScheme.size());
    } else {
        return std::nullopt;
    }
    size_t slash = text.find_first_of("/?");
    if (!ParseHostPort(text.substr(0, slash), url))
        return std::nullopt;
    if (slash == std::string_view::npos)
        return url;
    text.remove_prefix(slash);
    if (text.front() == '/')
        text.remove_prefix(1);
    size_t question = text.find('?');
    auto dn = PercentDecoded(text.substr(0, question));
    // A DN is UTF-8 (RFC 4514); escapes that decode to anything else or to a NUL are no DN.
    if (!dn || !text::IsValidUtf8(*dn) || dn->find('\0') != std::string::npos)
        return std::nullopt;
    url.baseDn = std::move(*dn);
    for (size_t part = 0; question != std::string_view::npos; ++part) {
        text.remove_prefix(question + 1);
        question = text.find('?');
        if (part == kExtensionsPart) {
            // A fifth '?' has no place in an LDAP URL.
            if (question != std::string_view::npos || !ParseExtensions(text, url))
                return std::nullopt;
        }
    }
    return url;
}

bool IsDirectoryUrl(std::string_view text) {
    return StartsWithIgnoringAsciiCase(text, kPlainScheme) ||
           StartsWithIgnoringAsciiCase(text, kSecureScheme);
}

} // namespace pb
