#include "exchange/csv/CsvProbe.h"

#include <array>
#include <string_view>

namespace csv {
namespace {

bool IsLineBreakByte(char b) {
    return b == '\n' || b == '\r' || b == '\f';
}

// The field delimiters a file's first line can give away, in the order that settles a tie.
constexpr std::array<std::u16string_view, 3> kCandidates = {u",", u";", u"\t"};

// The candidate that occurs most often outside double quotes in `line`; empty when none does.
std::u16string MostFrequentDelimiter(std::u16string_view line) {
    size_t counts[kCandidates.size()] = {};
    bool quoted = false;
    for (char16_t c : line) {
        if (c == u'"')
            quoted = !quoted;
        for (size_t k = 0; k < kCandidates.size() && !quoted; ++k)
            counts[k] += c == kCandidates[k][0];
    }
    size_t best = 0;
    for (size_t k = 1; k < kCandidates.size(); ++k)
        if (counts[k] > counts[best])
            best = k;
    return counts[best] ? std::u16string(kCandidates[best]) : std::u16string();
}

// The line's values at `delimiter`, outside double quotes, as they stand: enough for telling
// headings, which are compared without their quotes and blanks.
std::vector<CsvValue> Split(std::u16string_view line, std::u16string_view delimiter) {
    std::vector<CsvValue> values(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        if (!quoted && line.substr(i, delimiter.size()) == delimiter) {
            values.emplace_back();
            i += delimiter.size() - 1;
            continue;
        }
        values.back().text += line[i];
    }
    return values;
}

std::u16string FileDelimiter(CsvReader& reader, const std::u16string& faxCharacters) {
    const std::u16string asked =
        reader.layout().fieldDelimiter.empty() ? u"," : reader.layout().fieldDelimiter;
    // Records that end by their count of values have no lines to look at.
    if (asked == reader.layout().recordDelimiter)
        return asked;
    const std::u16string line = reader.FirstLine();
    const std::u16string found = MostFrequentDelimiter(line);
    if (found.empty() || found == asked)
        return asked;
    if (LooksLikeHeadingRow(Split(line, found), faxCharacters))
        return found;
    // No comma at all: the comma was only the default.
    if (asked == u"," && line.find(u',') == std::u16string::npos)
        return found;
    return asked;
}

} // namespace

void CsvProbe::Look(CsvReader& reader, const std::u16string& faxCharacters, bool findDelimiter) {
    fieldDelimiter = findDelimiter ? FileDelimiter(reader, faxCharacters) : reader.layout().fieldDelimiter;
    if (fieldDelimiter != reader.layout().fieldDelimiter)
        reader.UseFieldDelimiter(fieldDelimiter);
    headings = false;
    map = CsvHeadingMap();
    std::vector<CsvValue> first;
    if (reader.Next(first) != ReadStatus::Record || !LooksLikeHeadingRow(first, faxCharacters))
        return;
    headings = true;
    CsvHeadingMap::Rows sample;
    std::vector<CsvValue> row;
    while (sample.size() < kSampleRows) {
        const ReadStatus status = reader.Next(row);
        if (status == ReadStatus::Record)
            sample.push_back(row);
        else if (status != ReadStatus::Malformed)
            break;
    }
    map = CsvHeadingMap(first, sample, faxCharacters);
}

bool CsvProbe::ReadStart(ByteSource& source, std::string& bytes) {
    bytes.assign(kLookBytes + 1, '\0'); // one byte more tells whether the file goes on
    size_t have = 0;
    while (have < bytes.size()) {
        size_t got = 0;
        const ReadResult result = source.Read(bytes.data() + have, bytes.size() - have, &got);
        if (result == ReadResult::Error)
            return false;
        if (result == ReadResult::End)
            break;
        have += got;
    }
    bytes.resize(have);
    if (have <= kLookBytes)
        return true;
    bytes.resize(kLookBytes);
    size_t end = bytes.size();
    while (end > 0 && !IsLineBreakByte(bytes[end - 1]))
        --end;
    if (end == 0)
        return false;
    // UTF-16 keeps a line break's other byte (and every character) whole: an even length.
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (utf16 && end % 2 != 0)
        ++end;
    bytes.resize(end);
    return true;
}

} // namespace csv
