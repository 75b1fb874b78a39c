/*
 * Tests pb::SafeFormat, which fills printf-style conversions in a UTF-16 format from a list of
 * typed arguments, and pb::FormatSignature, which reduces a format to the letters of its
 * conversions. Arguments are taken in order, one per conversion. An argument's own type decides
 * how it prints, a number can fill %s, and a conversion left without an argument stays as written.
 * Widths are capped, and an exhaustive run over short formats lets the sanitizers check that
 * nothing is read past the arguments.
 */
#include "platform/SafeFormat.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using pb::FormatSignature;
using pb::SafeFormat;

namespace {

// One table row: a label for the failure message, the formatted result and the text expected.
struct Case {
    const char* what;
    std::u16string actual;
    std::u16string expected;
};

TEST(SafeFormat, FillsConversionsFromTheArgumentsGiven) {
    const std::u16string name = u"Smith";
    // Every row is formatted while the vector is built, so the loop below only compares. Length
    // letters such as I64, ll and l are accepted, and the smallest 64-bit value must print in
    // full.
    const std::vector<Case> cases = {
        {"texts", SafeFormat(u"%s and %s", {u"a", name}), u"a and Smith"},
        {"numbers", SafeFormat(u"%d of %u", {-3, 4000000000u}), u"-3 of 4000000000"},
        {"64-bit with length letters",
         SafeFormat(u"%I64d %lld %lu", {std::int64_t{9000000000}, std::int64_t{-1}, 7ul}),
         u"9000000000 -1 7"},
        {"wide-string spellings", SafeFormat(u"%ls|%S|%ws", {u"a", u"b", u"c"}), u"a|b|c"},
        {"percent escape", SafeFormat(u"100%% of %d%%", {5}), u"100% of 5%"},
        {"hexadecimal", SafeFormat(u"%x %X %04x", {255, 255u, 10}), u"ff FF 000a"},
        {"plus sign", SafeFormat(u"%+d %+d", {5, -5}), u"+5 -5"},
        {"smallest 64-bit value", SafeFormat(u"%d", {std::numeric_limits<std::int64_t>::min()}),
         u"-9223372036854775808"},
        {"no conversions", SafeFormat(u"plain", {1, u"x"}), u"plain"},
        {"empty format", SafeFormat(u"", {1}), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(SafeFormat, AppliesWidthsFlagsAndPrecisions) {
    // Width pads with spaces on the left unless '-' is given; '0' pads numbers after their sign
    // and is ignored when left-aligned; precision cuts texts and adds leading zeros to numbers.
    // For "%.1s" over the emoji and x, the first unit is a high surrogate, so the cut takes
    // nothing rather than half a pair, giving "|".
    const std::vector<Case> cases = {
        {"zero-padded number", SafeFormat(u"%03d", {7}), u"007"},
        {"zero padding after the sign", SafeFormat(u"%04d", {-7}), u"-007"},
        {"number wider than its width", SafeFormat(u"%03d", {12345}), u"12345"},
        {"right-aligned mailbox", SafeFormat(u"%3s", {u"12"}), u" 12"},
        {"left-aligned", SafeFormat(u"%-5s|", {u"ab"}), u"ab   |"},
        {"left-aligned number ignores zero", SafeFormat(u"%-03d|", {1}), u"1  |"},
        {"text precision cuts", SafeFormat(u"%.2s", {u"abcdef"}), u"ab"},
        {"number precision adds digits", SafeFormat(u"%.3d", {5}), u"005"},
        {"text longer than width", SafeFormat(u"%2s", {u"abcd"}), u"abcd"},
        {"cut never splits a surrogate pair", SafeFormat(u"%.1s|", {u"\U0001F600x"}), u"|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// A translated format is untrusted: whatever it asks for, only the given arguments are used.
TEST(SafeFormat, FormatsThatDoNotFitTheirArgumentsAreHarmless) {
    // Each row is a format a translation might get wrong. For "%d-%s" with texts x and y, %d meets
    // x, uses it up without output and stays as written, so %s takes y, giving "%d-y". Unsupported
    // conversions such as %p, %n and a star width use no argument and stay in the text.
    const std::vector<Case> cases = {
        {"missing argument", SafeFormat(u"%s and %s", {u"a"}), u"a and %s"},
        {"no arguments at all", SafeFormat(u"%d files in %s", {}), u"%d files in %s"},
        {"extra arguments", SafeFormat(u"%s", {u"a", u"b", 3}), u"a"},
        {"number for a text", SafeFormat(u"[%s]", {42}), u"[42]"},
        {"number for a text keeps its width", SafeFormat(u"%4s", {-42}), u" -42"},
        {"text for a number is used up", SafeFormat(u"%d-%s", {u"x", u"y"}), u"%d-y"},
        {"negative number for %u keeps its value", SafeFormat(u"%u", {-1}), u"-1"},
        {"large unsigned for %d keeps its value", SafeFormat(u"%d", {4294967295u}), u"4294967295"},
        {"unknown letter uses no argument", SafeFormat(u"%q %s", {u"a"}), u"%q a"},
        {"pointer conversion is not supported", SafeFormat(u"%p%n", {1, 2}), u"%p%n"},
        {"lone percent at the end", SafeFormat(u"50%", {1}), u"50%"},
        {"conversion cut off by the end", SafeFormat(u"abc %-0", {u"a"}), u"abc %-0"},
        {"conversion cut off by a percent escape", SafeFormat(u"%5%%s", {u"a"}), u"%5%s"},
        {"star width is not read from the arguments", SafeFormat(u"%*d", {5, 6}), u"%*d"},
        {"null text", SafeFormat(u"<%s>", {static_cast<const char16_t*>(nullptr)}), u"<>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(SafeFormat, HugeWidthsAreCut) {
    // The width's digits overflow any integer type, yet the result is capped at 4096 characters,
    // for widths and precisions alike.
    EXPECT_EQ(SafeFormat(u"%99999999999999999999s", {u"a"}).size(), 4096u);
    EXPECT_EQ(SafeFormat(u"%.99999999999999999999d", {1}).size(), 4096u);
}

// Every format of up to four characters from the characters the parser cares about: without
// arguments the format comes back as written (only "%%" turns into "%"), and with arguments of
// every kind nothing is read beyond them (ASan and UBSan watch the native build).
TEST(SafeFormat, EveryShortFormatIsHandled) {
    // Thirteen characters: the percent sign, conversion letters, a flag, zero, the precision dot,
    // a digit, length-letter parts and the unknown letter q. With up to four positions that is 1 +
    // 13 + 169 + 2197 + 28561 = 30941 formats.
    const std::u16string alphabet = u"%sdux-0.5lI6q";
    std::u16string format;
    // The lambda takes itself as a parameter so it can recurse; it checks the current format, then
    // appends each character in turn, descends one level and pops it, so format is unchanged on
    // return.
    auto visit = [&](auto&& self, std::size_t depth) -> void {
        // With no arguments every conversion stays as written, so the only change allowed is "%%"
        // becoming "%".
        ASSERT_EQ(SafeFormat(format, {}), pb::ReplaceAll(format, u"%%", u"%"))
            << std::string(format.begin(), format.end());
        (void)SafeFormat(format, {u"t", -1, 2u});
        if (depth == 4)
            return;
        for (char16_t c : alphabet) {
            format.push_back(c);
            self(self, depth + 1);
            format.pop_back();
        }
    };
    visit(visit, 0);
}

// FormatSignature gives one letter per conversion in order, maps synonyms (i to d, X to x, ws to
// s), keeps unknown letters and skips escaped percents. In "%d %5%% ab%", %d gives d, %5 is cut
// off by the escape and gives %, the escape gives nothing and the trailing % gives %, so "d%%".
TEST(FormatSignature, ListsTheConversionsInOrder) {
    const std::vector<Case> cases = {
        {"none", FormatSignature(u"no conversions, 100%%"), u""},
        {"plain letters", FormatSignature(u"%s %d %u"), u"sdu"},
        {"flags, widths and length letters", FormatSignature(u"%03d%%%-5ls %I64u %.2S"), u"dsus"},
        {"synonyms", FormatSignature(u"%i %X %ws"), u"dxs"},
        {"unknown letter shows itself", FormatSignature(u"%s %q"), u"sq"},
        {"cut-off conversions", FormatSignature(u"%d %5%% ab%"), u"d%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

} // namespace
