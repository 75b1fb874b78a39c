// Exporting to vCard: the bytes of whole cards, how values are escaped and lines folded, the name
// parts, the UIDs that let an address book know a card again, and a large file's shape.
#include "exchange/vcard/VCard.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using vcard::ExportEntry;
using vcard::WriteFile;

constexpr size_t kMaxLineOctets = 75;

ExportEntry Entry(std::u16string name, std::u16string fax) {
    ExportEntry e;
    e.name = std::move(name);
    e.faxNumber = std::move(fax);
    return e;
}

std::string Write(const ExportEntry& entry) {
    return WriteFile({entry}, {});
}

// The file's physical lines, without their CR LF; a last piece without one would be a line too.
std::vector<std::string> PhysicalLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The logical lines: each continuation (a line beginning with a space) joined to the one before.
std::vector<std::string> LogicalLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (const std::string& line : PhysicalLines(bytes)) {
        if (!line.empty() && line[0] == ' ' && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
    }
    return lines;
}

// The first logical line of `bytes` that begins with `start` ("N:", "UID:"); empty when none.
std::string LineBeginning(const std::string& bytes, std::string_view start) {
    for (const std::string& line : LogicalLines(bytes)) {
        if (line.starts_with(start))
            return line;
    }
    return {};
}

// The physical lines the first FN was folded into: its first line and its continuations.
std::vector<std::string> FoldedName(const std::string& bytes) {
    std::vector<std::string> pieces;
    for (const std::string& line : PhysicalLines(bytes)) {
        if (line.starts_with("FN:") || (!pieces.empty() && line.starts_with(" ")))
            pieces.push_back(line);
        else if (!pieces.empty())
            break;
    }
    return pieces;
}

std::vector<std::string> Uids(const std::string& bytes) {
    std::vector<std::string> uids;
    for (const std::string& line : LogicalLines(bytes)) {
        if (line.starts_with("UID:"))
            uids.push_back(line.substr(4));
    }
    return uids;
}

// What every file must be, whatever its cards hold: UTF-8 without a byte-order mark, every line
// ended by CR LF and no longer than 75 octets, no line that splits a character, and cards that
// follow each other with nothing between or around them.
void ExpectWellFormed(const std::string& bytes) {
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(text::IsValidUtf8(bytes));
    if (!bytes.empty()) {
        EXPECT_TRUE(bytes.ends_with("END:VCARD\r\n"));
    }
    bool inCard = false;
    for (const std::string& line : PhysicalLines(bytes)) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), kMaxLineOctets);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_TRUE(text::IsValidUtf8(line));
        if (line == "BEGIN:VCARD") {
            EXPECT_FALSE(inCard);
            inCard = true;
        } else {
            EXPECT_TRUE(inCard);
            if (line == "END:VCARD")
                inCard = false;
        }
    }
    EXPECT_FALSE(inCard);
}

