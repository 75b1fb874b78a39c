#include "exchange/csv/CsvDelimiters.h"

#include <algorithm>

namespace csv {
namespace {

bool IsLineBreak(std::u16string_view s) {
    return s == u"\r" || s == u"\n" || s == u"\r\n";
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The length of `d` when it begins at `text[at]`, else 0.
size_t Matches(std::u16string_view text, size_t at, std::u16string_view d) {
    return text.substr(at, d.size()) == d ? d.size() : 0;
}

} // namespace

CsvDelimiters::CsvDelimiters(const CsvLayout& layout)
    : record_(layout.recordDelimiter.empty() ? u"\r\n" : layout.recordDelimiter),
      field_(layout.fieldDelimiter.empty() ? u"," : layout.fieldDelimiter) {
    equal_ = record_ == field_;
    // A field delimiter that holds a line break asked for line breaks inside records; then only
    // the record delimiter as chosen ends a record.
    lineBreaks_ = IsLineBreak(record_) && field_.find_first_of(u"\r\n") == std::u16string::npos;
    quoting_ = record_.find(u'"') == std::u16string::npos && field_.find(u'"') == std::u16string::npos;
    quoteEverything_ = !equal_ && (record_.starts_with(field_) || field_.starts_with(record_));
    lookahead_ = std::max({record_.size(), field_.size(), size_t(lineBreaks_ ? 2 : 1)});
    for (char16_t c : {record_[0], field_[0]}) {
        if (c < 128)
            firstChars_[c] = true;
    }
    if (lineBreaks_)
        firstChars_[u'\r'] = firstChars_[u'\n'] = true;
}

bool CsvDelimiters::Begins(char16_t c) const {
    return c == record_[0] || c == field_[0];
}

CsvDelimiters::Match CsvDelimiters::At(std::u16string_view text, size_t at, size_t* length) const {
    *length = 0;
    if (at >= text.size() || !MayBegin(text[at]))
        return Match::None;
    const size_t field = Matches(text, at, field_);
    size_t record = equal_ ? 0 : Matches(text, at, record_);
    if (lineBreaks_ && (text[at] == u'\r' || text[at] == u'\n'))
        record = std::max(record, Matches(text, at, u"\r\n") ? size_t(2) : size_t(1));
    if (equal_) {
        // Every kind of line break stands for a line-break delimiter here as well.
        *length = std::max(field, record);
        return *length ? Match::Field : Match::None;
    }
    // The longer one wins where both begin here (a field delimiter "ab" and a record delimiter "a").
    if (field > record) {
        *length = field;
        return Match::Field;
    }
    *length = record;
    return record ? Match::Record : Match::None;
}

bool CsvDelimiters::NeedsQuotes(std::u16string_view value) const {
    if (value.empty())
        return false;
    // A line break is quoted whatever the delimiters: other programs reading the file take it
    // for the end of a record.
    if (IsBlank(value.front()) || IsBlank(value.back()) ||
        value.find_first_of(u"\"\r\n") != std::u16string_view::npos)
        return true;
    // A delimiter anywhere inside, or a tail of the value that, with what follows it in the
    // file, could make one.
    const std::u16string_view delimiters[] = {record_, field_, lineBreaks_ ? u"\r" : u"",
                                              lineBreaks_ ? u"\n" : u""};
    for (size_t at = 0; at < value.size(); ++at) {
        if (!MayBegin(value[at]))
            continue;
        const std::u16string_view rest = value.substr(at);
        for (std::u16string_view d : delimiters) {
            if (!d.empty() && rest.substr(0, d.size()) == d.substr(0, rest.size()))
                return true;
        }
    }
    return false;
}

} // namespace csv
