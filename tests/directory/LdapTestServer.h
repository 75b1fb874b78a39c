#pragma once
// A private slapd for one test suite (tools/test-ldap-server): started in a fresh temporary
// folder on a free loopback port, stopped and its folder removed when the object goes.
#include <string>
#include <vector>

namespace testing_support {

class LdapTestServer {
public:
    // `options` as the script takes them: --people N, --size-limit N, --no-anonymous, --tls.
    explicit LdapTestServer(const std::vector<std::string>& options = {});
    ~LdapTestServer();
    LdapTestServer(const LdapTestServer&) = delete;
    LdapTestServer& operator=(const LdapTestServer&) = delete;

    bool Started() const { return !url_.empty(); }
    // ldap://127.0.0.1:PORT/dc=example,dc=com
    const std::string& Url() const { return url_; }
    // ldaps://... of a --tls server (its certificate is self-signed).
    std::string LdapsUrl() const;
    // What the script said when it failed to start.
    const std::string& Output() const { return output_; }
    // Stops the server (it can be stopped in the middle of a test); harmless twice.
    void Stop();

    static constexpr const char* kReaderDn = "cn=reader,dc=example,dc=com";
    static constexpr const char* kReaderPassword = "reader-secret";

private:
    std::string folder_;
    std::string url_;
    std::string output_;
};

} // namespace testing_support
