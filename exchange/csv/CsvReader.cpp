#include "exchange/csv/CsvReader.h"

#include <algorithm>

namespace csv {
namespace {

constexpr size_t kReadSize = 64 * 1024;
// Consumed text is dropped once it is this long and more than half the buffer, which keeps
// the work per character constant however long the file or a record is.
constexpr size_t kCompactAfter = 64 * 1024;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

bool IsBlankText(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), IsBlank);
}

} // namespace

CsvReader::CsvReader(ByteSource& source, const CsvLayout& layout, const text::CodePage& codec)
    : source_(source), layout_(layout), codec_(codec), delimiters_(layout), decoder_(layout.utf8, codec) {}

void CsvReader::UseFieldDelimiter(const std::u16string& delimiter) {
    layout_.fieldDelimiter = delimiter;
    delimiters_ = CsvDelimiters(layout_);
}

std::u16string CsvReader::FirstLine() {
    const std::u16string& record = delimiters_.Record();
    const bool lineBreaks = record == u"\r" || record == u"\n" || record == u"\r\n";
    size_t start = at_, from = at_;
    for (;;) {
        const size_t end = lineBreaks ? text_.find_first_of(u"\r\n", from) : text_.find(record, from);
        if (end == std::u16string::npos) {
            // The next read may complete a delimiter that the text so far ends with.
            from = std::max(start, text_.size() - std::min(text_.size(), record.size() - 1));
            if (Fill())
                continue;
        }
        const size_t stop = end == std::u16string::npos ? text_.size() : end;
        const std::u16string_view line = std::u16string_view(text_).substr(start, stop - start);
        if (!IsBlankText(line))
            return std::u16string(line);
        if (end == std::u16string::npos)
            return {};
        start = from = end + (lineBreaks ? 1 : record.size());
    }
}

bool CsvReader::Fill() {
    if (sourceDone_)
        return false;
    bytes_.resize(kReadSize);
    size_t got = 0;
    switch (source_.Read(bytes_.data(), bytes_.size(), &got)) {
    case ReadResult::Ok:
        decoder_.Decode(bytes_.data(), std::min(got, bytes_.size()), text_);
        return true;
    case ReadResult::End:
        decoder_.Finish(text_);
        sourceDone_ = true;
        return true;
    default: {
        // The text held back until the file's encoding was known is what the records before
        // the fault are made of.
        const size_t before = text_.size();
        decoder_.Stop(text_);
        readError_ = true;
        sourceDone_ = true;
        return text_.size() > before;
    }
    }
}

bool CsvReader::Have(size_t count) {
    while (text_.size() - at_ < count && Fill()) {
    }
    return text_.size() - at_ >= count;
}

void CsvReader::Compact() {
    if (at_ > kCompactAfter && at_ > text_.size() / 2) {
        text_.erase(0, at_);
        at_ = 0;
    }
}

ReadStatus CsvReader::Next(std::vector<std::u16string>& values) {
    std::vector<CsvValue> quoted;
    const ReadStatus status = Next(quoted);
    values.clear();
    for (auto& v : quoted)
        values.push_back(std::move(v.text));
    return status;
}

ReadStatus CsvReader::Next(std::vector<CsvValue>& values) {
    for (;;) {
        values.clear();
        if (failed_)
            return ReadStatus::ReadError;
        Compact();
        if (!Have(1)) {
            failed_ = readError_;
            return readError_ ? ReadStatus::ReadError : ReadStatus::End;
        }
        RecordShape shape;
        const Parse parse = ParseRecord(values, shape);
        // A record that runs into the failed read is cut short, not ended by the end of a file.
        if (readError_ && at_ >= text_.size() && (shape.atEnd || parse == Parse::Malformed)) {
            values.clear();
            failed_ = true;
            return ReadStatus::ReadError;
        }
        if (parse == Parse::Malformed)
            return ReadStatus::Malformed;
        // A blank line, a row of nothing but delimiters and white space, or white space after
        // the last record of a file whose records end by their count of values.
        if (shape.blank) {
            values.clear();
            continue;
        }
        return ReadStatus::Record;
    }
}

