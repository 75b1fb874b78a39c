#pragma once
// How a directory entry becomes a person or a group: which attributes a search asks for, which
// give each field, and how the DN of a group's member is known again among the people listed.
// Portable.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/DirectoryConnection.h"

namespace pb {

// Every attribute of the map, once each (names compare without case), and those that make a
// group: objectClass, cn, member, uniqueMember.
std::vector<std::string> RequestedAttributes(const DirectoryAttributeMap& map);

// An entry of one of the group classes (groupOfNames, groupOfUniqueNames, group).
bool IsGroupEntry(const DirectoryRawEntry& entry);

// The person of an entry: each field the first value of the first attribute of its list that
// has one; the name, when no name attribute has one, "given-name surname". Nothing when the
// entry has no fax number.
std::optional<DirectoryPerson> PersonOf(const DirectoryRawEntry& entry, const DirectoryAttributeMap& map);

// A group's name: the first name attribute that has a value, else its cn.
std::string GroupNameOf(const DirectoryRawEntry& entry, const DirectoryAttributeMap& map);

// The DNs of a group's members, member before uniqueMember, each once; a uniqueMember's
// "#'0101'B" uid suffix (RFC 4517's Name and Optional UID) taken off.
std::vector<std::string> MemberDnsOf(const DirectoryRawEntry& entry);

// A DN as a key that the same entry's DN spelled another way gives too: ASCII letters
// lower-cased, blanks around the separators (, + =) left out. The attributes DNs name here
// (uid, cn, ou, dc, o) compare without case, so this errs only for a DN that differs from
// another in the case of its value alone, which one directory does not hold twice.
std::string DnKey(std::string_view dn);

} // namespace pb
