#include "exchange/csv/CsvImporter.h"

#include <vector>

namespace csv {

bool CsvImporter::Run(CsvReader& reader, const CsvRecordRules& rules,
                      const std::function<int(const ImportedEntry&)>& add, ImportCounters& counters,
                      const CsvHeadingMap* headings) {
    std::vector<CsvValue> values;
    bool headingRowPassed = headings == nullptr;
    const CsvLayout arranged = CsvHeadingMap::ArrangedLayout(reader.layout());
    ImportedEntry entry;
    for (;;) {
        const ReadStatus status = reader.Next(values);
        // Decided before the first record was given, so it holds for every record.
        counters.readAsCodePage = reader.ReadAsCodePage() ? reader.codec().Number() : 0;
        switch (status) {
        case ReadStatus::End:
            return true;
        case ReadStatus::ReadError:
            return false;
        case ReadStatus::Malformed:
            ++counters.processed;
            ++counters.rejected;
            continue;
        case ReadStatus::Record:
            break;
        }
        if (!headingRowPassed) {
            headingRowPassed = true;
            continue;
        }
        ++counters.processed;
        const RuleResult result = headings ? rules.Apply(arranged, headings->Arrange(values), entry)
                                           : rules.Apply(reader.layout(), values, entry);
        if (result != RuleResult::Accepted) {
            ++counters.rejected;
            counters.noFaxNumber += headings && result == RuleResult::NoFaxNumber;
            continue;
        }
        switch (add(entry)) {
        case kAdded:
            ++counters.added;
            break;
        case kBlankName:
            ++counters.rejected; // the summary's reasons for refusal name a missing name
            break;
        case kDuplicate:
            ++counters.duplicates;
            break;
        case kFull:
            ++counters.overflow;
            break;
        default:
            ++counters.failed;
            break;
        }
    }
}

} // namespace csv
