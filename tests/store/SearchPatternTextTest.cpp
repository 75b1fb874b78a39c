// The user's filter text becomes the pieces the engine matches: trimmed, blanks collapsed into
// one '*', lower-cased, cut after each '*'.
#include <gtest/gtest.h>

#include "store/SearchPatternText.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// One table row: what becomes the test's name, filter is the raw user text, and pieces is the
// exact list BuildSearchPieces must return.
struct PatternCase {
    const char* what;
    std::u16string filter;
    std::vector<std::u16string> pieces;
};

class SearchPieces : public testing::TestWithParam<PatternCase> {};

TEST_P(SearchPieces, AreBuiltFromTheFilter) {
    EXPECT_EQ(pb::BuildSearchPieces(GetParam().filter), GetParam().pieces);
}

// Traced example: "  Anna   Berg " is trimmed to "Anna   Berg". The blank run becomes one '*' and
// a closing '*' is added, giving "anna*berg*", which is cut after each '*' into "anna*" and
// "berg*". Stars with no text between them, or a lone star, give no piece.
INSTANTIATE_TEST_SUITE_P(
    Filters, SearchPieces,
    testing::Values(PatternCase{"empty", u"", {}}, PatternCase{"only blanks", u"   ", {}},
                    PatternCase{
                        "two words with blanks around and between", u"  Anna   Berg ", {u"anna*", u"berg*"}},
                    PatternCase{"two blanks between", u"a  b", {u"a*", u"b*"}},
                    PatternCase{"explicit star at the end", u"ab*", {u"ab*"}},
                    PatternCase{"double star inside", u"a**b", {u"a*", u"b*"}},
                    PatternCase{"leading star", u"*smith", {u"smith*"}},
                    PatternCase{"capitals", u"MÜLLER Co", {u"müller*", u"co*"}},
                    PatternCase{"tab is trimmed at the ends only", u"\tab\tc\t", {u"ab\tc*"}},
                    PatternCase{"a lone star", u"*", {}}),
    [](const testing::TestParamInfo<PatternCase>& info) {
        // gtest allows only letters, digits and underscores in parameter names, so every other
        // character of the description becomes '_'.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Runs of any length shrink to one '*', not to several.
TEST(SearchPieces, LongRunsOfBlanksGiveOnePieceBoundary) {
    EXPECT_EQ(pb::NormalizeSearchText(u"a     b"), u"a*b*");
}

} // namespace
