#include "exchange/csv/CsvWriter.h"

#include "text/Utf8.h"

#include <algorithm>

namespace csv {
namespace {

// Byte-order marks the reader would take for one at the start of a file.
bool BeginsWithBom(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view tail) {
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (LowerAscii(s[s.size() - tail.size() + i]) != tail[i])
            return false;
    }
    return true;
}

void AppendQuoted(std::u16string_view value, std::u16string& out) {
    out += u'"';
    for (char16_t c : value) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

} // namespace

CsvWriter::CsvWriter(ByteSink& sink, const CsvLayout& layout, const text::CodePage& codec)
    : sink_(sink), layout_(layout), codec_(codec), delimiters_(layout) {}

bool CsvWriter::WriteRecord(const std::vector<std::u16string>& values, size_t* replaced) {
    if (replaced)
        *replaced = 0;
    if (finished_)
        return false;
    const bool firstRecord = !wroteAny_;
    const bool allEmpty =
        std::all_of(values.begin(), values.end(), [](const std::u16string& v) { return v.empty(); });
    for (bool quoteFirst : {false, true}) {
        record_.clear();
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                record_ += delimiters_.Field();
            const std::u16string& v = values[i];
            const bool fax = i < layout_.fields.size() && layout_.fields[i] == CsvField::FaxNumber;
            // A record of empty values would read as a blank row and be passed over. A fax
            // number with a dash stays quoted, as exports have always written it: the output
            // does not change, though the import now takes the dashes off quoted or not.
            const bool quote = delimiters_.Quoting() &&
                               ((i == 0 && (quoteFirst || allEmpty)) || delimiters_.QuoteEverything() ||
                                delimiters_.NeedsQuotes(v) || (fax && v.find(u'-') != std::u16string::npos));
            if (quote)
                AppendQuoted(v, record_);
            else
                record_ += v;
        }
        record_ += delimiters_.Record();
        bytes_.clear();
        text::ConversionReport report;
        if (layout_.utf8) {
            text::AppendUtf8(record_, bytes_);
        } else {
            bytes_ += codec_.Narrow(record_, &report);
        }
        // A lone surrogate is written as "?" too.
        if (replaced)
            *replaced = report.unmappable + report.invalid;
        // The first bytes of a file must not look like a byte-order mark, or the reader would
        // take them for one; a quote in front keeps them text.
        if (!firstRecord || quoteFirst || values.empty() || !delimiters_.Quoting() || !BeginsWithBom(bytes_))
            break;
    }
    wroteAny_ = true;
    return sink_.Write(bytes_.data(), bytes_.size());
}

bool CsvWriter::Finish() {
    if (!finished_) {
        finished_ = true;
        finishedWhole_ = sink_.Close();
    }
    return finishedWhole_;
}

std::u16string CsvWriter::ExportFileName(std::u16string_view path) {
    if (EndsWithNoCase(path, u".csv") || EndsWithNoCase(path, u".txt"))
        return std::u16string(path);
    if (!path.empty() && path.back() == u'.')
        return std::u16string(path) + u"csv";
    return std::u16string(path) + u".csv";
}

std::u16string ExportFileName(std::u16string_view path) {
    return CsvWriter::ExportFileName(path);
}

} // namespace csv
