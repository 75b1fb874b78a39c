#pragma once
// vCard import and export (versions 2.1, 3.0 and 4.0 read; 3.0 written): what a file gives the
// phonebook and what the phonebook writes. Portable: no Win32 and no store; texts through the
// program's text layer. The callers (the CSV dialog's runs, pbtool) add the entries and groups
// through their own store, which cuts each text at its field's width and refuses duplicates.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vcard {

// A card that gives an entry: the fields already chosen among the card's properties.
struct Contact {
    std::u16string name, faxNumber, organization, phoneNumber, emailAddress, mailbox;
    std::u16string uid;                    // the card's UID without "urn:uuid:"; may be empty
    std::vector<std::u16string> categories; // group names (brackets removed), each once
};

// A group card (4.0 KIND:group, 3.0 X-ADDRESSBOOKSERVER-KIND:group).
struct GroupCard {
    std::u16string name;                 // its FN, brackets removed
    std::vector<std::u16string> members; // the UIDs its MEMBER values name, "urn:uuid:" removed
    // How many of ImportFile::contacts came before it in the file, so that GroupsToCreate keeps
    // the file's order of groups.
    size_t contactsBefore = 0;
};

// What became of the cards of one file, before anything is stored.
struct ReadCounts {
    int cards = 0;        // cards read to their END:VCARD, contacts and group cards alike
    int unreadable = 0;   // cards not imported: not closed before the end of the file, or no name
    int noFaxNumber = 0;  // contacts without a fax number
    int badFaxNumber = 0; // contacts whose chosen fax number holds characters fax numbers may not
    unsigned readAsCodePage = 0; // a 2.1 file without CHARSET that is not UTF-8 was read in this page
};

// What a file gives: the contacts to add, in the file's order, and its group cards.
struct ImportFile {
    std::vector<Contact> contacts;
    std::vector<GroupCard> groups;
    ReadCounts counts;
};

// The fax and mailbox characters the phonebook allows (plain lists, each character as it stands).
struct ImportRules {
    std::u16string faxCharacters;
    std::u16string mailboxCharacters;
};

// Reads a whole file. Never fails: what cannot be read is counted.
ImportFile ReadFile(std::string_view bytes, const ImportRules& rules);

// Whether `bytes` (the start of a file) look like vCard: BEGIN:VCARD first, after an optional
// byte-order mark and blank lines, in any case.
bool LooksLikeVCard(std::string_view bytes);

// A group to create once the contacts were added: its name and the contacts (indexes into
// ImportFile::contacts) that were stored. `stored[i]` says whether contacts[i] was stored. Groups
// of the same name merge; a group none of whose members were stored is left out, and a group card
// that names no members at all gives an empty group.
struct GroupToCreate {
    std::u16string name;
    std::vector<size_t> members;
};
std::vector<GroupToCreate> GroupsToCreate(const ImportFile& file, const std::vector<bool>& stored);

// One entry as the phonebook holds it, for an export, with the names of the groups that hold it.
struct ExportEntry {
    std::u16string name, faxNumber, organization, phoneNumber, emailAddress, mailbox;
    std::vector<std::u16string> groups;
};

// Writes vCard 3.0: UTF-8, CRLF, lines folded at 75 octets without splitting a character. Each
// entry is a card (FN, N, ORG, TEL;TYPE=WORK,FAX, TEL;TYPE=WORK,VOICE, EMAIL;TYPE=INTERNET, the
// mailbox as X-FAX-MAILBOX, a UID, CATEGORIES); each group in `emptyGroups` a group card.
std::string WriteFile(const std::vector<ExportEntry>& entries, const std::vector<std::u16string>& emptyGroups);

} // namespace vcard
