// The one text layer: every conversion and cut the program makes goes through it, so its
// answers on bad input are what the user's names and numbers depend on. Expectations are
// written by hand, as bytes and UTF-16 units.
#include "text/CodePage.h"
#include "text/Cut.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Writes each byte as two uppercase hex digits and a space, so 0xC3 0xBC gives "C3 BC ". Comparing
// these strings makes a failed expectation print readable bytes.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

// Does the same for UTF-16 units, four digits each. A char16_t never exceeds FFFF, so "%04X "
// fills at most five characters plus the terminator of the eight-byte buffer.
std::string Units(std::u16string_view text) {
    std::string out;
    char buffer[8];
    for (char16_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

// The expected texts fix the replacement rule. A truncated sequence costs one U+FFFD however many
// bytes it had. An overlong form, an encoded surrogate, a code past U+10FFFF or a lead byte F5
// costs one U+FFFD per byte.
TEST(Utf8, DecodesWellFormedTextAndCountsEachBadPieceOnce) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
        size_t invalid;
    } cases[] = {
        {"ASCII", "Fax 555", u"Fax 555", 0},
        {"two-byte", "M\xC3\xBCller", u"M\u00FCller", 0},
        {"three-byte", "\xE2\x82\xAC" "5", u"\u20AC" "5", 0},
        {"four-byte becomes a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", 0},
        {"stray continuation", "a\x80" "b", u"a\uFFFD" "b", 1},
        {"overlong two-byte", "\xC0\xAF", u"\uFFFD\uFFFD", 2},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", 3},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD", 1},
        {"truncated in the middle", "\xE2\x82" "b", u"\uFFFD" "b", 1},
        {"four-byte cut after two", "\xF0\x9F" "x", u"\uFFFD" "x", 1},
        {"Windows-1252 umlaut", "M\xFCller", u"M\uFFFDller", 1},
        {"lead byte F5", "\xF5\x80", u"\uFFFD\uFFFD", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        text::ConversionReport report;
        EXPECT_EQ(Units(text::FromUtf8(c.bytes, &report)), Units(c.text));
        EXPECT_EQ(report.invalid, c.invalid);
        // Validity must agree with the decoder: the bytes are valid exactly when no piece was
        // replaced.
        EXPECT_EQ(text::IsValidUtf8(c.bytes), c.invalid == 0);
    }
}

