/*
 * Checks how a textual definition names characters, through ranges, hyphens taken literally at
 * either end and backslash escapes. Also checks that membership is kept by each 16-bit code,
 * without folding higher codes onto lower ones.
 */
#include "toolkit/CharacterSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters a set holds, in code order.
std::u16string Members(const CharacterSet& set) {
    std::u16string out;
    // Walking every code from zero upward yields the members in ascending order, the order the
    // expected strings are written in.
    for (char32_t c = 0; c < CharacterSet::kCodeCount; ++c)
        if (set.Contains(c))
            out += static_cast<char16_t>(c);
    return out;
}

struct DefinitionCase {
    const char* what;
    std::u16string definition;
    std::u16string named; // in code order
};

class CharacterSetDefinitions : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(CharacterSetDefinitions, NameTheirCharacters) {
    const DefinitionCase& c = GetParam();
    EXPECT_EQ(Members(CharacterSet::Parse(c.definition)), c.named) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharacterSetDefinitions,
    ::testing::Values(DefinitionCase{"a range of digits", u"0-9", u"0123456789"},
                      DefinitionCase{"a letter range", u"a-c", u"abc"},
                      DefinitionCase{"a backwards range names its ends only", u"c-a", u"ac"},
                      DefinitionCase{"leading hyphen stands for itself", u"-a", u"-a"},
                      DefinitionCase{"trailing hyphen stands for itself", u"a-", u"-a"},
                      DefinitionCase{"a lone hyphen", u"-", u"-"},
                      DefinitionCase{"escaped hyphen is no range", u"a\\-c", u"-ac"},
                      DefinitionCase{"escaped hyphen alone", u"\\-", u"-"},
                      DefinitionCase{"plain characters", u"|[]", u"[]|"},
                      DefinitionCase{"escaped backslash", u"\\\\", u"\\"},
                      DefinitionCase{"escape of an ordinary character", u"\\a", u"a"},
                      DefinitionCase{"escaped range ends", u"\\0-\\2", u"012"},
                      DefinitionCase{"lone trailing backslash names the backslash", u"ab\\", u"\\ab"},
                      DefinitionCase{"range up to a lone trailing backslash", u"Z-\\", u"Z[\\"},
                      DefinitionCase{"the end of a range starts the next", u"a-c-e", u"abcde"},
                      DefinitionCase{"fax characters", u"0-9+()\\- ", u" ()+-0123456789"},
                      DefinitionCase{"empty definition", u"", u""},
                      DefinitionCase{"characters above 255 count by their own code", u"\u05D0-\u05D2",
                                     u"\u05D0\u05D1\u05D2"}),
    [](const ::testing::TestParamInfo<DefinitionCase>& info) { return "Case" + std::to_string(info.index); });

// AllowAll includes the top code FFFF. Apply with false removes the listed characters, and Apply
// with true adds back only those listed, so ] stays removed.
TEST(CharacterSet, ApplyAddsAndRemoves) {
    CharacterSet set;
    set.AllowAll();
    set.Apply(u"|[]", false);
    EXPECT_FALSE(set.Contains(u'|'));
    EXPECT_FALSE(set.Contains(u'['));
    EXPECT_TRUE(set.Contains(u'a'));
    EXPECT_TRUE(set.Contains(0xFFFF));

    set.Apply(u"|", true);
    EXPECT_TRUE(set.Contains(u'|'));
    EXPECT_FALSE(set.Contains(u']'));
}

// A character above 255 is never taken for the character of its low 8 bits: z with dot above
// (U+017C) is not the vertical bar (0x7C), U+0130 is not the digit zero (0x30).
TEST(CharacterSet, HighCharactersAreNotJudgedByTheirLowByte) {
    CharacterSet all;
    all.AllowAll();
    all.Apply(u"|", false);
    EXPECT_TRUE(all.Contains(0x017C));

    const CharacterSet digits = CharacterSet::Parse(u"0-9");
    EXPECT_FALSE(digits.Contains(0x0130));
    // 0x110030 shares its low 16 bits with the digit zero yet lies outside every set.
    EXPECT_FALSE(digits.Contains(0x110030)); // beyond 16 bits: never in a set
}

} // namespace
