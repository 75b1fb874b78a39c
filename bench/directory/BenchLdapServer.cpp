#include "bench/directory/BenchLdapServer.h"

#include "bench/directory/DirectorySearchCases.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "tests/support/TestLdapServer.h"
#else
#include "tests/directory/LdapTestServer.h"
#endif

namespace bench_directory {

#ifdef _WIN32
struct BenchLdapServer::Server {
    testing_support::TestLdapServer server;
};

BenchLdapServer::BenchLdapServer() : server_(std::make_unique<Server>()) {
    testing_support::TestLdapServerOptions options;
    options.people = kPeople;
    options.sizeLimit = kServerSizeLimit;
    url_ = server_->server.Start(options);
    error_ = server_->server.Error();
}
#else
struct BenchLdapServer::Server {
    explicit Server(const std::vector<std::string>& options) : server(options) {}
    testing_support::LdapTestServer server;
};

BenchLdapServer::BenchLdapServer()
    : server_(std::make_unique<Server>(std::vector<std::string>{
          "--people", std::to_string(kPeople), "--size-limit", std::to_string(kServerSizeLimit)})) {
    url_ = server_->server.Url();
    error_ = server_->server.Output();
}
#endif

BenchLdapServer::~BenchLdapServer() = default;

} // namespace bench_directory
