#pragma once
// Buffers of the engine's records and the conversion between records and items, for both
// layouts (PBE with 8-bit texts, WPBE with wide texts). Internal to the store.
//
// A record keeps the number of field buffers it was given: the fields array has one hidden slot
// in front of the first pointer that holds the count, so that Reset and Free handle exactly the
// buffers Init made even when another phonebook (another fieldCount) was opened in between.

#include "text/Cut.h"
#include "engine/include/PhonebookEngine.h"
#include "store/PhonebookItem.h"
#include "store/PhonebookItemList.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace pb::store_detail {

template <class Record> struct RecordTraits;
template <> struct RecordTraits<PBE> { using Char = char; };
template <> struct RecordTraits<WPBE> { using Char = char16_t; };
template <class Record> using RecordChar = typename RecordTraits<Record>::Char;

template <class Record> std::size_t FieldCountOf(const Record& record) {
    return record.fields ? reinterpret_cast<std::uintptr_t>(record.fields[-1]) : 0;
}

// A field's buffer, or null when the record has no such buffer.
template <class Record> RecordChar<Record>* FieldOf(const Record& record, int index) {
    return static_cast<std::size_t>(index) < FieldCountOf(record) ? record.fields[index] : nullptr;
}

template <class Record> void InitRecordBuffers(Record& record, std::size_t fieldCount) {
    using Char = RecordChar<Record>;
    record.name[0] = 0;
    record.fax[0] = 0;
    record.fields = nullptr;
    if (fieldCount != 0) {
        Char** slots = new Char*[fieldCount + 1];
        slots[0] = reinterpret_cast<Char*>(static_cast<std::uintptr_t>(fieldCount));
        for (std::size_t i = 0; i < fieldCount; ++i)
            slots[i + 1] = new Char[PB_FIELD_BUFFER_CHARS]();
        record.fields = slots + 1;
    }
    record.members = new uint16_t[PB_MEMBERS_BUFFER_BYTES / sizeof(uint16_t)]();
}

template <class Record> void ResetRecordBuffers(Record& record) {
    record.kind = PB_KIND_ENTRY;
    record.id = 0;
    record.memberCount = 0;
    std::memset(record.name, 0, sizeof(record.name));
    std::memset(record.fax, 0, sizeof(record.fax));
    for (std::size_t i = 0, n = FieldCountOf(record); i < n; ++i)
        std::memset(record.fields[i], 0, PB_FIELD_BUFFER_CHARS * sizeof(RecordChar<Record>));
}

template <class Record> void FreeRecordBuffers(Record& record) {
    if (record.fields) {
        for (std::size_t i = 0, n = FieldCountOf(record); i < n; ++i)
            delete[] record.fields[i];
        delete[](record.fields - 1);
        record.fields = nullptr;
    }
    delete[] record.members;
    record.members = nullptr;
}

// Length of a text of at most `capacity` characters (the terminator may be missing).
template <class Char> std::size_t BoundedLength(const Char* text, std::size_t capacity) {
    std::size_t n = 0;
    while (text && n < capacity && text[n])
        ++n;
    return n;
}

// Copies at most `limit` characters and terminates; `dest` holds at least limit + 1.
// Copies at most `limit` characters' units of `text` and a terminator, never parting a character
// (a surrogate pair, or a double-byte character of the system's page). True when it shortened.
template <class Char> bool CopyText(Char* dest, std::basic_string_view<Char> text, std::size_t limit) {
    std::size_t n;
    if constexpr (sizeof(Char) == 1)
        n = text::WholeLength(std::string_view(text.data(), text.size()), limit, text::SystemCodePage());
    else
        n = text::WholeLength(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), limit);
    std::memcpy(dest, text.data(), n * sizeof(Char));
    dest[n] = 0;
    return n < text.size();
}

} // namespace pb::store_detail
