// The directory password kept for the Windows user: it comes back whole, is not in the blob in
// the clear, and a blob that is not ours gives nothing.
#include "platform/DataProtection.h"

#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Contains(const std::vector<unsigned char>& blob, const void* bytes, size_t size) {
    const auto* begin = static_cast<const unsigned char*>(bytes);
    return size > 0 && std::search(blob.begin(), blob.end(), begin, begin + size) != blob.end();
}

TEST(DataProtection, SecretsComeBackWholeAndAreNotInTheBlob) {
    // Non-ASCII letters, a zero byte inside, and the empty password of an account without one.
    const std::string secrets[] = {"reader-secret", "p\xC3\xA4ss \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                                   std::string("zero\0inside", 11), ""};
    for (const std::string& secret : secrets) {
        std::vector<unsigned char> blob;
        ASSERT_TRUE(pb::ProtectForCurrentUser(secret, blob)) << secret;
        EXPECT_FALSE(Contains(blob, secret.data(), secret.size())) << secret;
        std::string back = "left over";
        ASSERT_TRUE(pb::UnprotectForCurrentUser(blob, back)) << secret;
        EXPECT_EQ(back, secret);
    }
}

TEST(DataProtection, ABlobThatIsNotOursGivesNothing) {
    std::vector<unsigned char> blob;
    ASSERT_TRUE(pb::ProtectForCurrentUser("reader-secret", blob));
    ASSERT_GT(blob.size(), 16u);

    std::vector<unsigned char> damaged = blob;
    damaged[damaged.size() - 8] ^= 0x5A;
    std::vector<unsigned char> cut(blob.begin(), blob.begin() + static_cast<long>(blob.size() / 2));

    // Another program's blob of the same user: without our entropy.
    DATA_BLOB input = {5, reinterpret_cast<BYTE*>(const_cast<char*>("other"))};
    DATA_BLOB output = {};
    ASSERT_TRUE(CryptProtectData(&input, L"another program", nullptr, nullptr, nullptr,
                                 CRYPTPROTECT_UI_FORBIDDEN, &output));
    const std::vector<unsigned char> foreign(output.pbData, output.pbData + output.cbData);
    LocalFree(output.pbData);

    const std::vector<unsigned char> notOurs[] = {damaged, cut, foreign, {}, {1, 2, 3}};
    for (const auto& candidate : notOurs) {
        std::string secret = "left over";
        EXPECT_FALSE(pb::UnprotectForCurrentUser(candidate, secret)) << candidate.size() << " bytes";
        EXPECT_EQ(secret, "");
    }
}

} // namespace
