#pragma once
#include "engine/core/EngineCore.h"
#include "engine/core/FileIo.h"

#include "exchange/csv/CsvLayout.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pbengine {

// pbtool import-csv and export-csv: the program's CSV import and export on an open phonebook,
// with the same reader, writer and record rules, for scripts and migrations.
class PhonebookCsvCommand {
public:
    // `args`: FILE then the options (engine/README.md). False, with the reason on `err`, when
    // they are not understood.
    bool Parse(bool import, const std::vector<std::string>& args, std::ostream& err);

    // Both answer the process exit code: 0 done, 1 failed (import: or nothing imported).
    int Import(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
               std::ostream& err);
    int Export(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
               std::ostream& err);

private:
    csv::CsvLayout Layout(Format format) const;

    bool import_ = true;
    std::string file_;
    csv::CsvLayout layout_;
    bool headings_ = false;            // --headings: match columns by the first row / write a heading row
    bool fieldDelimiterGiven_ = false; // else an import takes the file's own (CsvProbe)
    std::optional<bool> utf8_;         // unset: UTF-8 for a new-format phonebook, 8-bit for an old one
};

} // namespace pbengine
