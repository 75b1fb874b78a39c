// The result codes of both client libraries as the statuses the person reads.
#include "directory/DirectoryResultCode.h"

#include <gtest/gtest.h>

namespace {

using pb::DirectoryStatus;

// Both libraries' codes share one table. Their own codes in it don't collide: libldap's are
// negative, and wldap32's run from 0x51 to 0x5c, above the standard 0 to 80.
TEST(DirectoryResultCode, BothNumberingsGiveTheSameStatus) {
    const struct {
        int code;
        // atBind is expected when the second argument is true and later when it is false. The two
        // differ only where the moment changes the meaning. 50 and 53 are a refusal at bind but a
        // ServerError afterwards. Server down (-1 or 0x51) is Unreachable at bind but
        // ConnectionLost later.
        DirectoryStatus atBind, later;
        // Passed to SCOPED_TRACE, so a failing row is named in the output.
        const char* what;
    } cases[] = {
        {0, DirectoryStatus::Ok, DirectoryStatus::Ok, "success"},
        {4, DirectoryStatus::Ok, DirectoryStatus::Ok, "size limit: the entries sent stand"},
        {49, DirectoryStatus::BindRefused, DirectoryStatus::BindRefused, "invalid credentials"},
        {48, DirectoryStatus::BindRefused, DirectoryStatus::BindRefused, "anonymous bind disallowed"},
        {8, DirectoryStatus::BindRefused, DirectoryStatus::BindRefused, "stronger authentication required"},
        {13, DirectoryStatus::BindRefused, DirectoryStatus::BindRefused, "confidentiality required"},
        {50, DirectoryStatus::BindRefused, DirectoryStatus::ServerError, "insufficient access"},
        {53, DirectoryStatus::BindRefused, DirectoryStatus::ServerError, "unwilling (DN without password)"},
        {32, DirectoryStatus::BaseNotFound, DirectoryStatus::BaseNotFound, "no such object"},
        {3, DirectoryStatus::TimedOut, DirectoryStatus::TimedOut, "the server's time limit"},
        {1, DirectoryStatus::ServerError, DirectoryStatus::ServerError, "operations error"},
        {80, DirectoryStatus::ServerError, DirectoryStatus::ServerError, "other"},
        // libldap's own codes.
        {-1, DirectoryStatus::Unreachable, DirectoryStatus::ConnectionLost, "libldap: server down"},
        {-5, DirectoryStatus::TimedOut, DirectoryStatus::TimedOut, "libldap: timeout"},
        {-11, DirectoryStatus::Unreachable, DirectoryStatus::Unreachable, "libldap: connect error"},
        {-12, DirectoryStatus::ServerError, DirectoryStatus::ServerError, "libldap: not supported"},
        {-13, DirectoryStatus::ServerError, DirectoryStatus::ServerError, "libldap: control not found"},
        // wldap32's.
        {0x51, DirectoryStatus::Unreachable, DirectoryStatus::ConnectionLost, "wldap32: server down"},
        {0x55, DirectoryStatus::TimedOut, DirectoryStatus::TimedOut, "wldap32: timeout"},
        {0x5b, DirectoryStatus::Unreachable, DirectoryStatus::Unreachable, "wldap32: connect error"},
        {0x5c, DirectoryStatus::ServerError, DirectoryStatus::ServerError, "wldap32: not supported"},
    };
    // Each code is checked both ways. For example, 49 gives BindRefused both times, while 50 gives
    // BindRefused only with true. Code 4, size limit, gives Ok, since the entries already sent
    // stand.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pb::DirectoryStatusOfResult(c.code, true), c.atBind);
        EXPECT_EQ(pb::DirectoryStatusOfResult(c.code, false), c.later);
    }
}

} // namespace
