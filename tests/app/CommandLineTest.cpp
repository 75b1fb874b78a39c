/*
 * Checks how the command line is read. pb::GetCommandLineOption finds a key outside quotes and
 * returns the trimmed text of the quoted value after it, or an empty string.
 * pb::ReadStartupOptions builds the start's settings from those values. One table of option cases
 * runs through a single loop that labels each failure with its `what` text. The startup tests
 * check that the driver's flags count only beside a non-blank -f path, and that -m asks for the
 * personal phonebook only when no phonebook is named.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One call of GetCommandLineOption: the line and key go in, and `expected` is what must come back,
// where an empty view means the option counts as absent.
struct OptionCase {
    const char* what;
    std::u16string_view line;
    std::u16string_view key;
    std::u16string_view expected;
};

// Empty quotes, spaces only or a tab all expect the same empty result as an absent key, so a
// caller cannot tell these apart, while "0" is non-empty and comes back as it stands. The escaped
// Cyrillic, Hebrew and beyond-BMP paths check that UTF-16 text, including a surrogate pair, passes
// through unchanged.
const OptionCase kOptionCases[] = {
    {"plain value", u"-f \"C:\\Fax\\book.qpb\"", u"-f", u"C:\\Fax\\book.qpb"},
    {"second option", u"-f \"C:\\a.qpb\" -p \"C:\\b.qpb\"", u"-p", u"C:\\b.qpb"},
    {"blanks inside the quotes are trimmed", u"-f \"   C:\\a b.qpb \t \"", u"-f", u"C:\\a b.qpb"},
    {"absent key", u"-f \"C:\\a.qpb\"", u"-p", u""},
    {"empty line", u"", u"-f", u""},
    {"key without any quote", u"-f C:\\a.qpb", u"-f", u""},
    {"unterminated value", u"-f \"C:\\a.qpb", u"-f", u""},
    {"single quote only", u"-t \"", u"-t", u""},
    {"empty quotes", u"-t \"\"", u"-t", u""},
    {"blank value", u"-h \"   \"", u"-h", u""},
    {"text between key and quote is skipped", u"-f junk \"C:\\a.qpb\"", u"-f", u"C:\\a.qpb"},
    {"no space between key and quote", u"-f\"C:\\a.qpb\"", u"-f", u"C:\\a.qpb"},
    {"value of zero is a value", u"-f \"x\" -t \"0\"", u"-t", u"0"},
    // A path that holds another key must not hijack it: the key counts outside quotes only.
    {"-p inside the -f path", u"-f \"C:\\my-pb\\book.qpb\" -p \"C:\\target.qpb\"", u"-p", u"C:\\target.qpb"},
    {"-f inside the -p path", u"-p \"C:\\x-f\\t.qpb\" -f \"C:\\book.qpb\"", u"-f", u"C:\\book.qpb"},
    {"key only inside a quoted value", u"-f \"C:\\a-p.qpb\"", u"-p", u""},
    {"non-Latin path", u"-f \"C:\\\u0424\u0430\u043a\u0441\\\u05e1\u05e4\u05e8.qpb\"", u"-f",
     u"C:\\\u0424\u0430\u043a\u0441\\\u05e1\u05e4\u05e8.qpb"},
    {"path beyond the BMP", u"-f \"C:\\\U0001F4E0.qpb\"", u"-f", u"C:\\\U0001F4E0.qpb"},
    {"-^ key", u"-f \"a\" -^ \"1\"", u"-^", u"1"},
};

// The `what` text after the assertion names the failing row, since every row runs in this one
// test.
TEST(CommandLineOption, ReadsEachCase) {
    for (const auto& c : kOptionCases) {
        EXPECT_EQ(pb::GetCommandLineOption(c.line, c.key), c.expected) << c.what;
    }
}

// Every driver flag is read when -f names a phonebook. The value "x" for -^ still sets
// openReadOnly, so the flag needs a non-blank value rather than "1" in particular.
TEST(StartupOptions, DriverFlagsNeedAPhonebook) {
    const auto withBook = pb::ReadStartupOptions(
        u"-f \"C:\\b.qpb\" -p \"C:\\t.qpb\" -t \"1\" -^ \"x\" -n \"Fax Printer\" -h \"C:\\help\\%s.htm\"");
    EXPECT_EQ(withBook.phonebookPath, u"C:\\b.qpb");
    EXPECT_EQ(withBook.copyTargetPath, u"C:\\t.qpb");
    EXPECT_TRUE(withBook.phonebookFixed);
    EXPECT_TRUE(withBook.openReadOnly);
    EXPECT_EQ(withBook.printerName, u"Fax Printer");
    EXPECT_EQ(withBook.helpPath, u"C:\\help\\%s.htm");

    // The first line has no -f at all; the second has an -f of spaces only, which trims to empty
    // and so counts as no phonebook either.
    for (std::u16string_view noBook : {u"-p \"C:\\t.qpb\" -t \"1\" -^ \"1\" -n \"P\" -h \"H\"",
                                       u"-f \"  \" -t \"1\" -^ \"1\" -n \"P\" -h \"H\""}) {
        const auto options = pb::ReadStartupOptions(noBook);
        EXPECT_TRUE(options.phonebookPath.empty());
        EXPECT_FALSE(options.phonebookFixed);
        EXPECT_FALSE(options.openReadOnly);
        EXPECT_TRUE(options.printerName.empty());
        EXPECT_TRUE(options.helpPath.empty());
    }
    // -p is read without a phonebook, unlike the driver flags checked above.
    EXPECT_EQ(pb::ReadStartupOptions(u"-p \"C:\\t.qpb\"").copyTargetPath, u"C:\\t.qpb");

    // Empty and blank values for -t and -^ leave both flags off, even though a phonebook is named.
    const auto emptyFlags = pb::ReadStartupOptions(u"-f \"b\" -t \"\" -^ \"  \"");
    EXPECT_FALSE(emptyFlags.phonebookFixed);
    EXPECT_FALSE(emptyFlags.openReadOnly);
}

// In the "-m inside a quoted path" row, the -m lies inside the -p value's quotes, so it is not a
// key and openPersonal stays off.
TEST(StartupOptions, PersonalPhonebookOnlyWithoutANamedPhonebook) {
    struct Case {
        const char* what;
        std::u16string_view line;
        bool openPersonal;
    };
    const Case cases[] = {
        {"the Start menu's start", u"-m \"1\"", true},
        {"with a fax driver's target", u"-m \"1\" -p \"C:\\t.qpb\"", true},
        {"empty value leaves it off", u"-m \"\"", false},
        {"a blank -f is no phonebook", u"-f \" \" -m \"1\"", true},
        // The driver names its phonebook with -f: that start must stay the driver's.
        {"a named phonebook wins", u"-f \"C:\\b.qpb\" -m \"1\"", false},
        {"-m inside a quoted path", u"-p \"C:\\x -m \"", false},
        {"no options", u"", false},
    };
    // The `what` text labels the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(pb::ReadStartupOptions(c.line).openPersonal, c.openPersonal) << c.what;
}

} // namespace
