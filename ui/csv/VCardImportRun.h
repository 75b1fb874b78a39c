#pragma once
// One vCard import, run from the import dialog: reads the whole file, adds each contact with a
// usable fax number to the open phonebook through the model, puts the added contacts in their
// groups, and tells the person what was not added and why. An import that takes long goes on under
// a progress window that can be cancelled; what was added before the cancel stays.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/csv/LossTally.h"
#include "exchange/vcard/VCard.h"

class CsvRunSettings;

// What became of the cards of one file.
struct VCardImportCounts {
    vcard::ReadCounts read;  // what the file gave before anything was stored
    int contacts = 0;        // contacts with a usable fax number, offered to the phonebook
    int added = 0;
    int duplicates = 0;      // the same name and fax number are in the phonebook
    int full = 0;            // refused by a full phonebook
    int failed = 0;          // the phonebook's file could not store them
    int groups = 0;          // groups made or filled with added contacts
    int groupsFailed = 0;    // groups or memberships the phonebook refused
    bool cancelled = false;  // the person stopped the import; the rest of the file was not added
    csv::LossTally shortened{};
    csv::LossTally replaced{};
};

class VCardImportRun {
public:
    // How long an import adds contacts before its progress window comes up: one that is over
    // sooner needs no window (and pays nothing for it). Tests of the window set it to 0.
    static inline std::chrono::milliseconds progressAfter{1000};

    explicit VCardImportRun(CsvRunSettings& settings) : settings_(settings) {}

    // False when the file could not be opened or not be read to its end (the person was told;
    // the cards before a read fault were added); true otherwise, cancelled or not.
    bool Run();

    // The summary of an import: every contact or card not added and why, what was stored
    // otherwise than the file has it. Empty when every card became an entry as it stands.
    static std::wstring SummaryText(const VCardImportCounts& counts);

    VCardImportCounts counts;

private:
    // Adds contacts [from, to) of `file`; stores their ids in `ids_` (0: not stored).
    void AddContacts(const vcard::ImportFile& file, size_t from, size_t to);
    // Contacts [from, to) were added but their write failed: they count as not stored.
    void TakeBack(size_t from, size_t to);
    void FillGroups(const vcard::ImportFile& file);
    void Warn(unsigned messageId) const;

    CsvRunSettings& settings_;
    std::vector<uint16_t> ids_;
};
