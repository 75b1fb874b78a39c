#pragma once
// The benchmarks' private directory server: the tests' server (tools/test-ldap-server) with
// 10,000 generated people and a size limit below them, natively or from under Wine.
#include <memory>
#include <string>

namespace bench_directory {

class BenchLdapServer {
public:
    BenchLdapServer();
    ~BenchLdapServer();
    BenchLdapServer(const BenchLdapServer&) = delete;
    BenchLdapServer& operator=(const BenchLdapServer&) = delete;

    const std::string& Url() const { return url_; } // empty when it did not start
    const std::string& Error() const { return error_; }

private:
    struct Server;
    std::unique_ptr<Server> server_;
    std::string url_;
    std::string error_;
};

} // namespace bench_directory
