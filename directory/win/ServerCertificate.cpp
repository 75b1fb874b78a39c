/*
 * Decides whether to trust a certificate through the crypt32 chain engine. It builds a chain
 * restricted to server-authentication usage, then runs the SSL policy against that chain with the
 * given host. Any refusal code is turned into a sentence for the details. Every failing step
 * returns false with `why` set, and only a policy status of zero returns true.
 */
#include "ServerCertificate.h"

#include <cstdio>

#include "platform/CryptoApi.h"

namespace pb {
namespace {

// What a refusal's code means to an administrator reading the details.
std::string ReasonOf(DWORD error) {
    // Codes not listed here fall to the default, which prints the code as eight hex digits. For
    // example, 5 becomes "the certificate was refused (0x00000005)", and the 16-byte buffer holds
    // that text and its terminator.
    switch (error) {
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
        return "the certificate is not issued by an authority this computer trusts (self-signed?)";
    case static_cast<DWORD>(CERT_E_CHAINING):
        return "the certificate's chain of issuers is incomplete";
    case static_cast<DWORD>(CERT_E_EXPIRED):
        return "the certificate has expired or is not yet valid";
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
        return "the certificate does not name the server's host";
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
        return "the certificate is not meant for a server";
    case static_cast<DWORD>(CERT_E_REVOKED):
        return "the certificate has been revoked";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(error));
        return std::string("the certificate was refused (") + code + ")";
    }
    }
}

} // namespace

bool ServerCertificateTrusted(PCCERT_CONTEXT certificate, const std::wstring& host, std::string& why) {
    const CryptoApi& api = CryptoApi::Get();
    if (certificate == nullptr) {
        why = "the server sent no certificate";
        return false;
    }
    // Each CryptoApi entry point may be null, which is the case the message for a missing crypt32
    // describes. None is called until all three are present.
    if (api.CertGetCertificateChain == nullptr || api.CertVerifyCertificateChainPolicy == nullptr ||
        api.CertFreeCertificateChain == nullptr) {
        why = "crypt32.dll could not be loaded to check the certificate";
        return false;
    }
    LPSTR serverAuthentication = const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH);
    CERT_CHAIN_PARA chainPara = {};
    chainPara.cbSize = sizeof chainPara;
    // With USAGE_MATCH_TYPE_AND and a single identifier, only a chain that allows server
    // authentication satisfies the request.
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = &serverAuthentication;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The server's intermediate certificates travel in the certificate's own store.
    if (!api.CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0,
                                     nullptr, &chain)) {
        why = "no chain of issuers could be built for the certificate";
        return false;
    }
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA sslPara = {};
    sslPara.cbSize = sizeof sslPara;
    sslPara.dwAuthType = AUTHTYPE_SERVER;
    // The host is what the SSL policy compares against the names in the certificate. The
    // const_cast is needed because the field is not const, and `host` outlives the call.
    sslPara.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policyPara = {};
    policyPara.cbSize = sizeof policyPara;
    policyPara.pvExtraPolicyPara = &sslPara;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof status;
    const bool checked =
        api.CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policyPara, &status) != FALSE;
    // The chain can be freed before the outcome is read, because `status` holds its own copy of
    // the result.
    api.CertFreeCertificateChain(chain);
    // A FALSE return means the policy could not run at all. A policy that ran and refused reports
    // through status.dwError instead.
    if (!checked) {
        why = "the certificate's chain could not be checked";
        return false;
    }
    if (status.dwError != 0) {
        why = ReasonOf(status.dwError);
        return false;
    }
    return true;
}

} // namespace pb
