#pragma once
// A port that takes connections and never answers: what a hung directory server looks like to a
// client. The kernel completes the connections into the listen queue; nothing reads them.
#include <string>

namespace testing_support {

class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // ldap://127.0.0.1:PORT/dc=example,dc=com, empty when no port could be had.
    const std::string& Url() const { return url_; }

private:
    int socket_ = -1;
    std::string url_;
};

} // namespace testing_support
