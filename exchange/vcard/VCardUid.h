#pragma once
// The UIDs the writer gives its cards. An address book that imports a file a second time knows a
// card again by its UID and updates the contact instead of adding a copy, so a UID must come from
// what the phonebook itself holds to tell one entry from another, and be the same on every
// export: it is derived from those texts, never drawn at random or from the clock.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vcard {

// The starting values of the two 64-bit hashes of a UID. Each kind of card has its own, so that
// an entry and a group of the same name get different UIDs. Any fixed values would do, but these
// must stay as they are: another value gives every card of every later export another UID.
struct UidSeeds {
    uint64_t high;
    uint64_t low;
};
constexpr UidSeeds kEntryUidSeeds{0xcbf29ce484222325u, 0x6a09e667f3bcc908u};
constexpr UidSeeds kGroupUidSeeds{0xbb67ae8584caa73bu, 0x3c6ef372fe94f82bu};

// "urn:uuid:" and a UUID of version 5's shape (lower-case hex, version and variant bits set) made
// from `parts`. Each part counts with its length, so that moving text from one part to the next
// gives another UID. A lone surrogate counts as U+FFFD, as it is written.
std::string DerivedUid(const UidSeeds& seeds, std::initializer_list<std::u16string_view> parts);

} // namespace vcard
