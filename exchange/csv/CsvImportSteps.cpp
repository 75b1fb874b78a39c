/*
 * Runs one import in slices. Each Next call takes records from the reader, checks them with the
 * record rules, and hands accepted entries to `add`, tallying each outcome in the caller's
 * counters. When a heading map is given, the first record is skipped and each later record is
 * arranged by the map before the rules see it. status_ persists between calls, so after End or
 * ReadError no further call reads anything.
 */
#include "exchange/csv/CsvImportSteps.h"

#include "exchange/csv/CsvImporter.h"

namespace csv {

// With no heading map there is no heading row, so the first record is already an entry. The
// arranged layout is worked out once here rather than for each record.
CsvImportSteps::CsvImportSteps(CsvReader& reader, const CsvRecordRules& rules,
                               const std::function<int(const ImportedEntry&)>& add, ImportCounters& counters,
                               const CsvHeadingMap* headings)
    : reader_(reader), rules_(rules), add_(add), counters_(counters), headings_(headings),
      arranged_(CsvHeadingMap::ArrangedLayout(reader.layout())), headingRowPassed_(headings == nullptr) {}

CsvImportSteps::Status CsvImportSteps::Next(int records) {
    // `read` grows only for counted records (malformed or entries), so End or ReadError end the
    // loop through status_ instead.
    for (int read = 0; read < records && status_ == Status::More;) {
        const ReadStatus status = reader_.Next(values_);
        // Decided before the first record was given, so it holds for every record.
        counters_.readAsCodePage = reader_.ReadAsCodePage() ? reader_.codec().Number() : 0;
        switch (status) {
        case ReadStatus::End:
            status_ = Status::End;
            continue;
        case ReadStatus::ReadError:
            status_ = Status::ReadError;
            continue;
        case ReadStatus::Malformed:
            ++read;
            ++counters_.processed;
            ++counters_.rejected;
            continue;
        case ReadStatus::Record:
            break;
        }
        if (!headingRowPassed_) {
            headingRowPassed_ = true;
            // The heading row uses up none of `records`: on a headed file, Next(1) still gives the
            // first entry.
            continue;
        }
        ++read;
        ++counters_.processed;
        const RuleResult result = headings_ ? rules_.Apply(arranged_, headings_->Arrange(values_), entry_)
                                            : rules_.Apply(reader_.layout(), values_, entry_);
        if (result != RuleResult::Accepted) {
            ++counters_.rejected;
            // The bool adds 0 or 1, so a missing fax number is counted apart only when headings
            // choose the columns.
            counters_.noFaxNumber += headings_ && result == RuleResult::NoFaxNumber;
            continue;
        }
        switch (add_(entry_)) {
        case CsvImporter::kAdded:
            ++counters_.added;
            break;
        case CsvImporter::kBlankName:
            ++counters_.rejected; // the summary's reasons for refusal name a missing name
            break;
        case CsvImporter::kDuplicate:
            ++counters_.duplicates;
            break;
        case CsvImporter::kFull:
            ++counters_.overflow;
            break;
        // Any other code, kFailed included, counts as failed.
        default:
            ++counters_.failed;
            break;
        }
    }
    return status_;
}

} // namespace csv
