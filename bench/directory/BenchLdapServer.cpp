/*
 * Starts the tests' LDAP server with kPeople people and a size limit of kServerSizeLimit. On
 * Windows it is configured through an options struct; elsewhere it takes command-line style
 * arguments. A private Server struct hides which one is used. The constructor records the server's
 * URL and its error or output text. Connect then opens a connection to it, and an empty URL marks
 * a server that did not start.
 */
#include "bench/directory/BenchLdapServer.h"

#include "bench/directory/DirectorySearchCases.h"

#include <cstdio>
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

pb::DirectorySettings BenchLdapServer::Settings() const {
    pb::DirectorySettings settings;
    settings.url = url_;
    return settings;
}

std::unique_ptr<pb::DirectoryConnection> BenchLdapServer::Connect(const pb::DirectorySettings& settings,
                                                                  pb::DirectoryUrl& url) const {
    // An empty URL means the server did not start, so the reason recorded at construction is
    // printed instead of attempting a connection.
    if (url_.empty()) {
        std::fprintf(stderr, "no private directory server: %s\n", error_.c_str());
        return nullptr;
    }
    const auto parsed = pb::ParseDirectoryUrl(settings.url);
    auto connection = pb::MakeDirectoryConnection();
    std::string detail;
    // When parsing fails, Open is never called and `detail` stays empty.
    if (!parsed || connection->Open(*parsed, settings, detail) != pb::DirectoryStatus::Ok) {
        std::fprintf(stderr, "the server did not open: %s\n", detail.c_str());
        return nullptr;
    }
    // `url` is written only after the connection opens, so callers must check the returned pointer
    // first.
    url = *parsed;
    return connection;
}

} // namespace bench_directory
