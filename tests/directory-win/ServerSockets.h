#pragma once
// Servers that misbehave, made of bare sockets on the loopback interface: nothing listening, a
// listener that takes connections and never says a word, and one whose queue is full so that a
// new connection is never even answered (as with a host behind a firewall that drops packets).
#include <winsock2.h>

#include <vector>

namespace directory_test {

class ServerSockets {
public:
    ServerSockets();
    ~ServerSockets();
    ServerSockets(const ServerSockets&) = delete;
    ServerSockets& operator=(const ServerSockets&) = delete;

    // A port nothing listens on (it was free a moment ago).
    int DeadPort();
    // A port whose listener accepts connections (the system does) but never reads or answers.
    int SilentPort();
    // A port whose listener's queue is full: a new connection gets no answer at all.
    int UnansweredPort();

private:
    SOCKET Listener(int backlog, int& port);
    std::vector<SOCKET> sockets_;
};

} // namespace directory_test
