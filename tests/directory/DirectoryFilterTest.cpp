// The filters of typed texts, as the strings sent to the server. That the server reads them as
// meant (no typed character changes a filter's shape) is shown against slapd in
// DirectoryServerSearchTest.cpp.
#include "directory/DirectoryFilter.h"

#include <gtest/gtest.h>

namespace {

using std::string_literals::operator""s;

TEST(DirectoryFilter, EscapesWhatWouldChangeTheFilter) {
    const struct {
        std::string value, escaped;
    } cases[] = {
        {"plain", "plain"},
        {"*", "\\2a"},
        {"(x)", "\\28x\\29"},
        {"a\\b", "a\\5cb"},
        {"a\0b"s, "a\\00b"},
        {"Star (Test) Back\\slash*", "Star \\28Test\\29 Back\\5cslash\\2a"},
        // UTF-8 stays as it is, including bytes that look like nothing in ASCII.
        {"\xD7\x93\xD7\x9C\xD7\x99\xD7\x94", "\xD7\x93\xD7\x9C\xD7\x99\xD7\x94"},
        {"\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xB1\xB1\xE7\x94\xB0"},
        // Characters a filter allows unescaped in a value: = & | ! ~ < > and the escape's hex.
        {"a=b&c|d!e~f<g>h", "a=b&c|d!e~f<g>h"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pb::EscapeFilterValue(c.value), c.escaped) << c.value;
}

constexpr const char* kEveryGroup =
    "(|(objectClass=groupOfNames)(objectClass=groupOfUniqueNames)(objectClass=group))";

std::string PersonWord(const std::string& w) {
    return "(|(displayName=*" + w + "*)(cn=*" + w + "*)(givenName=*" + w + "*)(sn=*" + w + "*)(o=*" + w +
           "*)(company=*" + w + "*)(mail=*" + w + "*))";
}

TEST(DirectoryFilter, PeopleAndGroupsOfTheDefaultAttributes) {
    const pb::DirectoryAttributeMap defaults;
    const struct {
        const char* typed;
        std::string filter;
    } cases[] = {
        {"", "(|(facsimileTelephoneNumber=*)"s + kEveryGroup + ")"},
        {" \t ", "(|(facsimileTelephoneNumber=*)"s + kEveryGroup + ")"},
        {"ada",
         "(|(&(facsimileTelephoneNumber=*)" + PersonWord("ada") + ")(&" + kEveryGroup + "(cn=*ada*)))"},
        // Words split at spaces and tabs, each needed; runs of blanks count once.
        {"\tada  love ", "(|(&(facsimileTelephoneNumber=*)" + PersonWord("ada") + PersonWord("love") + ")(&" +
                             kEveryGroup + "(cn=*ada*)(cn=*love*)))"},
        {"(x*", "(|(&(facsimileTelephoneNumber=*)" + PersonWord("\\28x\\2a") + ")(&" + kEveryGroup +
                    "(cn=*\\28x\\2a*)))"},
        // A no-break space is part of a word, not a blank.
        {"a\xC2\xA0"
         "b",
         "(|(&(facsimileTelephoneNumber=*)" +
             PersonWord("a\xC2\xA0"
                        "b") +
             ")(&" + kEveryGroup +
             "(cn=*a\xC2\xA0"
             "b*)))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pb::PeopleAndGroupsFilter(c.typed, defaults), c.filter) << c.typed;
}

// An administrator's attribute map: several fax attributes are any of them; a name that is no
// attribute description is left out rather than spliced into the filter; no fax attribute at
// all lists groups only.
TEST(DirectoryFilter, AttributeMapsOfAnAdministrator) {
    pb::DirectoryAttributeMap map;
    map.name = {"cn"};
    map.fax = {"facsimileTelephoneNumber", "otherFacsimileTelephoneNumber"};
    map.organization = {"o"};
    map.email = {"mail)(objectClass=*", ""};
    map.givenName = {};
    map.surname = {"sn;lang-en"};
    EXPECT_EQ(pb::PeopleAndGroupsFilter("x", map),
              "(|(&(|(facsimileTelephoneNumber=*)(otherFacsimileTelephoneNumber=*))"
              "(|(cn=*x*)(sn;lang-en=*x*)(o=*x*)))(&"s +
                  kEveryGroup + "(cn=*x*)))");
    map.fax = {};
    EXPECT_EQ(pb::PeopleAndGroupsFilter("x", map), "(&"s + kEveryGroup + "(cn=*x*))");
    map.fax = {"facsimileTelephoneNumber"};
    map.name = map.organization = map.surname = map.email = {};
    EXPECT_EQ(pb::PeopleAndGroupsFilter("x", map), "(&"s + kEveryGroup + "(cn=*x*))");
    EXPECT_EQ(pb::PeopleAndGroupsFilter("", map), "(|(facsimileTelephoneNumber=*)"s + kEveryGroup + ")");
}

} // namespace
