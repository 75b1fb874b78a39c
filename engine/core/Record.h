#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pbengine {

enum class Format : uint8_t { Old, New };

// Limits of each text in characters, terminator not counted.
enum : size_t {
    kNameMax = 31,
    kFaxMax = 46,
    kOrganizationMax = 59,
    kMailboxMax = 3,
    kPhoneMax = 46,
    kEmailMax = 59,
    kMaxMembers = 999, // at most 999 entries can exist beside their group
};

enum Text : int { kName, kFax, kOrganization, kMailbox, kPhone, kEmail, kTextCount };
extern const size_t kTextMax[kTextCount];

// One record as the file holds it. Texts are in the file's own encoding, one unit per
// character: UTF-16 units in the new format, bytes (0..255) in the old one.
struct Record {
    uint16_t id = 0;
    uint8_t kind = 1; // 1 entry, 2 group
    std::u16string text[kTextCount];
    std::vector<uint16_t> members; // groups only, in the order they were added

    bool IsGroup() const { return kind == 2; }
};

} // namespace pbengine
