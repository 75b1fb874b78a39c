/*
 * Resolves the crypt32 exports once into a table kept in a function-local static. An export that
 * cannot be found leaves its pointer null, so callers must test each member before calling it.
 */
#include "platform/CryptoApi.h"

#include "platform/SystemLibrary.h"

namespace {

CryptoApi Load() {
    CryptoApi api;
    const HMODULE module = pb::LoadSystemLibrary(L"crypt32.dll");
    pb::ResolveExport(module, "CryptProtectData", api.CryptProtectData);
    pb::ResolveExport(module, "CryptUnprotectData", api.CryptUnprotectData);
    pb::ResolveExport(module, "CertGetCertificateChain", api.CertGetCertificateChain);
    pb::ResolveExport(module, "CertVerifyCertificateChainPolicy", api.CertVerifyCertificateChainPolicy);
    pb::ResolveExport(module, "CertFreeCertificateChain", api.CertFreeCertificateChain);
    pb::ResolveExport(module, "CertFreeCertificateContext", api.CertFreeCertificateContext);
    return api;
}

} // namespace

const CryptoApi& CryptoApi::Get() {
    // Load runs only on the first call. C++ initialises a function-local static once, even when
    // several threads arrive together.
    static const CryptoApi api = Load();
    return api;
}
