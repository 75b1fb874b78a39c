// PhonebookDB: records, items, search patterns, enumeration and lookup.
#include "store/PhonebookDB.h"

#include "platform/WideString.h"
#include "store/RecordBuffers.h"
#include "store/SearchPatternText.h"
#include "store/StoreTexts.h"

#include <cwchar>

using namespace pb::store_detail;

namespace {

// A text of the engine's record as a view (it may lack its terminator when the engine filled
// the whole buffer).
template <class Char> std::basic_string_view<Char> RecordText(const Char* text, std::size_t capacity) {
    return {text, BoundedLength(text, capacity)};
}

// A field index at or beyond the record's own field count has no buffer, so it reads as an empty
// string; a phonebook opened with fewer fields gives blank organization, phone, email or mailbox.
template <class Record> std::wstring FieldText(const Record& record, int index) {
    using Char = RecordChar<Record>;
    const Char* field = FieldOf(record, index);
    return field ? FromEngineText<Char>(RecordText(field, PB_FIELD_BUFFER_CHARS)) : std::wstring();
}

// Callers pass the item buffer's width minus one, which leaves the last slot for the terminator
// that CopyText always writes.
void CopyWide(wchar_t* dest, std::wstring_view text, std::size_t limit) {
    CopyText<wchar_t>(dest, text, limit);
}

// The decimal number at the start of a mailbox field, after any leading blanks (the old format
// keeps the mailbox right-aligned: "  7"); 0 when it starts with anything else.
int LeadingNumber(std::wstring_view text) {
    const std::size_t start = text.find_first_not_of(L' ');
    // An empty or all-blank text leaves nothing to read, so the result is 0.
    text.remove_prefix(start == std::wstring_view::npos ? text.size() : start);
    int value = 0;
    for (wchar_t c : text) {
        // Stopping once the value passes 100000 keeps the multiplication below int overflow. For
        // example, "  7" gives 7, "007" gives 7, "12a" gives 12 and "x5" gives 0.
        if (c < L'0' || c > L'9' || value > 100000)
            break;
        value = value * 10 + (c - L'0');
    }
    return value;
}

// The new item goes straight into an owning SharedPtr, so the list holds the only reference after
// Append. A group gets only its bracketed name and type; every other item field stays zero from
// value-initialisation.
template <class Record> void AppendItemOf(PhonebookItemList& list, const Record& record) {
    using Char = RecordChar<Record>;
    auto* item = new PhonebookItem{};
    PhonebookItemList::Element element(item);
    // The unsigned id is narrowed to 16 signed bits, so 65535 becomes -1; ItemToRecordOf casts it
    // back.
    item->id = static_cast<int16_t>(record.id);
    const std::wstring name = FromEngineText<Char>(RecordText(record.name, PB_NAME_CHARS));
    if (record.kind == PB_KIND_ENTRY) {
        CopyWide(item->name, name, PhonebookItem::NameChars - 1);
        CopyWide(item->fax, FromEngineText<Char>(RecordText(record.fax, PB_FAX_CHARS)),
                 PhonebookItem::FaxChars - 1);
        CopyWide(item->organization, FieldText(record, PB_FIELD_ORGANIZATION),
                 PhonebookItem::OrganizationChars - 1);
        CopyWide(item->phone, FieldText(record, PB_FIELD_PHONE), PhonebookItem::PhoneChars - 1);
        CopyWide(item->email, FieldText(record, PB_FIELD_EMAIL), PhonebookItem::EmailChars - 1);
        item->mailbox = LeadingNumber(FieldText(record, PB_FIELD_MAILBOX));
        item->itemType = PB_ITEM_TYPE_ENTRY;
    } else {
        // The brackets count against the 31-character limit. A 31-character group name gives 33
        // characters, so it loses its last character and the closing bracket.
        CopyWide(item->name, L"[" + name + L"]", PhonebookItem::NameChars - 1);
        item->itemType = PB_ITEM_TYPE_GROUP;
    }
    list.Append(element);
}

// True when the text had to be cut.
template <class Record> bool SetField(Record& record, int index, std::wstring_view text, std::size_t limit) {
    using Char = RecordChar<Record>;
    // Without a buffer for this field nothing is written and false is returned, so a missing field
    // is not counted as shortened.
    Char* field = FieldOf(record, index);
    return field && CopyText<Char>(field, EngineText<Char>(text), limit);
}

// Returns how many texts had to be cut, from 0 to 6, by adding each copy's true result as 1.
template <class Record> int ItemToRecordOf(Record& record, const PhonebookItem& item) {
    using Char = RecordChar<Record>;
    record.id = static_cast<uint16_t>(item.id);
    // Any item type other than a group is stored as an entry.
    record.kind = item.itemType == PB_ITEM_TYPE_GROUP ? PB_KIND_GROUP : PB_KIND_ENTRY;
    // Cut after the 8-bit conversion, so that the limits count the engine's bytes.
    int shortened = 0;
    shortened += CopyText<Char>(record.name, EngineText<Char>(RecordText(item.name, PhonebookItem::NameChars)),
                                PB_NAME_CHARS - 1);
    shortened += CopyText<Char>(record.fax, EngineText<Char>(RecordText(item.fax, PhonebookItem::FaxChars)),
                                PB_FAX_CHARS - 1);
    shortened += SetField(record, PB_FIELD_ORGANIZATION,
                          RecordText(item.organization, PhonebookItem::OrganizationChars), PB_ORGANIZATION_CHARS - 1);
    shortened += SetField(record, PB_FIELD_PHONE, RecordText(item.phone, PhonebookItem::PhoneChars), PB_PHONE_CHARS - 1);
    shortened += SetField(record, PB_FIELD_EMAIL, RecordText(item.email, PhonebookItem::EmailChars), PB_EMAIL_CHARS - 1);
    std::wstring mailbox;
    // A mailbox of 0 leaves the text empty, so the field below is cleared rather than left as it
    // was.
    if (item.mailbox != 0) {
        wchar_t digits[16];
        std::swprintf(digits, 16, L"%03d", static_cast<int>(item.mailbox));
        // The number is zero-padded to three digits (7 becomes "007"), and only the first three
        // characters are kept, so 1234 becomes "123".
        mailbox.assign(digits, 3);
    }
    shortened += SetField(record, PB_FIELD_MAILBOX, mailbox, PB_MAILBOX_CHARS - 1);
    return shortened;
}

} // namespace

