#include "VCardUid.h"

#include "text/Utf8.h"

#include <array>

namespace vcard {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr uint64_t kFnvPrime = 0x100000001b3u;
constexpr size_t kUuidBytes = 16;
// Byte 6 holds the version in its high nibble, byte 8 the variant in its two high bits.
constexpr size_t kVersionByte = 6;
constexpr size_t kVariantByte = 8;
constexpr uint8_t kVersion5 = 0x50;
constexpr uint8_t kVariantRfc = 0x80;

void HashByte(uint64_t& hash, uint8_t byte) {
    hash = (hash ^ byte) * kFnvPrime;
}

// FNV-1a mixes each byte only upwards: a hash's low bits depend on nothing but the low bits of
// the bytes. The last UUID group would then vary little between similar names, so each hash is
// stirred once more at the end.
uint64_t Stir(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53u;
    h ^= h >> 33;
    return h;
}

} // namespace

std::string DerivedUid(const UidSeeds& seeds, std::initializer_list<std::u16string_view> parts) {
    uint64_t high = seeds.high, low = seeds.low;
    std::string bytes;
    for (std::u16string_view part : parts) {
        bytes.clear();
        text::AppendUtf8(part, bytes);
        uint64_t length = bytes.size();
        for (int i = 0; i < 8; ++i, length >>= 8) {
            HashByte(high, static_cast<uint8_t>(length));
            HashByte(low, static_cast<uint8_t>(length));
        }
        for (char c : bytes) {
            HashByte(high, static_cast<uint8_t>(c));
            HashByte(low, static_cast<uint8_t>(c));
        }
    }
    high = Stir(high);
    low = Stir(low);

    std::array<uint8_t, kUuidBytes> uuid{};
    for (size_t i = 0; i < 8; ++i) {
        uuid[i] = static_cast<uint8_t>(high >> (56 - 8 * i));
        uuid[8 + i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    }
    uuid[kVersionByte] = static_cast<uint8_t>((uuid[kVersionByte] & 0x0F) | kVersion5);
    uuid[kVariantByte] = static_cast<uint8_t>((uuid[kVariantByte] & 0x3F) | kVariantRfc);

    constexpr char kHex[] = "0123456789abcdef";
    std::string out(kUrnPrefix);
    for (size_t i = 0; i < kUuidBytes; ++i) {
        // The groups of 8, 4, 4, 4 and 12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += kHex[uuid[i] >> 4];
        out += kHex[uuid[i] & 0x0F];
    }
    return out;
}

} // namespace vcard
