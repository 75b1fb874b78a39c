/*
 * Runs a whole import as CsvImportSteps with an unbounded step, looping only in case More still
 * comes back; true only when the file was read to its end.
 */
#include "exchange/csv/CsvImporter.h"

#include "exchange/csv/CsvImportSteps.h"

#include <limits>

namespace csv {

bool CsvImporter::Run(CsvReader& reader, const CsvRecordRules& rules,
                      const std::function<int(const ImportedEntry&)>& add, ImportCounters& counters,
                      const CsvHeadingMap* headings) {
    CsvImportSteps steps(reader, rules, add, counters, headings);
    CsvImportSteps::Status status;
    while ((status = steps.Next(std::numeric_limits<int>::max())) == CsvImportSteps::Status::More) {
    }
    return status == CsvImportSteps::Status::End;
}

} // namespace csv