// The record takes the open file's current field count and keeps it, so every InitRecord must be
// paired with a FreeRecord on the same record.
void PhonebookDB::InitRecord(PBE& record) {
    InitRecordBuffers(record, narrowHeader_.fieldCount);
}
void PhonebookDB::InitRecord(WPBE& record) {
    InitRecordBuffers(record, wideHeader_.fieldCount);
}
void PhonebookDB::ResetRecord(PBE& record) {
    ResetRecordBuffers(record);
}
void PhonebookDB::ResetRecord(WPBE& record) {
    ResetRecordBuffers(record);
}
void PhonebookDB::FreeRecord(PBE& record) {
    FreeRecordBuffers(record);
}
void PhonebookDB::FreeRecord(WPBE& record) {
    FreeRecordBuffers(record);
}
void PhonebookDB::AppendItem(PhonebookItemList& list, const PBE& record) {
    AppendItemOf(list, record);
}
void PhonebookDB::AppendItem(PhonebookItemList& list, const WPBE& record) {
    AppendItemOf(list, record);
}
int PhonebookDB::ItemToRecord(PBE& record, const PhonebookItem& item) {
    return ItemToRecordOf(record, item);
}
int PhonebookDB::ItemToRecord(WPBE& record, const PhonebookItem& item) {
    return ItemToRecordOf(record, item);
}

// Each format has its own pattern, and only the pattern of the current format is replaced.
void PhonebookDB::SetSearchPattern(const std::wstring& filter) {
    if (isNewFormat)
        SetSearchPatternAs<char16_t>(filter);
    else
        SetSearchPatternAs<char>(filter);
}

template <class Char> void PhonebookDB::SetSearchPatternAs(const std::wstring& filter) {
    // Lowered by the system, which knows every script, before the text is cut into pieces.
    const std::wstring text = pb::ToLower(AsWide(pb::NormalizeSearchText(AsU16(filter))));
    SearchPattern<Char>& pattern = PatternFor<Char>();
    pattern.Clear();
    // For example, "  Jo  Smith " becomes "jo*smith*" and then the pieces "jo*" and "smith*", each
    // appended in front of the terminator element.
    for (const std::u16string& piece : pb::CutSearchPieces(AsU16(text)))
        pattern.Append(EngineText<Char>(AsWide(piece)));
}