TEST(VCardWriter, WritesWholeCards) {
    ExportEntry full = Entry(u"Anna Maria Berg", u"+49 30 1234567");
    full.organization = u"Berg & S\u00f6hne; Lager";
    full.phoneNumber = u"030 555";
    full.emailAddress = u"anna@example.org";
    full.mailbox = u"42";
    full.groups = {u"Kunden", u"Lieferanten, Nord"};

    const struct {
        const char* what;
        std::vector<ExportEntry> entries;
        std::vector<std::u16string> emptyGroups;
        std::string bytes;
    } cases[] = {
        {"nothing to export: an empty file", {}, {}, ""},
        {"every field filled, in the order address books expect; the UID stays the same from one "
         "version of the program to the next",
         {full},
         {},
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:Anna Maria Berg\r\n"
         "N:Berg;Anna Maria;;;\r\n"
         "ORG:Berg & S\xC3\xB6hne\\; Lager\r\n"
         "TEL;TYPE=WORK,FAX:+49 30 1234567\r\n"
         "TEL;TYPE=WORK,VOICE:030 555\r\n"
         "EMAIL;TYPE=INTERNET:anna@example.org\r\n"
         "X-FAX-MAILBOX:42\r\n"
         "UID:urn:uuid:d51d4008-c241-5b47-b18c-f2183457885a\r\n"
         "CATEGORIES:Kunden,Lieferanten\\, Nord\r\n"
         "END:VCARD\r\n"},
        {"a name and a fax number only: the empty fields are left out",
         {Entry(u"Berg", u"1")},
         {},
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:Berg\r\n"
         "N:Berg;;;;\r\n"
         "TEL;TYPE=WORK,FAX:1\r\n"
         "UID:urn:uuid:8a445e7e-b271-55d3-9b56-cbe9b4dbb67b\r\n"
         "END:VCARD\r\n"},
        {"an empty group becomes a group card after the entries' cards, with nothing between them",
         {Entry(u"Berg", u"1")},
         {u"Kunden, Nord"},
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:Berg\r\n"
         "N:Berg;;;;\r\n"
         "TEL;TYPE=WORK,FAX:1\r\n"
         "UID:urn:uuid:8a445e7e-b271-55d3-9b56-cbe9b4dbb67b\r\n"
         "END:VCARD\r\n"
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:Kunden\\, Nord\r\n"
         "N:Kunden\\, Nord;;;;\r\n"
         "X-ADDRESSBOOKSERVER-KIND:group\r\n"
         "UID:urn:uuid:1b635be9-9607-5fdb-a526-0142825db60e\r\n"
         "END:VCARD\r\n"},
        {"an empty field is written for the fax number alone, which the card is for",
         {Entry(u"", u"")},
         {},
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:\r\n"
         "N:;;;;\r\n"
         "TEL;TYPE=WORK,FAX:\r\n"
         "UID:urn:uuid:a5e0dba6-c385-580a-be80-46ebadb0806d\r\n"
         "END:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = WriteFile(c.entries, c.emptyGroups);
        EXPECT_EQ(bytes, c.bytes);
        ExpectWellFormed(bytes);
    }
}

TEST(VCardWriter, EscapesTextValues) {
    const struct {
        const char* what;
        std::u16string value;
        std::string written;
    } cases[] = {
        {"backslash, comma and semicolon", u"a\\b,c;d", "a\\\\b\\,c\\;d"},
        {"a backslash before an n is no line break", u"C:\\new", "C:\\\\new"},
        {"each kind of line break is one \\n", u"1\r\n2\n3\r4\r\n\r\n5", "1\\n2\\n3\\n4\\n\\n5"},
        {"colon, quote and equals sign stand as they are", u"a:b\"c=d", "a:b\"c=d"},
        {"a tab stays; other control characters, which no line may hold, become spaces",
         u"a\tb\u0001\u001f\u007fc", "a\tb   c"},
        {"a surrogate pair is one character; a lone surrogate becomes U+FFFD", u"\U0001F600 \xD800",
         "\xF0\x9F\x98\x80 \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExportEntry e = Entry(u"Berg", u"1");
        e.organization = c.value;
        EXPECT_EQ(LineBeginning(Write(e), "ORG:"), "ORG:" + c.written);
    }
}

// Inside a value of parts (N) or a list (CATEGORIES), a separator of the value stays bare and the
// same character inside a part is escaped; so are the characters of every other field.
TEST(VCardWriter, KeepsSeparatorsBareAndEscapesThemInsideParts) {
    ExportEntry e = Entry(u"O'Neil; Jr, Sean", u"030,,1");
    e.phoneNumber = u"555;1";
    e.emailAddress = u"a,b@example.org";
    e.mailbox = u"4\\2";
    e.groups = {u"a,b", u"c;d", u"e\\f"};
    const std::string bytes = Write(e);
    EXPECT_EQ(LineBeginning(bytes, "FN:"), "FN:O'Neil\\; Jr\\, Sean");
    EXPECT_EQ(LineBeginning(bytes, "N:"), "N:O'Neil\\; Jr;Sean;;;");
    EXPECT_EQ(LineBeginning(bytes, "TEL;TYPE=WORK,FAX:"), "TEL;TYPE=WORK,FAX:030\\,\\,1");
    EXPECT_EQ(LineBeginning(bytes, "TEL;TYPE=WORK,VOICE:"), "TEL;TYPE=WORK,VOICE:555\\;1");
    EXPECT_EQ(LineBeginning(bytes, "EMAIL;TYPE=INTERNET:"), "EMAIL;TYPE=INTERNET:a\\,b@example.org");
    EXPECT_EQ(LineBeginning(bytes, "X-FAX-MAILBOX:"), "X-FAX-MAILBOX:4\\\\2");
    EXPECT_EQ(LineBeginning(bytes, "CATEGORIES:"), "CATEGORIES:a\\,b,c\\;d,e\\\\f");
}

TEST(VCardWriter, LeavesOutGroupsWithoutAName) {
    ExportEntry e = Entry(u"Berg", u"1");
    e.groups = {u"", u"Kunden", u""};
    EXPECT_EQ(LineBeginning(Write(e), "CATEGORIES:"), "CATEGORIES:Kunden");
    e.groups = {u""};
    EXPECT_EQ(LineBeginning(Write(e), "CATEGORIES"), "");
}

TEST(VCardWriter, DerivesTheNameParts) {
    const struct {
        std::u16string name;
        std::string n;
    } cases[] = {
        {u"Anna Maria Berg", "N:Berg;Anna Maria;;;"},
        {u"Berg", "N:Berg;;;;"},
        {u"Berg, Anna", "N:Berg;Anna;;;"},
        {u"Berg,Anna Maria", "N:Berg;Anna Maria;;;"},
        {u"Berg, Anna, Dr.", "N:Berg;Anna\\, Dr.;;;"},
        {u", Anna", "N:;Anna;;;"},
        {u"Berg,", "N:Berg;;;;"},
        {u"  Anna \t Berg  ", "N:Berg;Anna;;;"},
        {u"Anna  Maria\tBerg", "N:Berg;Anna  Maria;;;"},
        {u"Jean-Luc Picard", "N:Picard;Jean-Luc;;;"},
        {u"Anna\u00a0Ohm", "N:Anna\xC2\xA0Ohm;;;;"},
        {u"   ", "N:;;;;"},
        {u"", "N:;;;;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::ToUtf8(c.name));
        EXPECT_EQ(LineBeginning(Write(Entry(c.name, u"1")), "N:"), c.n);
    }
}

TEST(VCardWriter, FoldsALongAsciiLineAtSeventyFiveOctets) {
    const std::string bytes = Write(Entry(std::u16string(200, u'a'), u"1"));
    // "FN:" and 200 letters: 75 octets, then a space and 74, then a space and the last 54.
    const std::string expected = "FN:" + std::string(72, 'a') + "\r\n " + std::string(74, 'a') + "\r\n " +
                                 std::string(54, 'a') + "\r\n";
    EXPECT_NE(bytes.find("\r\n" + expected), std::string::npos);
    EXPECT_EQ(LineBeginning(bytes, "FN:"), "FN:" + std::string(200, 'a'));
    ExpectWellFormed(bytes);
}

// Characters of 2, 3 and 4 octets (the last a surrogate pair), after 0 to 3 letters, so that the
// 75th octet falls on each byte of a character somewhere: every line is as full as it can be
// without parting a character, and unfolds to the value.
TEST(VCardWriter, FoldsWithoutSplittingACharacter) {
    const struct {
        std::u16string character;
        size_t octets;
    } characters[] = {{u"\u00e9", 2}, {u"\u20ac", 3}, {u"\U0001F600", 4}};
    for (const auto& c : characters) {
        for (size_t letters = 0; letters < 4; ++letters) {
            std::u16string name(letters, u'x');
            for (int i = 0; i < 70; ++i)
                name += c.character;
            SCOPED_TRACE(text::ToUtf8(name));
            const std::string bytes = Write(Entry(name, u"1"));
            ExpectWellFormed(bytes);
            EXPECT_EQ(LineBeginning(bytes, "FN:"), "FN:" + text::ToUtf8(name));

            const std::vector<std::string> pieces = FoldedName(bytes);
            for (size_t i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_GT(pieces[i].size() + c.octets, kMaxLineOctets) << "folded early";
        }
    }
}

// A reader that unescapes before it unfolds would read a backslash at a line's end as nothing, so
// a fold never parts an escape; a backslash that is itself escaped pairs with the one before it.
TEST(VCardWriter, FoldsWithoutPartingAnEscape) {
    const struct {
        const char* what;
        std::u16string name;
        size_t firstLine; // octets of the first physical line
    } cases[] = {
        {"an escaped comma at the 75th octet moves to the next line", std::u16string(71, u'x') + u",", 74},
        {"an escaped backslash at the 75th octet moves to the next line", std::u16string(71, u'x') + u"\\",
         74},
        {"an escaped backslash that ends at the 75th octet stays", std::u16string(70, u'x') + u"\\,", 75},
        {"a run of escaped backslashes parts between two of them", std::u16string(68, u'x') + u"\\\\\\", 75},
        {"and never inside one", std::u16string(69, u'x') + u"\\\\\\", 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Write(Entry(c.name, u"1"));
        const std::vector<std::string> pieces = FoldedName(bytes);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].size(), c.firstLine);
        std::string escaped;
        for (char16_t ch : c.name) {
            if (ch == u'\\' || ch == u',')
                escaped += '\\';
            escaped += static_cast<char>(ch);
        }
        EXPECT_EQ(LineBeginning(bytes, "FN:"), "FN:" + escaped);
    }
}

// "urn:uuid:" and a version-5 UUID in lower-case hexadecimal: 8-4-4-4-12 digits, the version
// digit 5, the variant digit 8, 9, a or b.
bool IsUuidUrn(const std::string& uid) {
    const std::string prefix = "urn:uuid:";
    if (uid.rfind(prefix, 0) != 0 || uid.size() != prefix.size() + 36)
        return false;
    const std::string uuid = uid.substr(prefix.size());
    for (size_t i = 0; i < uuid.size(); ++i) {
        const char c = uuid[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (c == '-') || (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))))
            return false;
    }
    return uuid[14] == '5' && std::string("89ab").find(uuid[19]) != std::string::npos;
}

TEST(VCardWriter, UidsAreStableAndTellEntriesApart) {
    const std::vector<ExportEntry> entries = {
        Entry(u"Anna Berg", u"1"),  Entry(u"Anna Berg", u"2"), Entry(u"Anna Bern", u"1"),
        Entry(u"ab", u"c"),         Entry(u"a", u"bc"),        Entry(u"Kunden", u""),
        Entry(u"\U0001F600", u"1"), Entry(u"\xD83D", u"1"),
    };
    const std::vector<std::u16string> groups = {u"Kunden", u"Anna Berg"};
    const std::string bytes = WriteFile(entries, groups);
    EXPECT_EQ(WriteFile(entries, groups), bytes) << "a second export differs";

    const std::vector<std::string> uids = Uids(bytes);
    ASSERT_EQ(uids.size(), entries.size() + groups.size());
    for (const std::string& uid : uids)
        EXPECT_TRUE(IsUuidUrn(uid)) << uid;
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size())
        << "an entry and a group of the same name, or text moved between name and fax, share a UID";

    // The name and the fax number alone make an entry's UID: a card whose organization, phone or
    // groups were edited is still the same contact.
    ExportEntry edited = entries[0];
    edited.organization = u"Berg AG";
    edited.phoneNumber = u"555";
    edited.emailAddress = u"a@b";
    edited.mailbox = u"7";
    edited.groups = {u"Kunden"};
    EXPECT_EQ(Uids(Write(edited)), std::vector<std::string>{uids[0]});
}

