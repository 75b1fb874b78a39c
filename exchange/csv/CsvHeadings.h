#pragma once
#include "exchange/csv/CsvField.h"
#include "exchange/csv/CsvLayout.h"
#include "exchange/csv/CsvReader.h"

#include <string>
#include <vector>

namespace csv {

// The text id of each field's label, in the order of CsvField. An export with headings writes
// these labels, and an import recognises them in every language the program ships.
constexpr unsigned kFieldLabelTextIds[] = {2728, 66, 2395, 2690, 996, 1124, 1416, 2598};

// Matches the columns of a file that begins with a row of headings onto the fields: our own
// export's headings and those that address-book exports write (see CsvHeadings.cpp for the
// table), and any other heading that names a fax. Every column whose heading names no field is
// ignored. Where several columns name one field (a business and a home fax), the first
// non-empty value by the table's rank wins; for the fax number, the first usable number.
//
// The rows after the headings that were read to look at the file (the sample) judge the
// columns further: a fax column whose values are usable fax numbers comes before one whose
// values are empty or are no numbers, and a column of running numbers (1, 2, 3 down the rows:
// a spreadsheet's row numbers, headed "#" or "No.") is never a field.
class CsvHeadingMap {
public:
    using Rows = std::vector<std::vector<CsvValue>>;

    CsvHeadingMap() = default;
    // `faxCharacters`: what a fax number may hold (text 593). Without a sample or without the
    // characters, the columns are taken in the table's order only.
    explicit CsvHeadingMap(const std::vector<CsvValue>& headings, const Rows& sample = {},
                           std::u16string faxCharacters = {});

    // A name column (whole or a part) and a fax column were recognised.
    bool Usable() const;
    // The heading of the column that gives `field` (the first by rank); empty when none does.
    std::u16string HeadingOf(CsvField field) const;

    // The layout a record arranged by Arrange follows: every field once.
    static CsvLayout ArrangedLayout(const CsvLayout& file);
    // The values of one record of the file, one per field of ArrangedLayout.
    std::vector<CsvValue> Arrange(const std::vector<CsvValue>& record) const;

    // How many values of each record the reader is to keep when matching by headings.
    static constexpr size_t kMaxColumns = 1024;

private:
    struct Column {
        size_t index;
        size_t typeIndex;   // the column saying what kind of number this is, or npos
        bool typeMustBeFax; // with a type column: taken only when it says fax (or only when not)
        int rank;
        std::u16string heading;
        bool numbersInSample = false; // fax: some value of the sample is a usable fax number
    };
    bool Takes(const Column& c, const std::vector<CsvValue>& record) const;
    const Column* Pick(const std::vector<CsvValue>& record, CsvField field) const;

    std::vector<Column> columns_[8]; // by field, each in the order they are tried
    std::u16string faxCharacters_;
};

// Whether a file's first record is a row of headings to match: no value of it is a usable fax
// number (one digit at least: a heading "#" is none), and the headings give a name and a fax
// number.
bool LooksLikeHeadingRow(const std::vector<CsvValue>& record, const std::u16string& faxCharacters);

} // namespace csv
