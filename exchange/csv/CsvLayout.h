#pragma once
#include "exchange/csv/CsvField.h"

#include <string>
#include <vector>

namespace csv {

// How a file is laid out: what ends a record, what separates its values, which field each
// value is (in order), and whether the text is UTF-8 or 8-bit.
//
// An empty delimiter is read and written as its default (a record cannot end, nor values be
// separated, by nothing).
struct CsvLayout {
    std::u16string recordDelimiter = u"\r\n";
    std::u16string fieldDelimiter = u",";
    std::vector<CsvField> fields; // the checked fields, in list order
    bool utf8 = true;
    // Values kept of each record when more than the fields (matching by headings reads every
    // column); ignored when the two delimiters are equal, whose records are the fields' count.
    size_t columns = 0;
};

} // namespace csv