CsvReader::Parse CsvReader::ParseRecord(std::vector<CsvValue>& values, RecordShape& shape) {
    const size_t wanted =
        delimiters_.Equal() ? layout_.fields.size() : std::max(layout_.fields.size(), layout_.columns);
    // A record of equal delimiters is its count of values (at least one, so that it moves on).
    const size_t valuesPerRecord = delimiters_.Equal() ? std::max<size_t>(wanted, 1) : 0;
    for (;;) {
        CsvValue value;
        if (delimiters_.Quoting() && AtOpeningQuote()) {
            if (ParseQuoted(value.text) == Parse::Malformed) {
                SkipToRecordEnd(valuesPerRecord ? valuesPerRecord - shape.count : 0);
                return Parse::Malformed;
            }
            value.quoted = true;
            // White space may stand between the closing quote and the delimiter; anything
            // else there makes the value ambiguous.
            while (Have(1) && IsBlank(text_[at_]) && DelimiterAt(nullptr) == CsvDelimiters::Match::None)
                ++at_;
        }
        CsvDelimiters::Match match = CsvDelimiters::Match::None;
        for (;;) {
            if (!Have(1))
                break;
            const char16_t c = text_[at_];
            if (delimiters_.MayBegin(c)) {
                size_t length = 0;
                match = DelimiterAt(&length);
                if (match != CsvDelimiters::Match::None) {
                    at_ += length;
                    break;
                }
            }
            if (value.quoted) {
                SkipToRecordEnd(valuesPerRecord ? valuesPerRecord - shape.count : 0);
                return Parse::Malformed;
            }
            // A run of characters that cannot begin a delimiter goes in at once.
            size_t end = at_ + 1;
            while (end < text_.size() && !delimiters_.MayBegin(text_[end]))
                ++end;
            value.text.append(text_, at_, end - at_);
            at_ = end;
        }
        ++shape.count;
        shape.blank = shape.blank && !value.quoted && IsBlankText(value.text);
        if (values.size() < wanted)
            values.push_back(std::move(value));
        if (match == CsvDelimiters::Match::None) {
            shape.atEnd = true;
            return Parse::Done;
        }
        if (match == CsvDelimiters::Match::Record || shape.count == valuesPerRecord)
            return Parse::Done;
    }
}

CsvDelimiters::Match CsvReader::DelimiterAt(size_t* length) {
    Have(delimiters_.Lookahead());
    size_t ignored = 0;
    return delimiters_.At(text_, at_, length ? length : &ignored);
}

bool CsvReader::AtOpeningQuote() {
    // White space before the opening quote is tolerated (a hand-written ", "Smith, John"").
    size_t k = at_;
    for (;; ++k) {
        if (text_.size() <= k && !Have(k - at_ + 1))
            return false;
        const char16_t c = text_[k];
        if (c == u'"')
            break;
        if (!IsBlank(c))
            return false;
        size_t length = 0;
        Have(k - at_ + delimiters_.Lookahead());
        if (delimiters_.At(text_, k, &length) != CsvDelimiters::Match::None)
            return false;
    }
    at_ = k + 1;
    return true;
}

CsvReader::Parse CsvReader::ParseQuoted(std::u16string& value) {
    const size_t opened = at_;
    size_t from = at_;
    for (;;) {
        const size_t quote = text_.find(u'"', from);
        if (quote == std::u16string::npos) {
            value.append(text_, from, text_.size() - from);
            from = text_.size();
            if (Fill())
                continue;
            // No closing quote anywhere: the opening one was a stray. The record ends where it
            // would have ended without it.
            at_ = opened;
            return Parse::Malformed;
        }
        value.append(text_, from, quote - from);
        while (text_.size() <= quote + 1 && Fill()) {
        }
        if (quote + 1 < text_.size() && text_[quote + 1] == u'"') {
            value += u'"';
            from = quote + 2;
            continue;
        }
        at_ = quote + 1;
        return Parse::Done;
    }
}

void CsvReader::SkipToRecordEnd(size_t valuesLeft) {
    while (Have(1)) {
        size_t length = 0;
        const CsvDelimiters::Match match =
            delimiters_.MayBegin(text_[at_]) ? DelimiterAt(&length) : CsvDelimiters::Match::None;
        if (match == CsvDelimiters::Match::None) {
            ++at_;
            continue;
        }
        at_ += length;
        if (match == CsvDelimiters::Match::Record || (delimiters_.Equal() && valuesLeft <= 1))
            return;
        if (valuesLeft > 0)
            --valuesLeft;
    }
}

} // namespace csv
