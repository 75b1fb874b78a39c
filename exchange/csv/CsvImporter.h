#pragma once
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "exchange/csv/ImportCounters.h"
#include "exchange/csv/ImportedEntry.h"

#include <functional>

namespace csv {

// Reads every record of a file and hands each acceptable one to the phonebook.
class CsvImporter {
public:
    // Result codes of `add`: the engine's, and the model's answer for a blank name.
    static constexpr int kAdded = 0;
    static constexpr int kBlankName = 1;
    static constexpr int kFull = 16;
    static constexpr int kDuplicate = 18;
    // Every other code is a failure of the phonebook's file, counted as `failed`; this one for
    // a failure that comes without a code of its own.
    static constexpr int kFailed = -1;

    // `add` stores one entry and answers its code. Unreadable or refused records are counted and
    // the import goes on. False only when a read failed; `counters` then say how far it got.
    // With `headings` (a CsvProbe's map of this file), the first record is the row of headings
    // that the map was made from: it is no entry and is not counted, and each further record's
    // fields come from the columns the map names. The reader's layout then keeps
    // CsvHeadingMap::kMaxColumns values per record. `counters.readAsCodePage` is set here; the
    // text losses are for `add` to count.
    bool Run(CsvReader& reader, const CsvRecordRules& rules,
             const std::function<int(const ImportedEntry&)>& add, ImportCounters& counters,
             const CsvHeadingMap* headings = nullptr);
};

} // namespace csv