void PhonebookDB::Enumerate(PhonebookItemList& list, bool includeGroups) {
    if (isNewFormat)
        EnumerateAs<char16_t>(list, includeGroups);
    else
        EnumerateAs<char>(list, includeGroups);
}

template <class Char> void PhonebookDB::EnumerateAs(PhonebookItemList& list, bool includeGroups) {
    // Reserving before clearing keeps the capacity for the next listing, since Clear only releases
    // the elements.
    list.Reserve(ListingReserve);
    list.Clear();
    // The stored search pattern is always passed, even with no pieces (then it points at the
    // terminator), so the walk goes through FindFirstOrNext2.
    WalkAs<Char>(PatternFor<Char>().EngineArgument(), [&](const RecordOf<Char>& record) {
        if (record.kind == PB_KIND_ENTRY || includeGroups)
            AppendItem(list, record);
        // Skipped groups keep the walk going. The check comes after an append, so the list can end
        // with EnumerateLimit + 1 items.
        return list.Size() <= static_cast<std::size_t>(EnumerateLimit);
    });
}

// Does nothing when the file's format does not match the record type, and the visitor cannot stop
// the walk early.
void PhonebookDB::WalkRecords(const std::function<void(const PBE&)>& visit) {
    if (!isNewFormat)
        WalkAs<char>(nullptr, [&](const PBE& record) { return visit(record), true; });
}
void PhonebookDB::WalkRecords(const std::function<void(const WPBE&)>& visit) {
    if (isNewFormat)
        WalkAs<char16_t>(nullptr, [&](const WPBE& record) { return visit(record), true; });
}

template <class Char>
void PhonebookDB::WalkAs(const void* pattern, const std::function<bool(const RecordOf<Char>&)>& visit) {
    // Returns without visiting anything when the engine cannot be loaded, no file is open (-1) or
    // the format has no function table.
    if (!LoadEngine() || HeaderFor<Char>().file == -1 || !TableFor<Char>())
        return;
    RecordOf<Char> record{};
    // The buffers are made once for the whole walk, and the FreeRecord below is also reached after
    // an early break.
    InitRecord(record);
    uint16_t position = PB_POSITION_FIRST;
    int done = 0;
    // Positions are 16-bit, so a sound engine is done within 65536 calls; the bound keeps an
    // engine that never says so from hanging the window.
    for (int calls = 0; calls <= 0xFFFF && done == 0; ++calls) {
        // Clearing before each call stops texts of the previous record from showing through when
        // the engine writes shorter ones.
        ResetRecord(record);
        // Without a pattern the walk that takes none, which every engine has.
        const int found =
            pattern ? TableFor<Char>()->FindFirstOrNext2(&HeaderFor<Char>(), &record, pattern, &position, &done)
                    : TableFor<Char>()->FindFirstOrNext(&HeaderFor<Char>(), &record, &position, &done);
        // A call that finds nothing skips the visitor, and the loop goes on until the engine sets
        // done.
        if (found && !visit(record))
            break;
    }
    FreeRecord(record);
}

// Unlike Enumerate, this does not check isNewFormat; the record type alone picks the engine's
// table.
int PhonebookDB::GetEntry(PBE& record, const std::wstring& name, const std::wstring& fax, uint16_t id) {
    return GetEntryAs<char>(record, name, fax, id);
}
int PhonebookDB::GetEntry(WPBE& record, const std::wstring& name, const std::wstring& fax, uint16_t id) {
    return GetEntryAs<char16_t>(record, name, fax, id);
}

template <class Char>
int PhonebookDB::GetEntryAs(RecordOf<Char>& record, const std::wstring& name, const std::wstring& fax,
                            uint16_t id) {
    // The result is -1 when the engine or its table is missing; otherwise the engine writes it.
    int rc = -1;
    if (!LoadEngine() || !TableFor<Char>())
        return rc;
    // The converted texts live in locals so that their c_str pointers stay valid for the whole
    // engine call.
    const std::basic_string<Char> engineName = EngineText<Char>(name);
    const std::basic_string<Char> engineFax = EngineText<Char>(fax);
    TableFor<Char>()->GetEntry(&HeaderFor<Char>(), &record, engineName.c_str(), engineFax.c_str(), id, &rc);
    return rc;
}

// The editing operations look records up through the same path.
template int PhonebookDB::GetEntryAs<char>(PBE&, const std::wstring&, const std::wstring&, uint16_t);
template int PhonebookDB::GetEntryAs<char16_t>(WPBE&, const std::wstring&, const std::wstring&, uint16_t);
