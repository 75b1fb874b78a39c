#pragma once
// The search filters a typed text becomes (RFC 4515). Every typed character is escaped, so no
// input can change a filter's meaning. Portable.
#include <string>
#include <string_view>

#include "directory/DirectorySettings.h"

namespace pb {

// `value` with *, (, ), \ and NUL escaped as \2a, \28, \29, \5c, \00 (UTF-8 otherwise kept).
std::string EscapeFilterValue(std::string_view value);

// People with a fax number where each blank-separated word of `typed` occurs in one of the
// name, given name, surname, organization or e-mail attributes, or/and groups
// (groupOfNames, groupOfUniqueNames, group) whose name holds each word. An empty text lists
// every person with a fax number and every group.
std::string PeopleAndGroupsFilter(std::string_view typed, const DirectoryAttributeMap& attributes);

// An entry with a fax number ("(facsimileTelephoneNumber=*)"): the filter of the reads of a
// group's members. Empty when the map names no usable fax attribute.
std::string HasFaxFilter(const DirectoryAttributeMap& attributes);

} // namespace pb
