#pragma once
// The texts of an entry the list shows, for an export. The row holds the name and the fax
// number; the other four texts come from the entry's record, found once per row. (The model's
// per-field getters each find the record again: four lookups per entry, and each lookup has the
// engine read the file's header.)
#include <string>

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
    template <class Record> void ReadRecordTexts(ListedEntry& entry);

    CPhonebook& model_;
};
