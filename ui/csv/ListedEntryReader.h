#pragma once
// The texts of an entry the list shows, for an export. The row holds the name and the fax
// number; the other four texts come from the entry's record. The records are read in one walk
// of the phonebook at the first row: a lookup per row has the engine check the file's header
// each time, which under Wine cost more than everything else an export does.
#include <map>
#include <string>
#include <utility>

class CPhonebook;

// One listed entry's texts as an export writes them; the mailbox without the old format's
// padding.
struct ListedEntry {
    std::wstring name, fax, organization, phone, email, mailbox;
};

class ListedEntryReader {
public:
    // Reads the model's active list; the model must outlive the reader.
    explicit ListedEntryReader(CPhonebook& model) : model_(model) {}

    // False for a group's row. For an entry's row, true with its texts; when its record can no
    // longer be found, the name and fax number of the row with the other texts empty.
    bool Read(int row, ListedEntry& entry);

private:
    template <class Record> void ReadAllRecords();
    template <class Record> void ReadRecordTexts(ListedEntry& entry);

    CPhonebook& model_;
    bool walked_ = false;
    // Every entry of the phonebook by name and fax number (unique among entries), from the walk.
    std::map<std::pair<std::wstring, std::wstring>, ListedEntry> records_;
};
