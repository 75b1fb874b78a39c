#include "DirectoryResultCode.h"

namespace pb {
namespace {

// The server's result codes (RFC 4511, 4.1.9) this program tells apart.
constexpr int kSuccess = 0;
constexpr int kTimeLimitExceeded = 3;
constexpr int kSizeLimitExceeded = 4;
constexpr int kStrongerAuthRequired = 8;
constexpr int kConfidentialityRequired = 13;
constexpr int kNoSuchObject = 32;
constexpr int kInappropriateAuthentication = 48;
constexpr int kInvalidCredentials = 49;
constexpr int kInsufficientAccessRights = 50;
// "Unauthenticated bind": a DN with an empty password, which servers refuse.
constexpr int kUnwillingToPerform = 53;

// The client library's own codes: libldap's (ldap.h) and wldap32's (winldap.h).
constexpr int kLibLdapServerDown = -1;
constexpr int kLibLdapTimeout = -5;
constexpr int kLibLdapConnectError = -11;
constexpr int kWinLdapServerDown = 0x51;
constexpr int kWinLdapTimeout = 0x55;
constexpr int kWinLdapConnectError = 0x5b;

} // namespace

DirectoryStatus DirectoryStatusOfResult(int code, bool duringBind) {
    switch (code) {
    case kSuccess:
    case kSizeLimitExceeded:
        return DirectoryStatus::Ok;
    case kInvalidCredentials:
    case kInappropriateAuthentication:
    case kStrongerAuthRequired:
    case kConfidentialityRequired:
        return DirectoryStatus::BindRefused;
    case kInsufficientAccessRights:
    case kUnwillingToPerform:
        // At the bind they refuse the sign-in; later, one search the server would not do.
        return duringBind ? DirectoryStatus::BindRefused : DirectoryStatus::ServerError;
    case kNoSuchObject:
        return DirectoryStatus::BaseNotFound;
    case kLibLdapServerDown:
    case kWinLdapServerDown:
        return duringBind ? DirectoryStatus::Unreachable : DirectoryStatus::ConnectionLost;
    case kLibLdapTimeout:
    case kWinLdapTimeout:
    case kTimeLimitExceeded:
        return DirectoryStatus::TimedOut;
    case kLibLdapConnectError:
    case kWinLdapConnectError:
        return DirectoryStatus::Unreachable;
    default:
        // Among them LDAP_NOT_SUPPORTED (-12, 0x5c: the library lacks what was asked, such as
        // TLS) and LDAP_CONTROL_NOT_FOUND (-13, 0x5d): the server's message tells more.
        return DirectoryStatus::ServerError;
    }
}

} // namespace pb
