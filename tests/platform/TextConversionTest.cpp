/*
 * Tests the ANSI and UTF-8 conversions, reading a window's text, FormatW and the wide lower-casing
 * helpers. ANSI results depend on the system's active code page, so some expectations branch on
 * GetACP().
 */
#include "platform/TextConversion.h"
#include "platform/WideFormat.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversion, AnsiRoundTripsWhatTheCodePageHolds) {
    const std::wstring ascii = L"Smith, J. +1 (555) 0100";
    EXPECT_EQ(pb::ToAnsi(ascii), "Smith, J. +1 (555) 0100");
    EXPECT_EQ(pb::FromAnsi(pb::ToAnsi(ascii)), ascii);
    EXPECT_EQ(pb::ToAnsi(L""), "");
}

// A character the code page lacks becomes '?', never a look-alike (best fit would turn the
// Polish L-with-stroke into a plain L and so change a name without telling).
TEST(TextConversion, AnsiNeverSubstitutesALookAlike) {
    const std::wstring name = L"\x0141\x00F3\x0064\x017A"; // Łódź
    const std::string ansi = pb::ToAnsi(name);
    // The test treats UTF-8 and code page 1250 as holding all four letters and expects a round
    // trip there; in any other code page the first letter must be '?' and no plain L may appear.
    if (GetACP() == CP_UTF8 || GetACP() == 1250) {
        EXPECT_EQ(pb::FromAnsi(ansi), name);
    } else {
        EXPECT_EQ(ansi.front(), '?') << "code page " << GetACP();
        EXPECT_EQ(ansi.find('L'), std::string::npos);
    }
    // Under UTF-8 the character becomes its three-byte sequence, which starts with 0xE4; in any
    // other code page the test expects '?'.
    EXPECT_EQ(pb::ToAnsi(L"\x4E2D").front(), GetACP() == CP_UTF8 ? '\xE4' : '?');
}

TEST(TextConversion, Utf8BothWays) {
    const std::wstring text = L"a\x00E9\x4E2D\xD83D\xDE00"; // a é 中 😀
    const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(pb::ToUtf8(text), utf8);
    EXPECT_EQ(pb::FromUtf8(utf8), text);
    // The literal is split so that b is not read into the \xFF escape; the invalid byte becomes
    // U+FFFD and decoding resumes with b.
    EXPECT_EQ(pb::FromUtf8("a\xFF"
                           "b"),
              L"a\xFFFD"
              L"b");
}

TEST(TextConversion, WindowText) {
    HWND window = CreateWindowExW(0, L"STATIC", L"Fax \x05E9", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pb::GetWindowTextString(window), L"Fax \x05E9");
    SetWindowTextW(window, L"");
    EXPECT_EQ(pb::GetWindowTextString(window), L"");
    DestroyWindow(window);
    // A null window gives an empty string.
    EXPECT_EQ(pb::GetWindowTextString(nullptr), L"");
}

TEST(WideFormat, FormatsWin32Texts) {
    const std::wstring path = L"C:\\Phonebooks\\Sales.qpb";
    const DWORD count = 12;
    EXPECT_EQ(pb::FormatW(L"Cannot open %s.", {path}), L"Cannot open C:\\Phonebooks\\Sales.qpb.");
    EXPECT_EQ(pb::FormatW(L"%u of %d in %ls", {count, 1000, L"list"}), L"12 of 1000 in list");
    // With one argument for two %s, the second is left in the text.
    EXPECT_EQ(pb::FormatW(L"%s %s", {L"only"}), L"only %s");
}

// On Windows the wide lower-casing uses the system's tables: scripts beyond Latin-1 too.
TEST(WideString, WindowsLowerCasingCoversOtherScripts) {
    // ToLower also lowers Latin-1, Greek and Cyrillic capitals, while ToLowerAscii changes only A
    // to Z and leaves the Greek capital as it is.
    EXPECT_EQ(pb::ToLower(std::wstring_view(L"AB\x00C9\x0391\x0414")), L"ab\x00E9\x03B1\x0434");
    EXPECT_EQ(pb::ToLowerAscii(std::wstring_view(L"AB\x0391")), L"ab\x0391");
}

} // namespace
