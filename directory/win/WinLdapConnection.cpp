#include "WinLdapConnection.h"

#include <algorithm>
#include <memory>

#include "directory/DirectoryAscii.h"
#include "directory/DirectoryResultCode.h"
#include "platform/CryptoApi.h"
#include "platform/DataProtection.h"
#include "platform/TextConversion.h"
#include "text/Utf8.h"
#include "ServerCertificate.h"
#include "TcpProbe.h"
#include "WldapApi.h"

namespace pb {
namespace {

constexpr int kMillisecondsPerSecond = 1000;
// ldap_simple_bindW and ldap_result answer this for "no message".
constexpr ULONG kNoMessage = static_cast<ULONG>(-1);

// Why the last certificate callback on this thread refused the server, for the details of the
// TlsFailed that follows (the callback has no way to hand it back through wldap32).
thread_local std::string certificateRefusal;

std::string Utf8(const wchar_t* text) {
    return text == nullptr ? std::string() : ToUtf8(text);
}

// The host the connection was made to, as wldap32 knows it, for the certificate's name check.
std::wstring HostOf(LDAP* ld) {
    const WldapApi& api = WldapApi::Get();
    PWCHAR host = nullptr;
    if (api.ldap_get_optionW(ld, LDAP_OPT_HOST_NAME, &host) != LDAP_SUCCESS || host == nullptr)
        return L"";
    return host;
}

// wldap32's certificate callbacks. The context is the callback's to free.
BOOLEAN __cdecl CheckServerCertificate(PLDAP ld, PCCERT_CONTEXT* certificate) {
    const PCCERT_CONTEXT context = certificate ? *certificate : nullptr;
    const std::wstring host = HostOf(ld);
    std::string why;
    bool trusted = false;
    if (host.empty())
        why = "the server's host name is unknown, so its certificate cannot be matched to it";
    else
        trusted = ServerCertificateTrusted(context, host, why);
    certificateRefusal = trusted ? std::string() : why;
    if (context != nullptr && CryptoApi::Get().CertFreeCertificateContext != nullptr)
        CryptoApi::Get().CertFreeCertificateContext(context);
    return trusted ? TRUE : FALSE;
}

BOOLEAN __cdecl AcceptServerCertificate(PLDAP, PCCERT_CONTEXT* certificate) {
    if (certificate != nullptr && *certificate != nullptr &&
        CryptoApi::Get().CertFreeCertificateContext != nullptr)
        CryptoApi::Get().CertFreeCertificateContext(*certificate);
    return TRUE;
}

// The server's text of one value: UTF-8 by the protocol. A value that is not valid UTF-8 gets
// each bad piece replaced, so that the windows only ever get text.
std::string ValueText(const berval& value) {
    const std::string_view bytes(value.bv_val, value.bv_len);
    if (text::IsValidUtf8(bytes))
        return std::string(bytes);
    return text::ToUtf8(text::FromUtf8(bytes));
}

struct MessageFree {
    void operator()(LDAPMessage* message) const { WldapApi::Get().ldap_msgfree(message); }
};
using Message = std::unique_ptr<LDAPMessage, MessageFree>;

l_timeval Timeout(int seconds) {
    l_timeval timeout;
    timeout.tv_sec = seconds;
    timeout.tv_usec = 0;
    return timeout;
}

} // namespace

WinLdapConnection::~WinLdapConnection() {
    Close();
}

void WinLdapConnection::Close() {
    if (ld_ != nullptr)
        WldapApi::Get().ldap_unbind(ld_);
    ld_ = nullptr;
}

ULONG WinLdapConnection::LastError() const {
    const WldapApi& api = WldapApi::Get();
    // The handle's own number is the surer one: Wine's LdapGetLastError stays 0 after a failed
    // ldap_result, and its handle then holds libldap's code (-1 for "server down"), which
    // DirectoryStatusOfResult knows too.
    int code = 0;
    if (ld_ != nullptr && api.ldap_get_optionW(ld_, LDAP_OPT_ERROR_NUMBER, &code) == LDAP_SUCCESS &&
        code != 0)
        return static_cast<ULONG>(code);
    return api.LdapGetLastError();
}

DirectoryStatus WinLdapConnection::LibraryFailure(ULONG code, bool duringBind, std::string& detail) {
    const WldapApi& api = WldapApi::Get();
    const int number = static_cast<int>(code);
    DirectoryStatus status = DirectoryStatusOfResult(number, duringBind);
    detail = Utf8(api.ldap_err2stringW(code)) + " (" + std::to_string(number) + ")";
    // On ldaps:// the TLS handshake is part of the first request, and the address answered the
    // probe: a connection that fails there failed its handshake.
    if (duringBind && secure_ && status == DirectoryStatus::Unreachable) {
        status = DirectoryStatus::TlsFailed;
        detail = certificateRefusal.empty() ? "the secure connection could not be made: " + detail
                                            : certificateRefusal;
    }
    return status;
}

DirectoryStatus WinLdapConnection::Open(const DirectoryUrl& url, const DirectorySettings& settings,
                                        std::string& detail) {
    Close();
    detail.clear();
    const DirectoryStatus status = Connect(url, settings, detail);
    if (status != DirectoryStatus::Ok) {
        Close();
        return status;
    }
    const DirectoryStatus bound = Bind(settings.credentials, detail);
    if (bound != DirectoryStatus::Ok)
        Close();
    return bound;
}

DirectoryStatus WinLdapConnection::Connect(const DirectoryUrl& url, const DirectorySettings& settings,
                                           std::string& detail) {
    const WldapApi& api = WldapApi::Get();
    if (!api.Complete()) {
        detail = "wldap32.dll could not be loaded";
        return DirectoryStatus::ServerError;
    }
    if (url.host.empty()) {
        detail = "the address names no server";
        return DirectoryStatus::BadAddress;
    }
    timeoutSeconds_ = std::max(1, settings.timeoutSeconds);
    secure_ = url.secure;
    certificateRefusal.clear();
    std::wstring host = FromUtf8(url.host);

    // Proves the address on our own clock (see TcpProbe.h).
    if (ProbeTcp(host, url.port, timeoutSeconds_ * kMillisecondsPerSecond, detail) !=
        TcpProbeResult::Accepted)
        return DirectoryStatus::Unreachable;

    const ULONG port = static_cast<ULONG>(url.port);
    ld_ = url.secure ? api.ldap_sslinitW(host.data(), port, 1) : api.ldap_initW(host.data(), port);
    if (ld_ == nullptr)
        return LibraryFailure(api.LdapGetLastError(), true, detail);

    // Version 3 explicitly: wldap32's default is 2, which knows neither paging nor StartTLS.
    const ULONG version = LDAP_VERSION3;
    ULONG code = api.ldap_set_optionW(ld_, LDAP_OPT_PROTOCOL_VERSION, &version);
    if (code != LDAP_SUCCESS)
        return LibraryFailure(code, true, detail);
    // A referral would take the sign-in to another server, where it has no business going.
    api.ldap_set_optionW(ld_, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // The server's own limit for each search, beside the client's wait for each page.
    const ULONG timeLimit = static_cast<ULONG>(timeoutSeconds_);
    api.ldap_set_optionW(ld_, LDAP_OPT_TIMELIMIT, &timeLimit);

    const bool startTls = !url.secure && (settings.startTls || url.startTls);
    if (url.secure || startTls) {
        const DirectoryStatus arranged = ArrangeCertificateCheck(settings.checkCertificate, detail);
        if (arranged != DirectoryStatus::Ok)
            return arranged;
    }

    l_timeval timeout = Timeout(timeoutSeconds_);
    code = api.ldap_connect(ld_, &timeout);
    if (code != LDAP_SUCCESS)
        return LibraryFailure(code, true, detail);

    if (startTls) {
        // ldap_start_tls_sW waits for its answer without a limit, and under Wine it is the first
        // request on the wire: a server that takes the connection and never answers would hold
        // it for ever. A read of the root entry, which every LDAP server answers (if only with a
        // refusal), proves it answers within the time first.
        const DirectoryStatus answering = ProveServerAnswers(detail);
        if (answering != DirectoryStatus::Ok)
            return answering;
        ULONG serverCode = 0;
        LDAPMessage* answer = nullptr;
        code = api.ldap_start_tls_sW(ld_, &serverCode, &answer, nullptr, nullptr);
        Message owned(answer);
        if (code != LDAP_SUCCESS) {
            detail = !certificateRefusal.empty()
                         ? certificateRefusal
                         : "StartTLS failed: " + Utf8(api.ldap_err2stringW(code)) + " (" +
                               std::to_string(static_cast<int>(code)) + ")" +
                               (serverCode != 0 ? ", the server's code " + std::to_string(serverCode) : "");
            return DirectoryStatus::TlsFailed;
        }
    }
    return DirectoryStatus::Ok;
}

DirectoryStatus WinLdapConnection::ProveServerAnswers(std::string& detail) {
    const WldapApi& api = WldapApi::Get();
    wchar_t rootDse[] = L"";
    wchar_t anything[] = L"(objectClass=*)";
    wchar_t noAttributes[] = L"1.1";
    PWCHAR attributes[] = {noAttributes, nullptr};
    l_timeval timeout = Timeout(timeoutSeconds_);
    LDAPMessage* raw = nullptr;
    const ULONG code = api.ldap_search_ext_sW(ld_, rootDse, LDAP_SCOPE_BASE, anything, attributes, TRUE,
                                              nullptr, nullptr, &timeout, 0, &raw);
    Message answer(raw);
    const DirectoryStatus status = DirectoryStatusOfResult(static_cast<int>(code), true);
    // Any answer of the server's will do, a refusal included; only silence or a lost connection
    // end the opening here.
    if (status == DirectoryStatus::TimedOut) {
        detail = "the server did not answer within " + std::to_string(timeoutSeconds_) + " s";
        return status;
    }
    if (status == DirectoryStatus::Unreachable || status == DirectoryStatus::ConnectionLost)
        return LibraryFailure(code, true, detail);
    return DirectoryStatus::Ok;
}

DirectoryStatus WinLdapConnection::ArrangeCertificateCheck(bool checkCertificate, std::string& detail) {
    const WldapApi& api = WldapApi::Get();
    // The callback's answer replaces wldap32's own check, so the program decides alike on every
    // system. A wldap32 that takes no callback (Wine's) checks nothing itself either: with
    // checking asked for, the connection is refused rather than made unchecked.
    const auto callback = checkCertificate ? &CheckServerCertificate : &AcceptServerCertificate;
    const ULONG code =
        api.ldap_set_optionW(ld_, LDAP_OPT_SERVER_CERTIFICATE, reinterpret_cast<const void*>(callback));
    if (code != LDAP_SUCCESS && checkCertificate) {
        detail = "this system's LDAP library (wldap32) cannot check the server's certificate (" +
                 Utf8(api.ldap_err2stringW(code)) +
                 "); the directory's setting CheckCertificate=0 connects without that check";
        return DirectoryStatus::TlsFailed;
    }
    return DirectoryStatus::Ok;
}

DirectoryStatus WinLdapConnection::Bind(const DirectoryCredentials& credentials, std::string& detail) {
    const WldapApi& api = WldapApi::Get();
    const bool anonymous = credentials.bindDn.empty();
    std::wstring dn = FromUtf8(credentials.bindDn);
    std::wstring password = FromUtf8(credentials.password);
    // Sent without waiting, so that ldap_result can bound the wait: a server that takes the
    // connection and never answers would otherwise hold the bind for ever.
    const ULONG id =
        api.ldap_simple_bindW(ld_, anonymous ? nullptr : dn.data(), anonymous ? nullptr : password.data());
    WipeString(password);
    if (id == kNoMessage)
        return LibraryFailure(LastError(), true, detail);

    LDAPMessage* raw = nullptr;
    l_timeval timeout = Timeout(timeoutSeconds_);
    const ULONG got = api.ldap_result(ld_, id, LDAP_MSG_ALL, &timeout, &raw);
    Message answer(raw);
    if (got == 0) {
        api.ldap_abandon(ld_, id);
        detail = "the server did not answer the sign-in within " + std::to_string(timeoutSeconds_) + " s";
        return DirectoryStatus::TimedOut;
    }
    if (got == kNoMessage || !answer)
        return LibraryFailure(LastError(), true, detail);

    ULONG resultCode = 0;
    PWCHAR message = nullptr;
    const ULONG parsed =
        api.ldap_parse_resultW(ld_, answer.get(), &resultCode, nullptr, &message, nullptr, nullptr, FALSE);
    const std::string serverWords = Utf8(message);
    if (message != nullptr)
        api.ldap_memfreeW(message);
    if (parsed != LDAP_SUCCESS)
        return LibraryFailure(parsed, true, detail);
    const DirectoryStatus status = DirectoryStatusOfResult(static_cast<int>(resultCode), true);
    if (status != DirectoryStatus::Ok) {
        detail = Utf8(api.ldap_err2stringW(resultCode)) + " (" + std::to_string(resultCode) + ")";
        if (!serverWords.empty())
            detail += ": " + serverWords;
    }
    return status;
}

ULONG WinLdapConnection::Search(const std::string& base, DirectoryScope scope, const std::string& filter,
                                const std::vector<std::string>& attributes, int pageSize,
                                const std::string& cookie, LDAPMessage** answer) {
    const WldapApi& api = WldapApi::Get();
    std::wstring wideBase = FromUtf8(base);
    std::wstring wideFilter = FromUtf8(filter);
    std::vector<std::wstring> names;
    for (const std::string& attribute : attributes)
        names.push_back(FromUtf8(attribute));
    std::vector<PWCHAR> nameList;
    for (std::wstring& name : names)
        nameList.push_back(name.data());
    nameList.push_back(nullptr);

    // A page size with no cookie starts a paged search, a cookie goes on with one (size 0 with a
    // cookie lets it go); neither is a plain search, such as the read of one group member.
    PLDAPControlW control = nullptr;
    if (pageSize > 0 || !cookie.empty()) {
        berval cookieValue;
        cookieValue.bv_len = static_cast<ULONG>(cookie.size());
        cookieValue.bv_val = const_cast<char*>(cookie.data());
        // Not critical: a server without paging answers the whole search at once, as one page.
        const ULONG made = api.ldap_create_page_controlW(ld_, static_cast<ULONG>(std::max(0, pageSize)),
                                                         &cookieValue, FALSE, &control);
        if (made != LDAP_SUCCESS)
            return made;
    }
    PLDAPControlW controls[] = {control, nullptr};
    l_timeval timeout = Timeout(timeoutSeconds_);
    const ULONG code = api.ldap_search_ext_sW(
        ld_, wideBase.data(), scope == DirectoryScope::Base ? LDAP_SCOPE_BASE : LDAP_SCOPE_SUBTREE,
        wideFilter.data(), attributes.empty() ? nullptr : nameList.data(), FALSE,
        control ? controls : nullptr, nullptr, &timeout, 0, answer);
    if (control != nullptr)
        api.ldap_control_freeW(control);
    return code;
}

DirectoryStatus WinLdapConnection::SearchPage(const std::string& base, DirectoryScope scope,
                                              const std::string& filter,
                                              const std::vector<std::string>& attributes, int pageSize,
                                              const std::string& cookie, DirectoryPage& page,
                                              std::string& detail) {
    page = DirectoryPage();
    detail.clear();
    if (ld_ == nullptr) {
        detail = "the connection is closed";
        return DirectoryStatus::ConnectionLost;
    }
    LDAPMessage* raw = nullptr;
    const ULONG code = Search(base, scope, filter, attributes, pageSize, cookie, &raw);
    Message answer(raw);
    std::string serverWords;
    std::string nextCookie;
    if (answer)
        ReadResult(answer.get(), serverWords, nextCookie);
    const DirectoryStatus status = DirectoryStatusOfResult(static_cast<int>(code), false);
    if (status != DirectoryStatus::Ok) {
        detail = Utf8(WldapApi::Get().ldap_err2stringW(code)) + " (" +
                 std::to_string(static_cast<int>(code)) + ")";
        if (!serverWords.empty())
            detail += ": " + serverWords;
        // A connection that went away stays gone: the next Open makes a new one.
        if (status == DirectoryStatus::ConnectionLost)
            Close();
        return status;
    }
    page.sizeLimitHit = code == LDAP_SIZELIMIT_EXCEEDED;
    if (answer)
        ReadEntries(answer.get(), page.entries);
    page.cookie = nextCookie;
    return DirectoryStatus::Ok;
}

void WinLdapConnection::ReadResult(LDAPMessage* answer, std::string& serverWords, std::string& cookie) const {
    const WldapApi& api = WldapApi::Get();
    ULONG resultCode = 0;
    PWCHAR message = nullptr;
    PLDAPControlW* controls = nullptr;
    if (api.ldap_parse_resultW(ld_, answer, &resultCode, nullptr, &message, nullptr, &controls, FALSE) !=
        LDAP_SUCCESS)
        return;
    serverWords = Utf8(message);
    if (message != nullptr)
        api.ldap_memfreeW(message);
    if (controls == nullptr)
        return;
    ULONG estimate = 0;
    berval* next = nullptr;
    if (api.ldap_parse_page_controlW(ld_, controls, &estimate, &next) == LDAP_SUCCESS && next != nullptr) {
        cookie.assign(next->bv_val, next->bv_len);
        api.ber_bvfree(next);
    }
    api.ldap_controls_freeW(controls);
}

void WinLdapConnection::ReadEntries(LDAPMessage* answer, std::vector<DirectoryRawEntry>& entries) const {
    const WldapApi& api = WldapApi::Get();
    for (LDAPMessage* entry = api.ldap_first_entry(ld_, answer); entry != nullptr;
         entry = api.ldap_next_entry(ld_, entry)) {
        DirectoryRawEntry raw;
        if (PWCHAR dn = api.ldap_get_dnW(ld_, entry)) {
            raw.dn = Utf8(dn);
            api.ldap_memfreeW(dn);
        }
        BerElement* position = nullptr;
        for (PWCHAR name = api.ldap_first_attributeW(ld_, entry, &position); name != nullptr;
             name = api.ldap_next_attributeW(ld_, entry, position)) {
            std::vector<std::string> values;
            if (berval** found = api.ldap_get_values_lenW(ld_, entry, name)) {
                for (berval** value = found; *value != nullptr; ++value)
                    values.push_back(ValueText(**value));
                api.ldap_value_free_len(found);
            }
            raw.attributes.emplace_back(AsciiLowered(Utf8(name)), std::move(values));
            api.ldap_memfreeW(name);
        }
        if (position != nullptr)
            api.ber_free(position, 0);
        entries.push_back(std::move(raw));
    }
}

void WinLdapConnection::AbandonPaging(const std::string& base, DirectoryScope scope,
                                      const std::string& filter, const std::string& cookie) {
    if (ld_ == nullptr || cookie.empty())
        return;
    // Page size 0 with the cookie ends the server's paged search (RFC 2696, 3).
    LDAPMessage* raw = nullptr;
    Search(base, scope, filter, {"1.1"}, 0, cookie, &raw);
    Message answer(raw);
}

std::unique_ptr<DirectoryConnection> MakeDirectoryConnection() {
    return std::make_unique<WinLdapConnection>();
}

} // namespace pb
