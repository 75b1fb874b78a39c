/*
 * Tests whether a host and port accept a TCP connection before a deadline, using Winsock functions
 * looked up from ws2_32 at run time. The function table is built, and WSAStartup called, once per
 * process on the first probe. ProbeTcp then resolves the name and tries each address with a
 * non-blocking connect, all bounded by one shared deadline. It folds the attempts into one result
 * with a detail message, and every socket opened is closed before TryAddress returns.
 */
#include "TcpProbe.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

#include "platform/SystemLibrary.h"
#include "platform/TextConversion.h"

namespace pb {
namespace {

// ws2_32 on first use: PhoneBook.exe does not import it, so that a start without the directory
// does not load it.
struct WinsockApi {
    int(WSAAPI* WSAStartup)(WORD, LPWSADATA) = nullptr;
    int(WSAAPI* WSAGetLastError)() = nullptr;
    INT(WSAAPI* GetAddrInfoW)(PCWSTR, PCWSTR, const ADDRINFOW*, PADDRINFOW*) = nullptr;
    VOID(WSAAPI* FreeAddrInfoW)(PADDRINFOW) = nullptr;
    SOCKET(WSAAPI* socket)(int, int, int) = nullptr;
    int(WSAAPI* ioctlsocket)(SOCKET, long, u_long*) = nullptr;
    int(WSAAPI* connect)(SOCKET, const sockaddr*, int) = nullptr;
    int(WSAAPI* select)(int, fd_set*, fd_set*, fd_set*, const timeval*) = nullptr;
    int(WSAAPI* getsockopt)(SOCKET, int, int, char*, int*) = nullptr;
    int(WSAAPI* closesocket)(SOCKET) = nullptr;
    bool started = false;
};

WinsockApi LoadWinsock() {
    WinsockApi api;
    const HMODULE module = LoadSystemLibrary(L"ws2_32.dll");
    ResolveExport(module, "WSAStartup", api.WSAStartup);
    ResolveExport(module, "WSAGetLastError", api.WSAGetLastError);
    ResolveExport(module, "GetAddrInfoW", api.GetAddrInfoW);
    ResolveExport(module, "FreeAddrInfoW", api.FreeAddrInfoW);
    ResolveExport(module, "socket", api.socket);
    ResolveExport(module, "ioctlsocket", api.ioctlsocket);
    ResolveExport(module, "connect", api.connect);
    ResolveExport(module, "select", api.select);
    ResolveExport(module, "getsockopt", api.getsockopt);
    ResolveExport(module, "closesocket", api.closesocket);
    const bool complete = api.WSAStartup && api.WSAGetLastError && api.GetAddrInfoW && api.FreeAddrInfoW &&
                          api.socket && api.ioctlsocket && api.connect && api.select && api.getsockopt &&
                          api.closesocket;
    // Started once for the life of the process, as the library stays loaded.
    WSADATA data;
    // `started` is false when any function is missing or WSAStartup fails, and ProbeTcp checks it
    // before making any other call.
    api.started = complete && api.WSAStartup(MAKEWORD(2, 2), &data) == 0;
    return api;
}

const WinsockApi& Winsock() {
    // A function-local static is initialized once even when first calls arrive concurrently, so
    // the library is loaded only once.
    static const WinsockApi api = LoadWinsock();
    return api;
}

// FD_ISSET calls into ws2_32 (__WSAFDIsSet), which would make it an import again.
bool InSet(SOCKET s, const fd_set& set) {
    for (u_int i = 0; i < set.fd_count; ++i)
        if (set.fd_array[i] == s)
            return true;
    return false;
}

enum class Attempt { Accepted, Refused, NoAnswer };

// One non-blocking connect to one address, waiting at most until `deadline`.
Attempt TryAddress(const WinsockApi& ws, const ADDRINFOW& address,
                   std::chrono::steady_clock::time_point deadline) {
    // A socket that cannot be created counts as a refusal, not as no answer.
    const SOCKET s = ws.socket(address.ai_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return Attempt::Refused;
    u_long nonBlocking = 1;
    Attempt result = Attempt::Refused;
    if (ws.ioctlsocket(s, FIONBIO, &nonBlocking) == 0) {
        // A return of zero means connected at once, and WSAEWOULDBLOCK means the connect is under
        // way. Any other error is a refusal.
        if (ws.connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) {
            result = Attempt::Accepted;
        } else if (ws.WSAGetLastError() == WSAEWOULDBLOCK) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            timeval wait = {};
            // A deadline already past leaves the wait at zero, so select only polls. For example,
            // 1,500,000 µs left gives 1 s and 500000 µs.
            if (left.count() > 0) {
                wait.tv_sec = static_cast<long>(left.count() / 1000000);
                wait.tv_usec = static_cast<long>(left.count() % 1000000);
            }
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            // Winsock ignores the first argument. A failed connect is reported in the exceptions
            // set and a finished one in the writable set, where SO_ERROR must still be zero.
            const int ready = ws.select(0, nullptr, &writable, &failed, &wait);
            if (ready == 0) {
                result = Attempt::NoAnswer;
            } else if (ready > 0 && InSet(s, writable)) {
                int error = 0;
                int size = sizeof error;
                ws.getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
                result = error == 0 ? Attempt::Accepted : Attempt::Refused;
            }
        }
    }
    ws.closesocket(s);
    return result;
}

} // namespace

TcpProbeResult ProbeTcp(const std::wstring& host, int port, int timeoutMilliseconds, std::string& detail) {
    const std::string where = ToUtf8(host) + ":" + std::to_string(port);
    const WinsockApi& ws = Winsock();
    if (!ws.started) {
        detail = "Winsock (ws2_32.dll) could not be started";
        return TcpProbeResult::NoWinsock;
    }
    // The deadline starts before name resolution, so time spent resolving shortens what is left
    // for the connects.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* addresses = nullptr;
    if (ws.GetAddrInfoW(host.c_str(), std::to_wstring(port).c_str(), &hints, &addresses) != 0 ||
        addresses == nullptr) {
        detail = "the name " + ToUtf8(host) + " is not known";
        return TcpProbeResult::UnknownHost;
    }
    // Each address in turn (a name may have an IPv6 and an IPv4 one), all within the one time.
    bool anyNoAnswer = false;
    bool accepted = false;
    for (const ADDRINFOW* a = addresses; a != nullptr && !accepted; a = a->ai_next) {
        // An address left untried for lack of time counts as no answer.
        if (std::chrono::steady_clock::now() >= deadline) {
            anyNoAnswer = true;
            break;
        }
        const Attempt attempt = TryAddress(ws, *a, deadline);
        accepted = attempt == Attempt::Accepted;
        anyNoAnswer = anyNoAnswer || attempt == Attempt::NoAnswer;
    }
    ws.FreeAddrInfoW(addresses);
    if (accepted)
        return TcpProbeResult::Accepted;
    // No answer outranks refusal, so one address timing out and another refusing reports NoAnswer.
    // Seconds are whole, so 5000 ms reads as 5 s.
    if (anyNoAnswer) {
        detail = "no answer from " + where + " within " + std::to_string(timeoutMilliseconds / 1000) + " s";
        return TcpProbeResult::NoAnswer;
    }
    detail = where + " refused the connection";
    return TcpProbeResult::Refused;
}

} // namespace pb
