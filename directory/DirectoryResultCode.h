#pragma once
// What an LDAP result code means to the person searching. Both back ends use it: the server's
// codes are RFC 4511's; the codes the client library makes up itself differ between libldap
// (negative: -1 server down, -5 timeout, -11 connect error) and wldap32 (0x51, 0x55, 0x5b), and
// both are known here, as the two sets do not overlap. Portable.
#include "directory/DirectoryTypes.h"

namespace pb {

// `duringBind`: the code answered the connection's first operation (the bind, or StartTLS
// before it). A server that cannot be reached then was never there (Unreachable); one that goes
// away later is ConnectionLost. Refusals of access count as refused sign-ins only then.
// The size limit (4) is Ok: the entries sent before it stand, and the caller marks the answer
// cut. A TLS failure is not told by the code alone (both libraries report a failed handshake as
// a connect error): a back end that knows the handshake failed says TlsFailed itself.
DirectoryStatus DirectoryStatusOfResult(int code, bool duringBind);

} // namespace pb
