#pragma once
// One export, run from the CSV dialog: writes the entries that the main window's list shows (the
// search in effect) to the file of the dialog's settings, after asking before an existing file is
// replaced and refusing a read-only one. A CSV file leaves the groups out; a vCard file puts each
// entry in its listed groups and writes a listed group without members as a group card.
#include <windows.h>

#include <string>

class CsvRunSettings;

namespace csv {
class ByteSink;
class LossTally;
} // namespace csv

class CsvExportRun {
public:
    explicit CsvExportRun(CsvRunSettings& settings) : settings_(settings) {}

    // True when every entry was written and the file closed cleanly. False when the user kept
    // an existing file or the file could not be replaced, created or written; every failure has
    // been told to the user, and a file that failed part-way is left as the system left it.
    bool Run();

    // The file that Run writes: the path of the settings with the extension rule applied.
    std::wstring TargetPath() const;

private:
    // Whether the target may be written: true when it does not exist or the user agreed to
    // replace it; false for a read-only file (the user was told) or when the user said no.
    bool MayReplace(const std::wstring& target) const;
    // Each writes the listed entries (the vCard file with their groups) through one buffer and
    // closes the file; false when a write, the last block or the close failed. `replaced`
    // counts, per entry, the characters an 8-bit file's page lacks.
    bool WriteCsv(csv::ByteSink& file, csv::LossTally& replaced) const;
    bool WriteVCard(csv::ByteSink& file) const;
    int ShowBox(unsigned messageId, const std::wstring& prefix, UINT flags) const;

    CsvRunSettings& settings_;
};
