#pragma once
// Reading and writing the texts of the engine's records in both layouts, for the model's own
// use: wide records hold their texts as they are, 8-bit records through the ANSI code page.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "store/TextLosses.h"
#include "platform/TextConversion.h"
#include "store/PhonebookDB.h"
#include "store/RecordBuffers.h"
#include "text/Cut.h"

namespace model_detail {

using pb::store_detail::BoundedLength;
using pb::store_detail::FieldOf;

inline std::wstring ToText(const char16_t* text, size_t capacity) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text), BoundedLength(text, capacity));
}
inline std::wstring ToText(const char* text, size_t capacity) {
    return pb::FromAnsi(std::string_view(text, BoundedLength(text, capacity)));
}

// A wide buffer receives at most `limit` units (it holds limit + 1), whole characters only.
inline void PutText(char16_t* dest, const std::wstring& text, size_t limit, TextLosses& losses) {
    const size_t n = text::WholeLength(pb::AsU16(text), limit);
    std::memcpy(dest, text.data(), n * sizeof(char16_t));
    dest[n] = 0;
    if (n < text.size())
        ++losses.shortened;
}
// An 8-bit buffer of `bytes` bytes receives what fits of the text in the system's page, whole
// characters only; a character the page lacks is written as "?" and counted.
inline void PutAnsiText(char* dest, size_t bytes, const std::wstring& text, TextLosses& losses) {
    text::ConversionReport report;
    const std::string ansi = pb::ToAnsi(text, &report);
    const size_t n = text::WholeLength(ansi, bytes - 1, text::SystemCodePage());
    std::memcpy(dest, ansi.data(), n);
    dest[n] = 0;
    losses.replaced += report.unmappable + report.invalid;
    if (n < ansi.size())
        ++losses.shortened;
}

template <class Record> std::wstring NameOf(const Record& record) {
    return ToText(record.name, sizeof(record.name) / sizeof(record.name[0]));
}
template <class Record> std::wstring FaxOf(const Record& record) {
    return ToText(record.fax, sizeof(record.fax) / sizeof(record.fax[0]));
}
template <class Record> std::wstring FieldText(const Record& record, int field) {
    const auto* buffer = FieldOf(record, field);
    return buffer ? ToText(buffer, PB_FIELD_BUFFER_CHARS) : std::wstring();
}

// A record of one layout, made for one operation and released with it.
template <class Record> class ScratchRecord {
public:
    explicit ScratchRecord(PhonebookDB& store) : store_(store) {
        store_.InitRecord(record);
        store_.ResetRecord(record);
    }
    ~ScratchRecord() { store_.FreeRecord(record); }
    ScratchRecord(const ScratchRecord&) = delete;
    ScratchRecord& operator=(const ScratchRecord&) = delete;
    Record record{};

private:
    PhonebookDB& store_;
};

// Calls fn with a null pointer of the record type of the store's current format.
template <class Fn> auto WithLayout(const PhonebookDB& store, Fn&& fn) {
    if (store.isNewFormat)
        return fn(static_cast<WPBE*>(nullptr));
    return fn(static_cast<PBE*>(nullptr));
}

} // namespace model_detail

#define PB_LAYOUT(layout) std::remove_pointer_t<decltype(layout)>
