/*
 * The libldap back end of a directory connection. Open makes the handle, sets its version, time
 * limits and TLS options, does StartTLS when asked, then binds, and closes the handle on any
 * failure. SearchPage then sends one search, with a paged-results control when a page size is
 * given, and gathers entries until the final result, which gives the page's cookie. AbandonPaging
 * gives the server's paging back, and Close unbinds. The handle, its TLS flag and the time limit
 * are kept between calls; with no handle, SearchPage answers ConnectionLost.
 */
#include "LibLdapConnection.h"

#include "directory/DirectoryAscii.h"
#include "directory/DirectoryResultCode.h"
#include "directory/native/SigpipeGuard.h"

#include <ldap.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

namespace pb {
namespace {

// The attribute list that asks for no attributes (RFC 4511, 4.5.1.8).
constexpr const char* kNoAttributes = "1.1";
// Set before any operation: controls such as paged results exist only in LDAPv3.
constexpr int kProtocolVersion = LDAP_VERSION3;

using Clock = std::chrono::steady_clock;

// These deleters hand each allocation back to the library when its owner leaves scope, so every
// early return in Bind and SearchPage still frees the reply.
struct MessageFree {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

struct ControlFree {
    void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
using Control = std::unique_ptr<LDAPControl, ControlFree>;

struct ControlsFree {
    void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using Controls = std::unique_ptr<LDAPControl*, ControlsFree>;

// Whole seconds only; SearchPage builds its own timeval when the time left has a fraction.
timeval Seconds(int seconds) {
    return timeval{seconds, 0};
}

int ScopeOf(DirectoryScope scope) {
    return scope == DirectoryScope::Base ? LDAP_SCOPE_BASE : LDAP_SCOPE_SUBTREE;
}

// The library may give null where there is no message; an empty string lets callers test
// detail.empty() and fall back to the library's text.
std::string Copy(const char* text) {
    return text ? std::string(text) : std::string();
}

// The entry's DN and attributes, the names lower-cased.
DirectoryRawEntry EntryOf(LDAP* ld, LDAPMessage* message) {
    DirectoryRawEntry entry;
    // An entry whose DN cannot be had keeps an empty dn.
    if (char* dn = ldap_get_dn(ld, message)) {
        entry.dn = dn;
        ldap_memfree(dn);
    }
    BerElement* position = nullptr;
    for (char* name = ldap_first_attribute(ld, message, &position); name;
         name = ldap_next_attribute(ld, message, position)) {
        std::vector<std::string> values;
        if (berval** list = ldap_get_values_len(ld, message, name)) {
            // Values are taken by their length, not as C strings, so a binary value or one holding
            // a NUL is kept whole.
            for (berval** value = list; *value; ++value)
                values.emplace_back((*value)->bv_val, (*value)->bv_len);
            ldap_value_free_len(list);
        }
        entry.attributes.emplace_back(AsciiLowered(name), std::move(values));
        ldap_memfree(name);
    }
    // Freed with 0: the walk's BerElement does not own the message's buffer, which the caller's
    // Message frees.
    if (position)
        ber_free(position, 0);
    return entry;
}

// The library's words for a failed handshake are often none ("(unknown error code)" for a
// refused certificate): the detail says what was going on.
std::string SecureFailure(const std::string& libraryWords) {
    return "no secure connection (certificate refused or TLS failed): " + libraryWords;
}

} // namespace

LibLdapConnection::~LibLdapConnection() {
    // Unbinds a handle the owner left open.
    Close();
}

int LibLdapConnection::LastResult(std::string& detail) const {
    // LDAP_OTHER stands when the code cannot be read. The detail must be read here, before Close,
    // since it lives in the handle.
    int code = LDAP_OTHER;
    ldap_get_option(ld_, LDAP_OPT_RESULT_CODE, &code);
    char* message = nullptr;
    ldap_get_option(ld_, LDAP_OPT_DIAGNOSTIC_MESSAGE, &message);
    detail = Copy(message);
    // No diagnostic from the server: the library's text for the code is used instead.
    if (detail.empty())
        detail = ldap_err2string(code);
    ldap_memfree(message);
    return code;
}

bool LibLdapConnection::SetOptions(const DirectorySettings& settings, bool tls) {
    const timeval timeout = Seconds(settings.timeoutSeconds);
    int version = kProtocolVersion;
    // The && chain stops at the first option refused. The same time limit serves the connect and
    // the library's own waits.
    bool ok = ldap_set_option(ld_, LDAP_OPT_PROTOCOL_VERSION, &version) == LDAP_OPT_SUCCESS &&
              ldap_set_option(ld_, LDAP_OPT_NETWORK_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
              ldap_set_option(ld_, LDAP_OPT_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
              // A referral would be followed anonymously to a server the URL did not name.
              ldap_set_option(ld_, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS;
    if (ok && tls) {
        // DEMAND makes the handshake fail on a bad certificate; NEVER skips the check altogether.
        int check = settings.checkCertificate ? LDAP_OPT_X_TLS_DEMAND : LDAP_OPT_X_TLS_NEVER;
        // NEWCTX comes last so the context is built with the check just set; 0 asks for a client
        // context.
        int client = 0;
        // The handle's own TLS context, so that this connection's check is not another's.
        ok = ldap_set_option(ld_, LDAP_OPT_X_TLS_REQUIRE_CERT, &check) == LDAP_OPT_SUCCESS &&
             ldap_set_option(ld_, LDAP_OPT_X_TLS_NEWCTX, &client) == LDAP_OPT_SUCCESS;
    }
    return ok;
}

DirectoryStatus LibLdapConnection::Open(const DirectoryUrl& url, const DirectorySettings& settings,
                                        std::string& detail) {
    // Reopening drops any earlier handle first.
    Close();
    SigpipeGuard guard;
    // Kept for Bind, SearchPage and AbandonPaging, which take no settings.
    timeoutSeconds_ = settings.timeoutSeconds;
    const bool startTls = !url.secure && (url.startTls || settings.startTls);
    tls_ = url.secure || startTls;
    // ldap_initialize does not connect: the first network contact is StartTLS or the bind, which
    // is why their codes are mapped as during the bind.
    if (ldap_initialize(&ld_, url.ServerUri().c_str()) != LDAP_SUCCESS || !ld_) {
        // Cleared so that Close does not unbind a handle that was never made.
        ld_ = nullptr;
        detail = "the library took no connection to " + url.ServerUri();
        return DirectoryStatus::BadAddress;
    }
    if (!SetOptions(settings, tls_)) {
        detail = "the library refused the connection's options";
        Close();
        return DirectoryStatus::ServerError;
    }
    if (startTls) {
        int rc = ldap_start_tls_s(ld_, nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            // Read before Close, which frees the handle that holds the detail.
            LastResult(detail);
            Close();
            // No server at all (or none answering) is told as such; anything else failed once the
            // server was there: it has no StartTLS, or the handshake or its certificate failed.
            if (rc == LDAP_SERVER_DOWN || rc == LDAP_TIMEOUT)
                return DirectoryStatus::Unreachable;
            detail = SecureFailure(detail);
            return DirectoryStatus::TlsFailed;
        }
    }
    DirectoryStatus status = Bind(settings.credentials, detail);
    // A failed bind leaves no handle, so a later SearchPage answers ConnectionLost.
    if (status != DirectoryStatus::Ok)
        Close();
    return status;
}

DirectoryStatus LibLdapConnection::Bind(const DirectoryCredentials& credentials, std::string& detail) {
    berval password{static_cast<ber_len_t>(credentials.password.size()),
                    const_cast<char*>(credentials.password.data())};
    const char* dn = credentials.bindDn.empty() ? nullptr : credentials.bindDn.c_str();
    int id = 0;
    // Sent without waiting, so that the wait below is bounded by the connection's own time limit.
    int rc = ldap_sasl_bind(ld_, dn, LDAP_SASL_SIMPLE, &password, nullptr, nullptr, &id);
    LDAPMessage* raw = nullptr;
    if (rc == LDAP_SUCCESS) {
        timeval timeout = Seconds(timeoutSeconds_);
        int got = ldap_result(ld_, id, LDAP_MSG_ALL, &timeout, &raw);
        // Zero from ldap_result is the time running out: the bind is abandoned, and a server that
        // never answered the first operation counts as Unreachable.
        if (got == 0) {
            ldap_abandon_ext(ld_, id, nullptr, nullptr);
            detail = "no answer to the bind";
            return DirectoryStatus::Unreachable;
        }
        // A negative answer is marked LDAP_OTHER, so LastResult reads the real code from the
        // handle.
        rc = got < 0 ? LDAP_OTHER : LDAP_SUCCESS;
    }
    Message reply(raw);
    if (rc != LDAP_SUCCESS) {
        rc = LastResult(detail);
        // libldap answers a refused connection and a failed handshake of ldaps:// alike (server
        // down); only the handshake leaves a message of its own.
        bool handshake = tls_ && (rc == LDAP_SERVER_DOWN || rc == LDAP_CONNECT_ERROR) && !detail.empty() &&
                         detail != ldap_err2string(rc);
        if (handshake) {
            detail = SecureFailure(detail);
            return DirectoryStatus::TlsFailed;
        }
        DirectoryStatus status = DirectoryStatusOfResult(rc, true);
        // A timeout reported here means the same as the one above.
        return status == DirectoryStatus::TimedOut ? DirectoryStatus::Unreachable : status;
    }
    char* message = nullptr;
    int result = LDAP_OTHER;
    // The last 0 keeps the message, which reply frees.
    if (ldap_parse_result(ld_, reply.get(), &result, nullptr, &message, nullptr, nullptr, 0) != LDAP_SUCCESS)
        result = LDAP_OTHER;
    detail = Copy(message);
    ldap_memfree(message);
    if (result == LDAP_SUCCESS)
        return DirectoryStatus::Ok;
    if (detail.empty())
        detail = ldap_err2string(result);
    return DirectoryStatusOfResult(result, true);
}

DirectoryStatus LibLdapConnection::SearchPage(const std::string& base, DirectoryScope scope,
                                              const std::string& filter,
                                              const std::vector<std::string>& attributes, int pageSize,
                                              const std::string& cookie, DirectoryPage& page,
                                              std::string& detail) {
    // Cleared first, so an early return never hands back the previous page's entries or cookie.
    page = DirectoryPage{};
    if (!ld_) {
        detail = "not connected";
        return DirectoryStatus::ConnectionLost;
    }
    SigpipeGuard guard;
    Control paging;
    // A page size of 0 sends no control; the base reads of group members use it.
    if (pageSize > 0) {
        berval position{static_cast<ber_len_t>(cookie.size()), const_cast<char*>(cookie.data())};
        LDAPControl* made = nullptr;
        // Not critical: a server without paging answers the whole search, cut by its size limit.
        if (ldap_create_page_control(ld_, pageSize, cookie.empty() ? nullptr : &position, 0, &made) !=
            LDAP_SUCCESS) {
            LastResult(detail);
            return DirectoryStatus::ServerError;
        }
        paging.reset(made);
    }
    // Both lists end in null, as the library expects.
    LDAPControl* controls[] = {paging.get(), nullptr};
    std::vector<char*> names;
    for (const std::string& name : attributes)
        names.push_back(const_cast<char*>(name.c_str()));
    names.push_back(nullptr);

    // One deadline for the whole page, so entries that trickle in cannot stretch it past
    // timeoutSeconds_.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds_);
    // The same limit is also asked of the server.
    timeval serverTime = Seconds(timeoutSeconds_);
    int id = 0;
    int rc = ldap_search_ext(ld_, base.c_str(), ScopeOf(scope), filter.c_str(), names.data(), 0,
                             paging ? controls : nullptr, nullptr, &serverTime, LDAP_NO_LIMIT, &id);
    if (rc != LDAP_SUCCESS)
        return DirectoryStatusOfResult(LastResult(detail), false);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        // The time left, clamped at 0: for example 2.5 s left gives {2, 500000}.
        timeval wait{static_cast<time_t>(std::max<int64_t>(left.count(), 0) / 1000000),
                     static_cast<suseconds_t>(std::max<int64_t>(left.count(), 0) % 1000000)};
        LDAPMessage* raw = nullptr;
        // One message at a time, so each entry is copied as it comes and freed at once.
        int got = ldap_result(ld_, id, LDAP_MSG_ONE, &wait, &raw);
        Message message(raw);
        if (got == 0) {
            // The search is abandoned so the server stops sending to a search no one reads.
            ldap_abandon_ext(ld_, id, nullptr, nullptr);
            detail = "no answer within " + std::to_string(timeoutSeconds_) + " s";
            return DirectoryStatus::TimedOut;
        }
        if (got < 0)
            return DirectoryStatusOfResult(LastResult(detail), false);
        if (got == LDAP_RES_SEARCH_ENTRY) {
            page.entries.push_back(EntryOf(ld_, message.get()));
            continue;
        }
        if (got != LDAP_RES_SEARCH_RESULT)
            continue; // a search reference: referrals are not followed
        int result = LDAP_OTHER;
        char* text = nullptr;
        LDAPControl** rawControls = nullptr;
        // The last 0 keeps the message, which message frees.
        if (ldap_parse_result(ld_, message.get(), &result, nullptr, &text, nullptr, &rawControls, 0) !=
            LDAP_SUCCESS)
            return DirectoryStatusOfResult(LastResult(detail), false);
        Controls returned(rawControls);
        detail = Copy(text);
        ldap_memfree(text);
        // The server's size limit is not a failure: the entries already sent stand, and the cookie
        // is still read.
        if (result == LDAP_SIZELIMIT_EXCEEDED) {
            page.sizeLimitHit = true;
        } else if (result != LDAP_SUCCESS) {
            if (detail.empty())
                detail = ldap_err2string(result);
            return DirectoryStatusOfResult(result, false);
        }
        // No paging control in the answer leaves the cookie empty, so the caller's paging ends.
        if (LDAPControl* response =
                returned ? ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned.get(), nullptr) : nullptr) {
            ber_int_t estimate = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(ld_, response, &estimate, &next) == LDAP_SUCCESS) {
                // An empty or missing cookie marks the last page.
                page.cookie.assign(next.bv_val ? next.bv_val : "", next.bv_len);
                ldap_memfree(next.bv_val);
            }
        }
        return DirectoryStatus::Ok;
    }
}

void LibLdapConnection::AbandonPaging(const std::string& base, DirectoryScope scope,
                                      const std::string& filter, const std::string& cookie) {
    // An empty cookie means the paging is already over on the server.
    if (!ld_ || cookie.empty())
        return;
    // A page size of 0 with the cookie tells the server to let the paged search go (RFC 2696);
    // its answer carries nothing this program needs.
    SigpipeGuard guard;
    berval position{static_cast<ber_len_t>(cookie.size()), const_cast<char*>(cookie.data())};
    LDAPControl* made = nullptr;
    if (ldap_create_page_control(ld_, 0, &position, 0, &made) != LDAP_SUCCESS)
        return;
    Control paging(made);
    LDAPControl* controls[] = {paging.get(), nullptr};
    // "1.1", with attributes-only set, asks for no attribute values in whatever the server still
    // sends.
    char* names[] = {const_cast<char*>(kNoAttributes), nullptr};
    timeval serverTime = Seconds(timeoutSeconds_);
    int id = 0;
    if (ldap_search_ext(ld_, base.c_str(), ScopeOf(scope), filter.c_str(), names, 1, controls, nullptr,
                        &serverTime, LDAP_NO_LIMIT, &id) != LDAP_SUCCESS)
        return;
    timeval wait = Seconds(timeoutSeconds_);
    LDAPMessage* raw = nullptr;
    // A server that does not answer in time has the request abandoned, so the connection can be
    // used again.
    if (ldap_result(ld_, id, LDAP_MSG_ALL, &wait, &raw) == 0)
        ldap_abandon_ext(ld_, id, nullptr, nullptr);
    ldap_msgfree(raw);
}

void LibLdapConnection::Close() {
    if (!ld_)
        return;
    SigpipeGuard guard;
    // Cleared after the unbind, so later calls and the destructor do nothing.
    ldap_unbind_ext_s(ld_, nullptr, nullptr);
    ld_ = nullptr;
}

std::unique_ptr<DirectoryConnection> MakeDirectoryConnection() {
    // The back end this build makes for every directory connection.
    return std::make_unique<LibLdapConnection>();
}

} // namespace pb
