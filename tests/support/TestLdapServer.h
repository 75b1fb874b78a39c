#pragma once
// The private directory server of tools/test-ldap-server (slapd on a free loopback port, filled
// with the test people), started from inside a Windows test under Wine. The script is a Unix
// program: it runs through Wine's start.exe /unix, which does not wait for it, so each step
// leaves a file the test waits for. Its folder is a fresh one under the Unix /tmp (slapd's
// configuration takes no blanks in paths), removed with the server.
//
// Only under Wine: on Windows there is no slapd to start, and Start says so (a test must fail
// then, never pass without its server).
#include <string>

namespace testing_support {

struct TestLdapServerOptions {
    int people = 0;        // generated people besides the fixed ones; 0: the script's (120)
    int sizeLimit = 0;     // the server's size limit; 0: the script's (50)
    bool anonymous = true; // false: only a signed-in reader may search (cn=reader / reader-secret)
    bool tls = false;      // also ldaps:// with a self-signed certificate (SecureUrl)
};

class TestLdapServer {
public:
    TestLdapServer() = default;
    ~TestLdapServer(); // stops the server and removes its folder
    TestLdapServer(const TestLdapServer&) = delete;
    TestLdapServer& operator=(const TestLdapServer&) = delete;

    // Starts the server: its URL (ldap://127.0.0.1:PORT/dc=example,dc=com), or empty with Error()
    // saying why (the script's own output included).
    std::string Start(const TestLdapServerOptions& options = {});
    // Stops the server (its port then refuses connections); the folder stays until destruction.
    bool Stop();

    const std::string& Url() const { return url_; }
    const std::string& SecureUrl() const { return secureUrl_; } // empty without tls
    // The server's folder as Windows names it (DIR/url, DIR/server.crt, DIR/slapd.log...).
    const std::wstring& Folder() const { return folder_; }
    const std::string& Error() const { return error_; }

    // Where the script is: PB_TEST_LDAP_SERVER at build time (a Unix path).
    static std::string ScriptPath();

private:
    // Runs `command` in the Unix shell, through start.exe /unix.
    bool RunUnixShell(const std::string& command);
    std::string ReadFolderFile(const wchar_t* name) const;

    std::wstring folder_;    // Windows path, with a trailing backslash
    std::string unixFolder_; // the same as the script sees it
    std::string url_;
    std::string secureUrl_;
    std::string error_;
    bool running_ = false;
};

} // namespace testing_support