// A phonebook's worth of entries: every card whole, in the entries' order, each UID its own.
TEST(VCardWriter, WritesManyEntries) {
    constexpr int kEntries = 5000;
    std::vector<ExportEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        ExportEntry e = Entry(u"Person " + text::FromUtf8(std::to_string(i)) + u" \u00c5sa \u20ac\U0001F600",
                              u"+49 30 " + text::FromUtf8(std::to_string(1000000 + i)));
        if (i % 3 == 0)
            e.organization = std::u16string(static_cast<size_t>(i % 120), u'\u00f6') + u"; GmbH";
        if (i % 7 == 0)
            e.groups = {u"Kunden", u"Nord, S\u00fcd"};
        entries.push_back(std::move(e));
    }
    const std::vector<std::u16string> groups = {u"Leer", u"Auch leer"};
    const std::string bytes = WriteFile(entries, groups);
    ExpectWellFormed(bytes);

    std::vector<std::string> names;
    for (const std::string& line : LogicalLines(bytes)) {
        if (line.starts_with("FN:"))
            names.push_back(line.substr(3));
    }
    ASSERT_EQ(names.size(), entries.size() + groups.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(names[i], text::ToUtf8(entries[i].name)) << i;
    EXPECT_EQ(names[kEntries], "Leer");
    EXPECT_EQ(names[kEntries + 1], "Auch leer");

    const std::vector<std::string> uids = Uids(bytes);
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), entries.size() + groups.size());
}

} // namespace
