#pragma once
#include "exchange/csv/ByteSource.h"
#include "exchange/csv/CsvDelimiters.h"
#include "exchange/csv/CsvLayout.h"
#include "text/CodePage.h"
#include "exchange/csv/TextDecoder.h"

#include <string>
#include <vector>

namespace csv {

enum class ReadStatus {
    Record,    // `values` holds the next record
    End,       // no record is left
    ReadError, // the system failed a read; nothing more is read
    Malformed, // a record that cannot be parsed (a quote that never closes, text after a
               // closing quote); it was passed over and the next call goes on after it
};

// One value as the file gave it: a quoted value is taken as it stands, an unquoted one is
// trimmed by the record rules.
struct CsvValue {
    std::u16string text;
    bool quoted = false;
};

// Reads the records of a delimited text file one by one, whatever their length. Quoting is
// that of RFC 4180: a value that begins with a double quote runs to the quote that closes it,
// with a doubled quote inside standing for one quote, and may hold delimiters and line breaks.
// Blank rows are passed over: empty lines, and lines of nothing but delimiters and white space,
// which is how spreadsheets write an empty row.
class CsvReader {
public:
    // Keeps references to the source and the code page, which must outlive the reader, and a
    // copy of the layout.
    CsvReader(ByteSource& source, const CsvLayout& layout, const text::CodePage& codec);

    // The values of the next record, at most one per field of the layout (the rest of a longer
    // record is read and dropped; a shorter one gives fewer).
    ReadStatus Next(std::vector<CsvValue>& values);
    // The same, texts only.
    ReadStatus Next(std::vector<std::u16string>& values);

    const CsvLayout& layout() const { return layout_; }
    const text::CodePage& codec() const { return codec_; }

    // The file was asked for as UTF-8, is not, and is read in the code page (TextDecoder). Known
    // from the first record on: it is decided before any record is given.
    bool ReadAsCodePage() const { return decoder_.ReadAsCodePage(); }

    // The text of the file's first line that is not blank, up to its line break (or record
    // delimiter), quotes taken for ordinary characters; empty for an empty file. Consumes
    // nothing: for a look at the file's field delimiter before the first record is read.
    std::u16string FirstLine();
    // Reads the values apart at `delimiter` from now on; only before the first record.
    void UseFieldDelimiter(const std::u16string& delimiter);

private:
    enum class Parse { Done, Malformed };
    struct RecordShape {
        size_t count = 0;   // values the record held, dropped ones included
        bool blank = true;  // every value unquoted white space
        bool atEnd = false; // ended by the end of the file
    };
    Parse ParseRecord(std::vector<CsvValue>& values, RecordShape& shape);
    bool AtOpeningQuote();
    Parse ParseQuoted(std::u16string& value);
    CsvDelimiters::Match DelimiterAt(size_t* length);
    void SkipToRecordEnd(size_t valuesLeft);
    // Makes `count` characters available from `at_`; false when the file ends first.
    bool Have(size_t count);
    bool Fill();
    void Compact();

    ByteSource& source_;
    CsvLayout layout_;
    const text::CodePage& codec_;
    CsvDelimiters delimiters_;
    TextDecoder decoder_;
    std::u16string text_; // decoded text not yet consumed, from `at_` on
    size_t at_ = 0;
    bool sourceDone_ = false;
    bool readError_ = false; // a read failed; the records before it are still given
    bool failed_ = false;    // ReadError was answered: nothing more is given
    std::string bytes_;      // read buffer
};

} // namespace csv
