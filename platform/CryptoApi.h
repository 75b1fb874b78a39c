#pragma once
// The functions of crypt32.dll the program uses, resolved on first use instead of imported:
// only the company directory needs them (its saved password, a server's certificate), and
// importing crypt32 would load it and what it imports at every start. Once loaded, the library
// stays for the life of the process.
#include <windows.h>

#include <wincrypt.h>

struct CryptoApi {
    BOOL(WINAPI* CryptProtectData)
    (DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*) = nullptr;
    BOOL(WINAPI* CryptUnprotectData)
    (DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*) = nullptr;
    BOOL(WINAPI* CertGetCertificateChain)
    (HCERTCHAINENGINE, PCCERT_CONTEXT, LPFILETIME, HCERTSTORE, PCERT_CHAIN_PARA, DWORD, LPVOID,
     PCCERT_CHAIN_CONTEXT*) = nullptr;
    BOOL(WINAPI* CertVerifyCertificateChainPolicy)
    (LPCSTR, PCCERT_CHAIN_CONTEXT, PCERT_CHAIN_POLICY_PARA, PCERT_CHAIN_POLICY_STATUS) = nullptr;
    VOID(WINAPI* CertFreeCertificateChain)(PCCERT_CHAIN_CONTEXT) = nullptr;
    BOOL(WINAPI* CertFreeCertificateContext)(PCCERT_CONTEXT) = nullptr;

    // The table, loaded on the first call; members are null when crypt32 cannot be loaded.
    static const CryptoApi& Get();
};
