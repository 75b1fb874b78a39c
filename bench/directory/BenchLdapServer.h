#pragma once
// The benchmarks' private directory server: the tests' server (tools/test-ldap-server) with
// 10,000 generated people and a size limit below them, natively or from under Wine.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "directory/DirectoryConnection.h"

namespace bench_directory {

class BenchLdapServer {
public:
    BenchLdapServer();
    ~BenchLdapServer();
    BenchLdapServer(const BenchLdapServer&) = delete;
    BenchLdapServer& operator=(const BenchLdapServer&) = delete;

    const std::string& Url() const { return url_; } // empty when it did not start
    const std::string& Error() const { return error_; }

    // Settings naming the server, and a connection to it opened as the window's search thread
    // opens one (`url` parsed); null, with the reason on standard error, when it did not start
    // or open.
    pb::DirectorySettings Settings() const;
    std::unique_ptr<pb::DirectoryConnection> Connect(const pb::DirectorySettings& settings, pb::DirectoryUrl& url) const;

private:
    struct Server;
    std::unique_ptr<Server> server_;
    std::string url_;
    std::string error_;
};

// The median, fastest and slowest of a case's runs.
struct Figures {
    double median = 0, min = 0, max = 0;
};

inline Figures FiguresOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

} // namespace bench_directory