// Going the other way, each lone or misordered surrogate becomes EF BF BD, the UTF-8 of U+FFFD,
// and counts once.
TEST(Utf8, EncodesPairsAndReplacesLoneSurrogates) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string bytes;
        size_t invalid;
    } cases[] = {
        {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", 0},
        {"BMP", u"\u05E9\u20AC", "\xD7\xA9\xE2\x82\xAC", 0},
        {"lone high at the end", u"a\xD83D", "a\xEF\xBF\xBD", 1},
        {"lone low", u"\xDE00" "b", "\xEF\xBF\xBD" "b", 1},
        {"pair in the wrong order", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        text::ConversionReport report;
        EXPECT_EQ(Hex(text::ToUtf8(c.text, &report)), Hex(c.bytes));
        EXPECT_EQ(report.invalid, c.invalid);
    }
}

// The tail is how many trailing bytes begin a sequence that later bytes could still finish. With
// its second argument true, IsValidUtf8 accepts such a tail but not a sequence that is already
// broken, such as E0 80, which no later byte can turn into a character.
TEST(Utf8, TellsAnUnfinishedSequenceFromABadOne) {
    struct Case {
        std::string bytes;
        size_t tail;
        bool validAsStreamPiece;
    } cases[] = {
        {"abc", 0, true},
        {"a\xC3", 1, true},
        {"a\xE2\x82", 2, true},
        {"a\xF0\x9F\x98", 3, true},
        {"a\xF0\x9F\x98\x80", 0, true},
        {"a\xE2" "b", 0, false},  // broken, not unfinished
        {"a\xE0\x80", 0, false},  // can never become a character
        {"\x80", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(text::IncompleteUtf8Tail(c.bytes), c.tail);
        EXPECT_EQ(text::IsValidUtf8(c.bytes, true), c.validAsStreamPiece);
    }
}

// Byte 81 has no character in this page and widens to U+0081. A surrogate pair with no byte counts
// as one unmappable character, while a lone surrogate counts as invalid instead.
TEST(Windows1252, MapsTheBytes80To9FAndCountsWhatThePageLacks) {
    const text::Windows1252 page;
    EXPECT_EQ(Units(page.Widen("\x80\x8A\x9F\x81\xFC")), Units(u"\u20AC\u0160\u0178\u0081\u00FC"));
    struct Case {
        const char* what;
        std::u16string text;
        std::string bytes;
        size_t unmappable, invalid;
    } cases[] = {
        {"euro and umlaut", u"Caf\u00E9 \u20ACuro", "Caf\xE9 \x80uro", 0, 0},
        {"typographic quotes", u"\u201Ca\u201D", "\x93" "a\x94", 0, 0},
        {"L with stroke is not L", u"\u0141\u00F3d\u017A", "?\xF3" "d?", 2, 0},
        {"a pair is one character", u"x\xD83D\xDE00", "x?", 1, 0},
        {"lone surrogate", u"x\xD83D", "x?", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        text::ConversionReport report;
        EXPECT_EQ(Hex(page.Narrow(c.text, &report)), Hex(c.bytes));
        EXPECT_EQ(report.unmappable, c.unmappable);
        EXPECT_EQ(report.invalid, c.invalid);
    }
    // Every byte comes back as it was.
    std::string all;
    // Bytes 1 to 255, widened and narrowed again, must come back unchanged with a clean report.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    text::ConversionReport report;
    EXPECT_EQ(page.Narrow(page.Widen(all), &report), all);
    EXPECT_TRUE(report.Clean());
}

TEST(SystemCodePage, KeepsTheEuroAndNeverPicksALookAlike) {
    const text::CodePage& page = text::SystemCodePage();
    // The expected bytes are those of Windows-1252, so any other system page skips the test.
    if (page.Number() != 1252)
        GTEST_SKIP() << "the system's page is " << page.Number();
    text::ConversionReport report;
    // Ł must become '?' rather than a look-alike L, and the emoji pair counts as one unmappable
    // character, so two in all with Ł.
    EXPECT_EQ(Hex(page.Narrow(u"\u20AC \u0141 \u00FC \xD83D\xDE00", &report)), Hex("\x80 ? \xFC ?"));
    EXPECT_EQ(report.unmappable, 2u);
    EXPECT_EQ(Units(page.Widen("Caf\xE9 \x80uro")), Units(u"Caf\u00E9 \u20ACuro"));
}

// The result tells whether the text was shortened. At width 3, keeping three units would leave the
// high half of the pair alone, so only "ab" stays, yet the call still reports a cut.
TEST(Cut, NeverPartsASurrogatePair) {
    // "ab", an emoji (two units), "c": widths 0 to 6.
    const std::u16string text = u"ab\xD83D\xDE00" "c";
    const struct {
        size_t width;
        std::u16string kept;
        bool cut;
    } cases[] = {
        {0, u"", true},
        {1, u"a", true},
        {2, u"ab", true},
        {3, u"ab", true},  // the high half alone would be garbage
        {4, u"ab\xD83D\xDE00", true},
        {5, u"ab\xD83D\xDE00" "c", false},
        {6, u"ab\xD83D\xDE00" "c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::u16string s = text;
        EXPECT_EQ(text::CutToWidth(s, c.width), c.cut);
        EXPECT_EQ(Units(s), Units(c.kept));
    }
    // Thirty letters and an emoji at a name's width of 31 units keep the letters only.
    std::u16string name(30, u'x');
    name += u"\xD83D\xDE00";
    EXPECT_TRUE(text::CutToWidth(name, 31));
    EXPECT_EQ(name, std::u16string(30, u'x'));
}

// Here the width counts bytes of the 8-bit text. The six bytes of M, FC, l, l, e, r fit in 6, so
// there is no cut, and width 3 keeps M, FC, l.
TEST(Cut, EightBitTextAtAWidth) {
    const text::Windows1252 page;
    std::string s = "M\xFCller";
    EXPECT_FALSE(text::CutToWidth(s, 6, page));
    EXPECT_TRUE(text::CutToWidth(s, 3, page));
    EXPECT_EQ(s, "M\xFCl");
}

} // namespace

#ifdef _WIN32
namespace {

TEST(WindowsCodePage, DoubleByteCharactersStayWholeInReadsAndCuts) {
    // Shift-JIS: "日本" is four bytes, two lead bytes each with its trail byte.
    const auto page = text::MakeWindowsCodePage(932);
    if (!page)
        GTEST_SKIP() << "this system has no code page 932";
    const std::string bytes = page->Narrow(u"a\u65E5\u672C");
    ASSERT_EQ(Hex(bytes), Hex("a\x93\xFA\x96\x7B"));
    // The first four bytes end with lead byte 96 without its trail 7B, so only three of them form
    // whole characters.
    EXPECT_EQ(page->CompleteLength(bytes.substr(0, 4)), 3u); // a lone lead byte waits
    std::string cut = bytes;
    // Width 4 would split the second character the same way, so the cut keeps three bytes.
    EXPECT_TRUE(text::CutToWidth(cut, 4, *page));
    EXPECT_EQ(Hex(cut), Hex("a\x93\xFA"));
    text::ConversionReport report;
    // Neither ü nor Ł has a byte in this page, so each counts as unmappable.
    EXPECT_EQ(Hex(page->Narrow(u"\u00FC\u0141", &report)), Hex("??"));
    EXPECT_EQ(report.unmappable, 2u);
}

} // namespace
#endif
