/*
 * Turns raw directory entries into people and groups. RequestedAttributes builds the attribute
 * list that searches ask for. IsGroupEntry separates groups from the others, and PersonOf and
 * GroupNameOf take each field from the first attribute that has a value. MemberDnsOf lists a
 * group's member DNs without uid suffixes or repeats. DnKey reduces a DN to a form in which the
 * same DN written with other letter case or spacing compares equal. Attribute names compare
 * without ASCII case throughout.
 */
#include "DirectoryEntryMapping.h"

#include "directory/DirectoryAscii.h"

#include <algorithm>
#include <array>

namespace pb {
namespace {

constexpr std::array<std::string_view, 3> kGroupClasses{"groupOfNames", "groupOfUniqueNames", "group"};
constexpr std::string_view kObjectClass = "objectClass";
constexpr std::string_view kCommonName = "cn";
constexpr std::string_view kMember = "member";
constexpr std::string_view kUniqueMember = "uniqueMember";
// The optional UID after a uniqueMember's DN: "#'" bits "'B".
constexpr std::string_view kUidStart = "#'";
constexpr std::string_view kUidEnd = "'B";

// A linear scan that keeps the order of first appearance. "CN" after "cn" is dropped, and the
// first spelling stays.
void AddOnce(std::vector<std::string>& names, std::string_view name) {
    for (const std::string& have : names)
        if (EqualsIgnoringAsciiCase(have, name))
            return;
    names.emplace_back(name);
}

// The first value of the first attribute of `names` whose first value is not empty.
std::string FirstValue(const DirectoryRawEntry& entry, const std::vector<std::string>& names) {
    // An attribute that is absent, has no values, or whose first value is empty passes the turn to
    // the next name in the list.
    for (const std::string& name : names)
        if (const auto* values = entry.Values(name); values && !values->empty() && !values->front().empty())
            return values->front();
    return {};
}

std::string_view WithoutUid(std::string_view dn) {
    // The cheap suffix check comes first. Only a DN ending in "'B" is searched for "#'".
    if (dn.size() < kUidEnd.size() || dn.substr(dn.size() - kUidEnd.size()) != kUidEnd)
        return dn;
    // The last "#'" is taken, so a '#' earlier in the DN does not matter. Example:
    // "uid=a,dc=x#'0101'B" gives "uid=a,dc=x". Any character other than 0 or 1 between the marks
    // leaves the DN whole.
    size_t start = dn.rfind(kUidStart);
    if (start == std::string_view::npos)
        return dn;
    for (char bit :
         dn.substr(start + kUidStart.size(), dn.size() - kUidEnd.size() - start - kUidStart.size()))
        if (bit != '0' && bit != '1')
            return dn;
    return dn.substr(0, start);
}

bool IsDnSeparator(char c) {
    return c == ',' || c == '+' || c == '=';
}

} // namespace

std::vector<std::string> RequestedAttributes(const DirectoryAttributeMap& map) {
    std::vector<std::string> names;
    for (const auto* list :
         {&map.name, &map.fax, &map.organization, &map.phone, &map.email, &map.givenName, &map.surname})
        for (const std::string& name : *list)
            if (!name.empty())
                AddOnce(names, name);
    // The fixed names come after the map's, so a map that already names cn does not ask for it
    // twice.
    for (std::string_view name : {kObjectClass, kCommonName, kMember, kUniqueMember})
        AddOnce(names, name);
    return names;
}

bool IsGroupEntry(const DirectoryRawEntry& entry) {
    // An entry without objectClass is never a group.
    const auto* classes = entry.Values(kObjectClass);
    if (!classes)
        return false;
    for (const std::string& objectClass : *classes)
        for (std::string_view group : kGroupClasses)
            if (EqualsIgnoringAsciiCase(objectClass, group))
                return true;
    return false;
}

std::optional<DirectoryPerson> PersonOf(const DirectoryRawEntry& entry, const DirectoryAttributeMap& map) {
    DirectoryPerson person;
    person.fax = FirstValue(entry, map.fax);
    // Without a fax value the entry is no person, and the other fields are not read.
    if (person.fax.empty())
        return std::nullopt;
    person.dn = entry.dn;
    person.name = FirstValue(entry, map.name);
    if (person.name.empty()) {
        std::string given = FirstValue(entry, map.givenName), surname = FirstValue(entry, map.surname);
        // Given "Ana" and surname "Lopez" give "Ana Lopez". If only one is present, it is used
        // alone; if both are missing, the name stays empty.
        person.name = given.empty() || surname.empty() ? given + surname : given + " " + surname;
    }
    person.organization = FirstValue(entry, map.organization);
    person.phone = FirstValue(entry, map.phone);
    person.email = FirstValue(entry, map.email);
    return person;
}

std::string GroupNameOf(const DirectoryRawEntry& entry, const DirectoryAttributeMap& map) {
    std::string name = FirstValue(entry, map.name);
    // Falls back to cn when no name attribute of the map has a value.
    return name.empty() ? FirstValue(entry, {std::string(kCommonName)}) : name;
}

std::vector<std::string> MemberDnsOf(const DirectoryRawEntry& entry) {
    std::vector<std::string> dns, keys;
    for (std::string_view attribute : {kMember, kUniqueMember}) {
        const auto* values = entry.Values(attribute);
        if (!values)
            continue;
        for (const std::string& value : *values) {
            std::string_view dn = WithoutUid(value);
            // Repeats are found by DnKey, so the first spelling of a member is the one kept, with
            // member values ahead of uniqueMember values.
            std::string key = DnKey(dn);
            if (dn.empty() || std::find(keys.begin(), keys.end(), key) != keys.end())
                continue;
            keys.push_back(std::move(key));
            dns.emplace_back(dn);
        }
    }
    return dns;
}

std::string DnKey(std::string_view dn) {
    std::string key;
    key.reserve(dn.size());
    for (size_t i = 0; i < dn.size(); ++i) {
        char c = dn[i];
        // An escaped character is copied with its backslash, lower-cased and never treated as a
        // separator, so "\," stays part of its value.
        if (c == '\\' && i + 1 < dn.size()) { // an escaped character is part of its value
            key += c;
            key += AsciiLower(dn[++i]);
            continue;
        }
        if (IsDnSeparator(c)) {
            // Blanks before a separator are dropped unless a backslash escapes them. Blanks after
            // it are skipped, so "CN = Ana , DC=X" gives "cn=ana,dc=x".
            while (!key.empty() && key.back() == ' ' && (key.size() < 2 || key[key.size() - 2] != '\\'))
                key.pop_back();
            key += c;
            while (i + 1 < dn.size() && dn[i + 1] == ' ')
                ++i;
            continue;
        }
        key += AsciiLower(c);
    }
    return key;
}

} // namespace pb
