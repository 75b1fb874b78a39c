// ldap:// and ldaps:// URLs as a person types them in the settings or on pbtool's command line.
// "??!" is split ("???" "?!") wherever a URL holds it: C++ would warn of a trigraph.
#include "directory/DirectoryUrl.h"

#include <gtest/gtest.h>

namespace {

struct GoodUrl {
    const char* text;
    bool secure;
    const char* host;
    int port;
    const char* baseDn;
    bool startTls;
    const char* serverUri;
};

const GoodUrl kGoodUrls[] = {
    {"ldap://dir.example.com/dc=example,dc=com", false, "dir.example.com", 389, "dc=example,dc=com", false,
     "ldap://dir.example.com:389"},
    {"ldaps://dir.example.com", true, "dir.example.com", 636, "", false, "ldaps://dir.example.com:636"},
    {"LDAP://Dir:1389/", false, "Dir", 1389, "", false, "ldap://Dir:1389"},
    {"LdapS://10.0.0.1:3269/dc=x", true, "10.0.0.1", 3269, "dc=x", false, "ldaps://10.0.0.1:3269"},
    {"ldap://[::1]:1389/dc=x", false, "::1", 1389, "dc=x", false, "ldap://[::1]:1389"},
    {"ldaps://[2001:db8::7]/", true, "2001:db8::7", 636, "", false, "ldaps://[2001:db8::7]:636"},
    {"ldap://[::ffff:10.0.0.1]", false, "::ffff:10.0.0.1", 389, "", false, "ldap://[::ffff:10.0.0.1]:389"},
    // An empty port is the default (RFC 3986).
    {"ldap://h:/dc=x", false, "h", 389, "dc=x", false, "ldap://h:389"},
    // The DN decoded: spaces, a comma inside a value, UTF-8.
    {"ldap://h/ou=Sales%20Team,o=A%5C%2C%20B,dc=J%C3%B6rg", false, "h", 389,
     "ou=Sales Team,o=A\\, B,dc=J\xC3\xB6rg", false, "ldap://h:389"},
    // The attributes, scope and filter are read past.
    {"ldap://h/dc=x?cn,mail?sub?(cn=*)", false, "h", 389, "dc=x", false, "ldap://h:389"},
    // StartTLS by name (any case) or OID, critical or not, among other extensions.
    {"ldap://h/dc=x????StartTLS", false, "h", 389, "dc=x", true, "ldap://h:389"},
    {"ldap://h/dc=x???"
     "?!starttls",
     false, "h", 389, "dc=x", true, "ldap://h:389"},
    {"ldap://h/dc=x????1.3.6.1.4.1.1466.20037", false, "h", 389, "dc=x", true, "ldap://h:389"},
    {"ldap://h/dc=x????bindname=cn%3Dme%2Cdc%3Dx,!1.3.6.1.4.1.1466.20037", false, "h", 389, "dc=x", true,
     "ldap://h:389"},
    // A non-critical extension this program does not know is passed over.
    {"ldap://h/dc=x????x-unknown=1", false, "h", 389, "dc=x", false, "ldap://h:389"},
    {"ldap://h:65535", false, "h", 65535, "", false, "ldap://h:65535"},
};

TEST(DirectoryUrl, GoodUrls) {
    for (const GoodUrl& c : kGoodUrls) {
        SCOPED_TRACE(c.text);
        auto url = pb::ParseDirectoryUrl(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->baseDn, c.baseDn);
        EXPECT_EQ(url->startTls, c.startTls);
        EXPECT_EQ(url->ServerUri(), c.serverUri);
        EXPECT_TRUE(pb::IsDirectoryUrl(c.text));
    }
}

TEST(DirectoryUrl, BadUrls) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"http://h/dc=x", "another scheme"},
        {"ldapi:///dc=x", "a local socket"},
        {"ldap:/h", "one slash"},
        {"ldap:///dc=x", "no host"},
        {"ldap://:389/dc=x", "a port but no host"},
        {"ldap://h:0/", "port zero"},
        {"ldap://h:65536/", "port out of range"},
        {"ldap://h:99999999999999999999/", "port beyond any integer"},
        {"ldap://h:-1/", "a negative port"},
        {"ldap://h:12a/", "letters in the port"},
        {"ldap://user@h/", "user information"},
        {"ldap://h h/", "a blank in the host"},
        {"ldap://[::1/", "an unclosed bracket"},
        {"ldap://[]/", "empty brackets"},
        {"ldap://[10.0.0.1]/", "IPv4 in brackets"},
        {"ldap://[fe80::1%25eth0]/", "a zone (not supported)"},
        {"ldap://[::1]x/", "text after the bracket"},
        {"ldap://h/dc=%2", "a cut escape"},
        {"ldap://h/dc=%zz", "an escape that is not hex"},
        {"ldap://h/dc=%ff", "a DN that is not UTF-8"},
        {"ldap://h/dc=a%00b", "a NUL in the DN"},
        {"ldap://h/dc=x???"
         "?!bindname=cn%3Dme",
         "an unknown critical extension"},
        {"ldap://h/dc=x???"
         "?!",
         "a critical extension without a name"},
        {"ldap://h/dc=x?????", "a fifth question mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(pb::ParseDirectoryUrl(c.text).has_value()) << c.text;
    }
}

TEST(DirectoryUrl, TellsDirectoriesFromFiles) {
    EXPECT_TRUE(pb::IsDirectoryUrl("LDAPS://x"));
    EXPECT_TRUE(pb::IsDirectoryUrl("ldap://"));
    EXPECT_FALSE(pb::IsDirectoryUrl("ldap:/x"));
    EXPECT_FALSE(pb::IsDirectoryUrl("C:\\ldap\\book.qpb"));
    EXPECT_FALSE(pb::IsDirectoryUrl("ldapx://h"));
    EXPECT_FALSE(pb::IsDirectoryUrl("ldap"));
}

} // namespace
