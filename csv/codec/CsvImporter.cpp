/*
 * Reads records from the CsvReader until it ends or fails, passes each well-formed one through the
 * rules, and hands accepted entries to the add callback; the counters keep the tally, and
 * processed always equals the sum of rejected, added, duplicates, overflow and refusals.
 */
#include "csv/codec/CsvImporter.h"

#include <vector>

namespace csv {

bool CsvImporter::Run(CsvReader& reader, const CsvRecordRules& rules,
                      const std::function<int(const ImportedEntry&)>& add, ImportCounters& counters) {
    std::vector<CsvValue> values;
    ImportedEntry entry;
    for (;;) {
        switch (reader.Next(values)) {
        case ReadStatus::End:
            return true;
        // False only on a read error; counters keep what was tallied before it.
        case ReadStatus::ReadError:
            return false;
        // A malformed record counts as processed and rejected, and reading goes on with the next
        // one.
        case ReadStatus::Malformed:
            ++counters.processed;
            ++counters.rejected;
            continue;
        case ReadStatus::Record:
            break;
        }
        ++counters.processed;
        if (rules.Apply(reader.layout(), values, entry) != RuleResult::Accepted) {
            ++counters.rejected;
            continue;
        }
        switch (add(entry)) {
        case kAdded:
            ++counters.added;
            break;
        case kDuplicate:
            ++counters.duplicates;
            break;
        case kFull:
            ++counters.overflow;
            break;
        default:
            break; // refused by the phonebook for its own reason (a blank name): processed only
        }
    }
}

} // namespace csv
