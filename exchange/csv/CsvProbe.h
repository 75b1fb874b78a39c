#pragma once
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvReader.h"

#include <string>

namespace csv {

// A look at the start of a file before it is imported: the field delimiter it is written with,
// and whether its first row is a row of headings, with the columns they match. The CSV dialog
// looks when a file is chosen, shows what it found, and imports with exactly that at OK; pbtool
// looks before it imports.
//
// The delimiter is taken from the file's first line when that line, read with it, is a row of
// headings (address books and spreadsheets write their own delimiter: ";" in much of Europe),
// and when the delimiter asked for is the comma, which the line lacks while it holds a ";" or a
// tab. Otherwise the one asked for stands.
class CsvProbe {
public:
    // The records after a heading row read to judge its columns (CsvHeadingMap).
    static constexpr size_t kSampleRows = 20;
    // How much of a file a look reads at most: enough for any heading row and the rows after it,
    // and a bound on what choosing a file costs (a file of hundreds of megabytes without a line
    // break must not hold up the dialog; the import itself still reads long records whole).
    static constexpr size_t kLookBytes = 64 * 1024;

    // The start of the file that a look reads: the whole file when it is no longer than
    // kLookBytes, else its first kLookBytes cut after their last line break, so that no record
    // (and no character) is looked at half. False when the file could not be read, or when its
    // first kLookBytes hold no line break: such a file has no row to look at.
    static bool ReadStart(ByteSource& source, std::string& bytes);

    // Reads the start of the file through `reader`, which must not have given a record yet and
    // is used up. `findDelimiter`: the delimiter may come from the file (else the reader's
    // stands); `faxCharacters`: what a fax number may hold (text 593).
    void Look(CsvReader& reader, const std::u16string& faxCharacters, bool findDelimiter);

    std::u16string fieldDelimiter; // what to read the file with
    bool headings = false;         // the first record is a row of headings that can be matched
    CsvHeadingMap map;             // the columns the headings match (when `headings`)
};

} // namespace csv
