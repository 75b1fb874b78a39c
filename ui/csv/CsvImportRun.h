#pragma once
// One import, run from the CSV dialog: reads the file of the dialog's settings record by record,
// adds each acceptable one to the open phonebook through the model, and tells the user what was
// not added and why. An import that takes long goes on under a progress window that can be
// cancelled; what was added before the cancel stays.
#include <chrono>
#include <string>

#include "exchange/csv/ImportCounters.h"

class CsvRunSettings;

class CsvImportRun {
public:
    // How long an import runs before its progress window comes up: one that is over sooner
    // needs no window. Tests of the window set it to 0.
    static inline std::chrono::milliseconds progressAfter{1000};

    explicit CsvImportRun(CsvRunSettings& settings) : settings_(settings) {}

    // False when the file could not be opened or a read failed before its end (the user was
    // told); what was added before a read fault or a cancel stays added.
    bool Run();

    // The summary of an import: what was not added and why, what was stored otherwise than the
    // file has it, and the file's encoding when it was not the one asked for. Empty when every
    // record was added as it stands.
    static std::wstring SummaryText(const csv::ImportCounters& counters);

    csv::ImportCounters counters;

private:
    void Warn(unsigned messageId) const;

    CsvRunSettings& settings_;
};
