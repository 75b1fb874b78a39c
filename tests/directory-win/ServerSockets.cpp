/*
 * Builds misbehaving loopback servers out of bare Winsock sockets. The constructor starts Winsock.
 * The destructor closes every socket kept in sockets_ and then cleans Winsock up, so each port
 * keeps its state for as long as the object lives. Listener binds to port 0 so the system picks a
 * free port, and reads the port back with getsockname. DeadPort, SilentPort and UnansweredPort
 * each build on Listener.
 */
#include "tests/directory-win/ServerSockets.h"

#include <ws2tcpip.h>

namespace directory_test {
namespace {

// Connections that fill a listener's queue of length 0 (Linux keeps one more than the backlog).
constexpr int kQueueFillers = 3;

sockaddr_in Loopback(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    return address;
}

} // namespace

ServerSockets::ServerSockets() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

ServerSockets::~ServerSockets() {
    for (SOCKET s : sockets_)
        closesocket(s);
    WSACleanup();
}

// If any step fails, port is set to 0 and the socket is not kept in sockets_.
SOCKET ServerSockets::Listener(int backlog, int& port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    int size = sizeof address;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0 || listen(s, backlog) != 0) {
        port = 0;
        return s;
    }
    port = ntohs(address.sin_port);
    sockets_.push_back(s);
    return s;
}

int ServerSockets::DeadPort() {
    int port = 0;
    const SOCKET s = Listener(1, port);
    // When Listener succeeded, it pushed this socket last. Taking it back out and closing it
    // leaves a port with nothing listening.
    sockets_.pop_back();
    closesocket(s);
    return port;
}

int ServerSockets::SilentPort() {
    int port = 0;
    // Nothing ever calls accept, so the system completes handshakes into the queue but no byte is
    // read or sent.
    Listener(SOMAXCONN, port);
    return port;
}

int ServerSockets::UnansweredPort() {
    int port = 0;
    Listener(0, port);
    for (int i = 0; i < kQueueFillers; ++i) {
        const SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nonBlocking = 1;
        // Non-blocking, so each connect returns at once instead of waiting for the full queue. The
        // fillers stay open until destruction.
        ioctlsocket(filler, FIONBIO, &nonBlocking);
        const sockaddr_in address = Loopback(port);
        connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        sockets_.push_back(filler);
    }
    // The fillers' handshakes complete in the background; give them a moment to take the queue.
    Sleep(200);
    return port;
}

} // namespace directory_test
