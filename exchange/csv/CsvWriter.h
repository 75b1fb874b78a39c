#pragma once
#include "exchange/csv/BufferedSink.h"
#include "exchange/csv/ByteSink.h"
#include "exchange/csv/CsvDelimiters.h"
#include "exchange/csv/CsvLayout.h"
#include "text/CodePage.h"

#include <string>
#include <string_view>
#include <vector>

namespace csv {

// Writes records to a delimited text file: no header record, no byte-order mark. A value is
// enclosed in double quotes (inner quotes doubled) when, written as it stands, it would not read
// back the same: it holds a delimiter, a line break or a quote, begins or ends with white space,
// or is the first of a record of empty values (which would read as a blank row). A fax number
// with a dash is quoted too, as exports have always written it, though the import now takes
// the dashes off either way.
// In an 8-bit file, characters the code page lacks become "?", and are counted for the caller
// to tell the user.
class CsvWriter {
public:
    // Keeps references to all three: they must outlive the writer.
    CsvWriter(ByteSink& sink, const CsvLayout& layout, const text::CodePage& codec);

    // The values of the layout's fields, in its order. Bytes are gathered and written in
    // blocks (BufferedSink), so a failure may show only at a later call or at `Finish`.
    // `replaced`, when given, receives how many characters of the record the 8-bit code page
    // lacks, each written as "?" (0 for UTF-8, which holds them all).
    bool WriteRecord(const std::vector<std::u16string>& values, size_t* replaced = nullptr);
    // Writes what is gathered and closes the file; false when anything failed since the start.
    bool Finish();

    // The name an export writes to: ".csv" and ".txt" (any case) are kept, a final "." gets
    // "csv", anything else gets ".csv".
    static std::u16string ExportFileName(std::u16string_view path);

private:
    BufferedSink sink_;
    const CsvLayout& layout_;
    const text::CodePage& codec_;
    CsvDelimiters delimiters_;
    std::u16string record_;
    std::string bytes_; // the record being written, encoded
    bool wroteAny_ = false;
    bool finished_ = false;
    bool finishedWhole_ = false;
};

// The same as CsvWriter::ExportFileName.
std::u16string ExportFileName(std::u16string_view path);

} // namespace csv
