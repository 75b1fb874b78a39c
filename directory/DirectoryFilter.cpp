// The filters of a typed text (RFC 4515). The typed words only ever land inside an assertion
// value, escaped; the attribute names come from the settings (an administrator's registry) and
// are checked instead, since a name with a parenthesis in it would change the filter's shape.
#include "DirectoryFilter.h"

#include <array>
#include <vector>

namespace pb {
namespace {

// The blanks between typed words: ASCII space and tab. Other white space (a no-break space, an
// ideographic space) stays part of a word, as a person typing it in a name means it.
constexpr std::string_view kBlanks = " \t";

// The classes a group may have: OpenLDAP's two and Active Directory's.
constexpr std::array<std::string_view, 3> kGroupClasses{"groupOfNames", "groupOfUniqueNames", "group"};
constexpr std::string_view kGroupNameAttribute = "cn";

constexpr char kHexDigits[] = "0123456789abcdef";

bool NeedsEscape(char c) {
    return c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0';
}

// An attribute description as RFC 4512 spells one: a name or an OID, with options after ';'.
bool IsAttributeDescription(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name) {
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '.' && c != ';')
            return false;
    }
    return true;
}

std::vector<std::string_view> Words(std::string_view typed) {
    std::vector<std::string_view> words;
    size_t start = typed.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        size_t end = typed.find_first_of(kBlanks, start);
        words.push_back(typed.substr(start, end - start));
        start = end == std::string_view::npos ? end : typed.find_first_not_of(kBlanks, end);
    }
    return words;
}

void AppendAttributes(std::vector<std::string_view>& out, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (IsAttributeDescription(name))
            out.push_back(name);
}

// One assertion per attribute, in "(|...)" when there are several: `value` is "*" (present) or
// "*word*" (contains).
std::string AnyOf(const std::vector<std::string_view>& attributes, const std::string& value) {
    std::string out;
    for (std::string_view attribute : attributes)
        out.append("(").append(attribute).append("=").append(value).append(")");
    return attributes.size() == 1 ? out : "(|" + out + ")";
}

std::string Contains(std::string_view word) {
    return "*" + EscapeFilterValue(word) + "*";
}

std::string People(const std::vector<std::string_view>& words, const DirectoryAttributeMap& map) {
    std::vector<std::string_view> fax, searched;
    AppendAttributes(fax, map.fax);
    if (fax.empty()) // No fax attribute to ask for: no person can be listed.
        return {};
    AppendAttributes(searched, map.name);
    AppendAttributes(searched, map.givenName);
    AppendAttributes(searched, map.surname);
    AppendAttributes(searched, map.organization);
    AppendAttributes(searched, map.email);
    std::string hasFax = AnyOf(fax, "*");
    if (words.empty())
        return hasFax;
    if (searched.empty())
        return {};
    std::string out = "(&" + hasFax;
    for (std::string_view word : words)
        out += AnyOf(searched, Contains(word));
    return out + ")";
}

std::string Groups(const std::vector<std::string_view>& words) {
    std::string out = "(|";
    for (std::string_view objectClass : kGroupClasses)
        out.append("(objectClass=").append(objectClass).append(")");
    out += ")";
    if (words.empty())
        return out;
    out = "(&" + out;
    for (std::string_view word : words)
        out.append("(").append(kGroupNameAttribute).append("=").append(Contains(word)).append(")");
    return out + ")";
}

} // namespace

std::string EscapeFilterValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (NeedsEscape(c)) {
            unsigned char byte = static_cast<unsigned char>(c);
            out += '\\';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0f];
        } else {
            out += c;
        }
    }
    return out;
}

std::string HasFaxFilter(const DirectoryAttributeMap& attributes) {
    std::vector<std::string_view> fax;
    AppendAttributes(fax, attributes.fax);
    return fax.empty() ? std::string() : AnyOf(fax, "*");
}

std::string PeopleAndGroupsFilter(std::string_view typed, const DirectoryAttributeMap& attributes) {
    std::vector<std::string_view> words = Words(typed);
    std::string people = People(words, attributes);
    std::string groups = Groups(words);
    return people.empty() ? groups : "(|" + people + groups + ")";
}

} // namespace pb
