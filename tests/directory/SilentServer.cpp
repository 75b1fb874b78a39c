/*
 * Binds a loopback TCP socket to a port the kernel picks, listens, and reads the port back into
 * the URL. A failed step leaves the URL empty, and the destructor closes any socket that was
 * opened.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

constexpr int kBacklog = 8;

} // namespace

SilentServer::SilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // any free port
    socklen_t length = sizeof address;
    // Binding to port 0 picks a free port, and only getsockname tells which one it was.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, kBacklog) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    url_ = "ldap://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/dc=example,dc=com";
}

SilentServer::~SilentServer() {
    if (socket_ >= 0)
        ::close(socket_);
}

} // namespace testing_support
