#pragma once
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "exchange/csv/ImportCounters.h"
#include "exchange/csv/ImportedEntry.h"

#include <functional>
#include <vector>

namespace csv {

// One import of a file, a few records at a time: for a caller that does something between the
// pieces (writes what was added, moves a progress bar, hears a Cancel). CsvImporter::Run is the
// same import in one go; the arguments and the counting are its.
class CsvImportSteps {
public:
    enum class Status {
        More,      // records are left
        End,       // the file was read to its end
        ReadError, // a read failed; the counters say how far it got
    };

    // Keeps references to everything; they must outlive the steps.
    CsvImportSteps(CsvReader& reader, const CsvRecordRules& rules, const std::function<int(const ImportedEntry&)>& add,
                   ImportCounters& counters, const CsvHeadingMap* headings = nullptr);

    // Reads up to `records` records (an unreadable one counts; the heading row does not) and
    // hands each acceptable one to `add`. After End or ReadError it reads nothing more.
    Status Next(int records);

private:
    CsvReader& reader_;
    const CsvRecordRules& rules_;
    const std::function<int(const ImportedEntry&)>& add_;
    ImportCounters& counters_;
    const CsvHeadingMap* headings_;
    const CsvLayout arranged_;
    bool headingRowPassed_;
    Status status_ = Status::More;
    std::vector<CsvValue> values_;
    ImportedEntry entry_;
};

} // namespace csv
