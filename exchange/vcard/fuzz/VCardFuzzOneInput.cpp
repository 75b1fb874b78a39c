// The body of the libFuzzer target, also replayed by tests/vcard over kept inputs.
//
// Input: byte 0 says which contacts the stand-in phonebook stored (contact i when bit i % 8 is
// set); the rest is the file. The file is read as it is and with every LF alone made CR LF,
// which must give the same; what it gives must keep the promises of VCard.h; and the groups to
// create must name stored contacts only, each once and in order.
#include "VCardFuzzOneInput.h"

#include "exchange/vcard/VCard.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vcard {
namespace {

const ImportRules kRules{u"0123456789 +()*#,./|", u"0123456789"};

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool AllIn(const std::u16string& text, const std::u16string& allowed) {
    return std::all_of(text.begin(), text.end(),
                       [&](char16_t c) { return allowed.find(c) != std::u16string::npos; });
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool Trimmed(const std::u16string& text) {
    return text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()));
}

bool HasBrackets(const std::u16string& text) {
    return text.find_first_of(u"[]") != std::u16string::npos;
}

std::string WithCrLf(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out += '\r';
        out += bytes[i];
    }
    return out;
}

std::u16string Number(size_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Everything a read gives, as one text to compare.
std::u16string Described(const ImportFile& file) {
    std::u16string all;
    const auto add = [&](const std::u16string& text) { all += text + u'\x1F'; };
    for (const Contact& c : file.contacts) {
        for (const std::u16string* text :
             {&c.name, &c.faxNumber, &c.organization, &c.phoneNumber, &c.emailAddress, &c.mailbox, &c.uid})
            add(*text);
        for (const std::u16string& category : c.categories)
            add(category);
        all += u'\x1E';
    }
    for (const GroupCard& g : file.groups) {
        add(g.name);
        for (const std::u16string& member : g.members)
            add(member);
        add(Number(g.contactsBefore));
    }
    const ReadCounts& n = file.counts;
    for (int count : {n.cards, n.unreadable, n.noFaxNumber, n.badFaxNumber, int(n.readAsCodePage)})
        add(Number(size_t(count)));
    return all;
}

void CheckFile(const ImportFile& file) {
    const ReadCounts& n = file.counts;
    Require(n.unreadable >= 0 && n.noFaxNumber >= 0 && n.badFaxNumber >= 0);
    Require(n.readAsCodePage == 0 || n.readAsCodePage == 1252);
    // Every card read to its END:VCARD is a contact, a group or counted once; unreadable ones
    // also count the cards never closed.
    const long given = long(file.contacts.size() + file.groups.size()) + n.noFaxNumber + n.badFaxNumber;
    Require(given <= n.cards && n.cards <= given + n.unreadable);
    for (const Contact& c : file.contacts) {
        Require(!c.name.empty() && Trimmed(c.name));
        Require(!c.faxNumber.empty() && Trimmed(c.faxNumber) && AllIn(c.faxNumber, kRules.faxCharacters));
        Require(AllIn(c.mailbox, kRules.mailboxCharacters));
        // "urn:uuid:" goes once: a UID that repeats it keeps the rest, as a MEMBER naming it does.
        Require(Trimmed(c.uid));
        const std::set<std::u16string> once(c.categories.begin(), c.categories.end());
        Require(once.size() == c.categories.size());
        for (const std::u16string& category : c.categories)
            Require(!category.empty() && !HasBrackets(category) && Trimmed(category));
    }
    size_t before = 0;
    for (const GroupCard& g : file.groups) {
        Require(!g.name.empty() && !HasBrackets(g.name));
        Require(g.contactsBefore >= before && g.contactsBefore <= file.contacts.size());
        before = g.contactsBefore;
        for (const std::u16string& member : g.members)
            Require(!member.empty());
    }
}

void CheckGroups(const ImportFile& file, const std::vector<bool>& stored) {
    std::set<std::u16string> names;
    for (const GroupToCreate& group : GroupsToCreate(file, stored)) {
        Require(names.insert(group.name).second);
        for (size_t i = 0; i < group.members.size(); ++i) {
            Require(group.members[i] < file.contacts.size() && stored[group.members[i]]);
            Require(i == 0 || group.members[i - 1] < group.members[i]);
        }
        if (group.members.empty()) {
            Require(std::any_of(file.groups.begin(), file.groups.end(), [&](const GroupCard& g) {
                return g.name == group.name && g.members.empty();
            }));
        }
    }
}

} // namespace

int VCardFuzzOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)LooksLikeVCard(bytes);

    const ImportFile file = ReadFile(bytes, kRules);
    CheckFile(file);
    Require(Described(ReadFile(WithCrLf(bytes), kRules)) == Described(file));

    std::vector<bool> stored(file.contacts.size());
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = (data[0] >> (i % 8)) & 1;
    CheckGroups(file, stored);
    return 0;
}

} // namespace vcard
