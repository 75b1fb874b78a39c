// The check our certificate callback makes. Wine's wldap32 never calls the callback, so the
// check is run here on the test server's own certificate: self-signed, it must be refused.
#include "directory/win/ServerCertificate.h"

#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/directory-win/DirectoryServers.h"

namespace directory_test {
namespace {

TEST(ServerCertificate, ASelfSignedCertificateIsRefusedWithTheReason) {
    std::ifstream file((DirectoryServers::Open().Folder() + L"server.crt").c_str(), std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(pem.empty()) << "the server wrote no certificate";
    DWORD size = 0;
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                     nullptr, &size, nullptr, nullptr));
    std::vector<BYTE> der(size);
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                     der.data(), &size, nullptr, nullptr));
    const PCCERT_CONTEXT certificate =
        CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(), size);
    ASSERT_NE(certificate, nullptr);

    std::string why;
    EXPECT_FALSE(pb::ServerCertificateTrusted(certificate, L"127.0.0.1", why));
    EXPECT_NE(why.find("trust"), std::string::npos) << why;
    CertFreeCertificateContext(certificate);

    EXPECT_FALSE(pb::ServerCertificateTrusted(nullptr, L"127.0.0.1", why));
    EXPECT_EQ(why, "the server sent no certificate");
}

} // namespace
} // namespace directory_test
