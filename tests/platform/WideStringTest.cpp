/*
 * Checks the pb wide-string helpers on both char16_t and wchar_t text: trimming, blank checks,
 * replacement, character removal, lower-casing, case-blind comparison, and the search and
 * substring calls. Each test feeds literals and compares the returned string or index. A change to
 * how any helper treats an edge (empty input, counts past the end, non-ASCII letters) shows up
 * here.
 */
#include "platform/WideString.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {

TEST(WideString, TrimRemovesOnlyOuterBlanks) {
    EXPECT_EQ(Trim(u" \t a  b \r\n"), u"a  b");
    EXPECT_EQ(TrimLeft(u"  a "), u"a ");
    EXPECT_EQ(TrimRight(u"  a "), u"  a");
    // Space, tab, CR, LF, VT and FF all count as blanks here, so a string made only of them trims
    // to empty.
    EXPECT_EQ(Trim(u" \t\r\n\v\f"), u"");
    EXPECT_EQ(Trim(L"  wide  "), L"wide");
    EXPECT_EQ(Trim(u"\u00A0a"), u"\u00A0a"); // no-break space is text, not a blank
}

TEST(WideString, IsBlank) {
    EXPECT_TRUE(IsBlank(u""));
    EXPECT_TRUE(IsBlank(u" \t "));
    EXPECT_FALSE(IsBlank(u" x "));
}

TEST(WideString, ReplaceAllDoesNotRescanItsOwnOutput) {
    EXPECT_EQ(ReplaceAll(u"a-b-c", u"-", u"--"), u"a--b--c");
    // Worked example: in "aaa" the first "aa" at index 0 becomes "a" and the scan resumes at index
    // 2, after the match. The last 'a' is kept, giving "aa", not "a".
    EXPECT_EQ(ReplaceAll(u"aaa", u"aa", u"a"), u"aa");
    // An empty search text changes nothing and does not loop.
    EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(ReplaceAll(u"[x]", u"[", u""), u"x]");
    EXPECT_EQ(ReplaceAll(L"%s", L"%s", L"topic"), L"topic");
}

TEST(WideString, RemoveChars) {
    EXPECT_EQ(RemoveChars(u"[Group] [1]", u"[]"), u"Group 1");
    EXPECT_EQ(RemoveChars(u"abc", u""), u"abc");
}

TEST(WideString, LowerCasing) {
    EXPECT_EQ(ToLowerAscii(u"ABC \u00C9"), u"abc \u00C9");
    // ToLower also maps Latin-1 capitals (É to é, Þ to þ), while ToLowerAscii above leaves É as it
    // is.
    EXPECT_EQ(ToLower(u"ABC \u00C9\u00DE"), u"abc \u00E9\u00FE");
    EXPECT_EQ(ToLower(u"\u00D7\u00DF"), u"\u00D7\u00DF"); // multiplication sign and sharp s stay
}

TEST(WideString, CompareNoCase) {
    EXPECT_EQ(CompareNoCase(u"\u00C9cole", u"\u00E9COLE"), 0);
    EXPECT_LT(CompareNoCase(u"abc", u"ABCD"), 0);
    EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
    EXPECT_EQ(CompareNoCase(L"", L""), 0);
}

TEST(WideString, FindAndPartsStayWithinTheText) {
    EXPECT_EQ(Find(u"http://x", u"http:"), 0);
    EXPECT_EQ(Find(u"https://x", u"http:"), -1);
    EXPECT_EQ(Find(u"a[b]", u'['), 1);
    // Starting at index 1 skips the match at 0, so the next "ab" at 2 is found. A start past the
    // end gives -1 rather than failing.
    EXPECT_EQ(Find(u"abab", u"ab", 1), 2);
    EXPECT_EQ(Find(u"ab", u"ab", 5), -1);
    // Counts past the end are clamped: Left and Right return the whole text, and Mid starting at
    // or past the end returns an empty string.
    EXPECT_EQ(Left(u"abc", 2), u"ab");
    EXPECT_EQ(Left(u"abc", 10), u"abc");
    EXPECT_EQ(Right(u"abc", 2), u"bc");
    EXPECT_EQ(Right(u"abc", 10), u"abc");
    EXPECT_EQ(Mid(u"abcdef", 2, 3), u"cde");
    EXPECT_EQ(Mid(u"abc", 1), u"bc");
    EXPECT_EQ(Mid(u"abc", 3), u"");
    EXPECT_EQ(Mid(u"abc", 99, 2), u"");
}

} // namespace
