// The body of the libFuzzer target, also replayed by tests/csv over kept inputs.
//
// Input: byte 0 picks the layout (bits 0-2 the delimiters, bit 3 UTF-8 or 8-bit, bits 4-5 the
// fields), byte 1 the size of the pieces a read hands out; the rest is the file. The file is
// read at once and in pieces, which must give the same records; each record goes through the
// record rules; and the records, written by the writer, must read back as they were.
#include "CsvFuzzOneInput.h"

#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/MemorySink.h"
#include "exchange/csv/MemorySource.h"

#include <string>
#include <vector>

namespace csv {
namespace {

struct Delimiters {
    const char16_t* record;
    const char16_t* field;
};
constexpr Delimiters kDelimiters[8] = {
    {u"\r\n", u","}, {u"\r\n", u"\t"},   {u"\r", u";"}, {u",", u","},
    {u"\f", u"||"},  {u"\r\n", u"\r\n"}, {u"ab", u"a"}, {u"\n", u"\""},
};

std::vector<CsvField> Fields(int choice) {
    using F = CsvField;
    switch (choice) {
    case 0:
        return {F::Name, F::FaxNumber, F::Organization, F::PhoneNumber, F::EmailAddress, F::Mailbox};
    case 1:
        return {F::Mailbox, F::NamePart1, F::NamePart2, F::FaxNumber};
    case 2:
        return {F::FaxNumber};
    default:
        return {};
    }
}

struct Read {
    std::vector<ReadStatus> statuses;
    std::vector<std::vector<CsvValue>> records;
};

Read ReadAll(const std::string& bytes, size_t piece, const CsvLayout& layout, const text::CodePage& codec) {
    MemorySource source(bytes, piece);
    CsvReader reader(source, layout, codec);
    Read read;
    std::vector<CsvValue> values;
    for (;;) {
        const ReadStatus status = reader.Next(values);
        read.statuses.push_back(status);
        if (status == ReadStatus::End || status == ReadStatus::ReadError)
            return read;
        if (status == ReadStatus::Record)
            read.records.push_back(values);
    }
}

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool SameValues(const std::vector<CsvValue>& a, const std::vector<CsvValue>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].quoted != b[i].quoted)
            return false;
    }
    return true;
}

// UTF-8 cannot hold a lone surrogate; the writer puts U+FFFD in its place.
std::u16string AsWritten(std::u16string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const bool high = s[i] >= 0xD800 && s[i] < 0xDC00;
        const bool low = s[i] >= 0xDC00 && s[i] < 0xE000;
        if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            ++i;
        else if (high || low)
            s[i] = u'\uFFFD';
    }
    return s;
}

} // namespace

int CsvFuzzOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const Delimiters& d = kDelimiters[data[0] & 7];
    CsvLayout layout;
    layout.recordDelimiter = d.record;
    layout.fieldDelimiter = d.field;
    layout.utf8 = (data[0] & 8) == 0;
    layout.fields = Fields((data[0] >> 4) & 3);
    const size_t piece = 1 + data[1] % 13;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const text::Windows1252 codec;

    const Read whole = ReadAll(bytes, SIZE_MAX, layout, codec);
    const Read pieces = ReadAll(bytes, piece, layout, codec);
    Require(whole.statuses == pieces.statuses);
    Require(whole.records.size() == pieces.records.size());
    for (size_t i = 0; i < whole.records.size(); ++i)
        Require(SameValues(whole.records[i], pieces.records[i]));

    const CsvRecordRules rules(u"0123456789 +()*#,./|-", u"0123456789");
    ImportedEntry entry;
    for (const auto& record : whole.records) {
        Require(record.size() <= layout.fields.size());
        if (rules.Apply(layout, record, entry) == RuleResult::Accepted)
            Require(!entry.faxNumber.empty());
    }

    // The writer's records, read back, are what it was given (in UTF-8, which holds every
    // character); a record is the layout's count of values.
    const CsvDelimiters delimiters(layout);
    if (!delimiters.Quoting() || layout.fields.empty())
        return 0;
    CsvLayout utf8 = layout;
    utf8.utf8 = true;
    MemorySink sink;
    CsvWriter writer(sink, utf8, codec);
    std::vector<std::vector<std::u16string>> written;
    for (const auto& record : whole.records) {
        std::vector<std::u16string> values(layout.fields.size());
        for (size_t i = 0; i < record.size(); ++i)
            values[i] = record[i].text;
        Require(writer.WriteRecord(values));
        written.push_back(std::move(values));
    }
    Require(writer.Finish());
    const Read back = ReadAll(sink.bytes, piece, utf8, codec);
    Require(back.records.size() == written.size());
    for (size_t r = 0; r < written.size(); ++r) {
        Require(back.records[r].size() == written[r].size());
        for (size_t i = 0; i < written[r].size(); ++i)
            Require(back.records[r][i].text == AsWritten(written[r][i]));
    }
    return 0;
}

} // namespace csv
