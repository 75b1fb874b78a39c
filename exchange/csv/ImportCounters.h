#pragma once
#include "exchange/csv/LossTally.h"

namespace csv {

// What became of the records of one import; the summary is built from them.
struct ImportCounters {
    int processed = 0;  // records read (each one counted once, whatever became of it)
    int added = 0;      // stored
    int rejected = 0;   // refused by the record rules or for a blank name, or unreadable
    int duplicates = 0; // refused by the phonebook: the same name and fax number exist
    int overflow = 0;   // refused by the phonebook: it is full
    // Of the rejected, those without a fax number; counted when matching by headings, where an
    // address book's many contacts without a fax would otherwise read as a faulty file.
    int noFaxNumber = 0;
    int failed = 0; // the phonebook could not store them: its file failed (read-only, gone, full disk)
    // Of the added entries, the values cut at their field's width and the characters the
    // phonebook's code page lacks (stored as "?"), with the entries' names.
    LossTally shortened{};
    LossTally replaced{};
    // The person stopped the import; the rest of the file was not read.
    bool cancelled = false;
    // The file was asked for as UTF-8 but is not, and was read in this code page; 0 otherwise.
    unsigned readAsCodePage = 0;
};

} // namespace csv
