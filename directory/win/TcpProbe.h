#pragma once
// Whether anything accepts a TCP connection at a host and port, within a time. wldap32 does not
// always find out at ldap_connect (Wine's connects only at the first request, and then waits for
// the system's connect timeout, about two minutes, on a server whose packets are dropped), so
// the connection proves the address with this first, on its own clock.
#include <string>

namespace pb {

enum class TcpProbeResult {
    Accepted,    // a listener took the connection (closed again at once)
    Refused,     // every address of the host refused it: nothing listens there
    NoAnswer,    // no answer within the time: a dead or firewalled host
    UnknownHost, // the name does not resolve
    NoWinsock,   // ws2_32 could not be loaded or started
};

// `detail` says which, with the host and port, for the message's details.
TcpProbeResult ProbeTcp(const std::wstring& host, int port, int timeoutMilliseconds, std::string& detail);

} // namespace pb
