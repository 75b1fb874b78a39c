#pragma once
#include "exchange/csv/CsvLayout.h"

#include <string>
#include <string_view>

namespace csv {

// The one place that decides what ends a value and what ends a record, so that the writer
// quotes exactly what the reader would otherwise split.
//
// When the record delimiter is a line break (CR, LF or CR LF), every kind of line break ends
// a record: files move between systems and editors that each write their own. When record and
// field delimiter are equal, a record is a fixed number of values, each followed by it.
class CsvDelimiters {
public:
    enum class Match { None, Field, Record };

    explicit CsvDelimiters(const CsvLayout& layout);

    // What begins at `text[at]`, and its length in `*length`. `text` must reach far enough:
    // `Lookahead()` characters from `at`, or the end of the input.
    Match At(std::u16string_view text, size_t at, size_t* length) const;
    // The most characters `At` may look at.
    size_t Lookahead() const { return lookahead_; }
    // Could `c` begin a delimiter? (A quick test before `At`.)
    bool MayBegin(char16_t c) const { return c < 128 ? firstChars_[c] : Begins(c); }

    bool Equal() const { return equal_; }
    // Quoting is off when a delimiter holds a double quote: no value could then be told from
    // its quotes.
    bool Quoting() const { return quoting_; }
    const std::u16string& Record() const { return record_; }
    const std::u16string& Field() const { return field_; }

    // When one delimiter begins the other (a field delimiter "a" and a record delimiter "ab"),
    // a value could join the delimiter before it into the longer one; every value is then
    // quoted, and a quote can be no delimiter's part.
    bool QuoteEverything() const { return quoteEverything_; }
    // Whether `value`, written as it stands, would read back as something else.
    bool NeedsQuotes(std::u16string_view value) const;

private:
    bool Begins(char16_t c) const;

    std::u16string record_;
    std::u16string field_;
    bool equal_ = false;
    bool lineBreaks_ = false; // every line break ends a record
    bool quoting_ = true;
    bool quoteEverything_ = false;
    size_t lookahead_ = 1;
    bool firstChars_[128] = {};
};

} // namespace csv
