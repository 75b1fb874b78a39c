// PhonebookDB: adding, changing and removing records, groups and their members, with the
// store's warnings.
#include "store/PhonebookDB.h"
#include "store/StoreBatch.h"
#include "store/StoreResultText.h"

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "platform/WideString.h"
#include "store/RecordBuffers.h"
#include "store/StoreTexts.h"
#include "toolkit/WaitCursor.h"

using namespace pb::store_detail;

namespace {

// Generated group names: with at most 1000 records among tens of thousands of numbers a free
// name turns up within a few draws; the bounds only keep a misbehaving engine from looping.
constexpr int MaxGroupNameDraws = 2000;
// After the third result that is neither PB_OK, PB_DUPLICATE nor PB_FULL, the generated-name loop
// gives up.
constexpr int MaxUnexpectedGroupResults = 3;

// Deleter of the current-record pointers: the engine field buffers are freed before the record
// itself, and a null record is ignored.
template <class Record> void DeleteRecord(Record* record) {
    if (record) {
        FreeRecordBuffers(*record);
        delete record;
    }
}

template <class Char> std::wstring RecordName(const Char* name) {
    // The length is bounded by PB_NAME_CHARS, so the view never runs past the name field even when
    // the field holds no terminator.
    return FromEngineText<Char>(std::basic_string_view<Char>(name, BoundedLength(name, PB_NAME_CHARS)));
}
template <class Char> std::wstring RecordFax(const Char* fax) {
    return FromEngineText<Char>(std::basic_string_view<Char>(fax, BoundedLength(fax, PB_FAX_CHARS)));
}

template <class Record> void SetRecordName(Record& record, const std::wstring& name) {
    using Char = RecordChar<Record>;
    // At most PB_NAME_CHARS - 1 characters are copied, so a longer name is stored cut to that
    // width.
    CopyText<Char>(record.name, EngineText<Char>(name), PB_NAME_CHARS - 1);
}

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

} // namespace

// The caller's caption and text go through the store's message fields, so they are still there
// after the dialog returns.
void PhonebookDB::ShowWarningNotice(const std::wstring& caption, const std::wstring& text,
                                    bool fallbackToBox) {
    messageCaption = caption;
    messageText = text;
    buttonText = Text(TextId::OkButton);
    // The message box is shown only when the dialog itself could not appear (a negative answer),
    // never in addition to it.
    if (ShowMessageDialog() < 0 && fallbackToBox)
        StoreMessageBox(owner, caption, text, MB_OK | MB_ICONWARNING);
}

void PhonebookDB::EnsureCurrentRecord() {
    if (isNewFormat)
        EnsureCurrentAs<char16_t>();
    else
        EnsureCurrentAs<char>();
}

// The assignment below frees any earlier current record of this format through its deleter; the
// record is initialised with the open header's field count, so it should be made after Open.
template <class Char> void PhonebookDB::EnsureCurrentAs() {
    auto* record = new RecordOf<Char>{};
    InitRecord(*record);
    ResetRecord(*record);
    if constexpr (PbFunctionTable<Char>::Wide)
        currentWideRecord_ = {record, DeleteRecord<WPBE>};
    else
        currentNarrowRecord_ = {record, DeleteRecord<PBE>};
}

void PhonebookDB::ReleaseCurrentRecord() {
    currentNarrowRecord_.reset();
    currentWideRecord_.reset();
}

// With no current record of the open format the id is 0.
uint16_t PhonebookDB::CurrentRecordId() const {
    if (isNewFormat)
        return currentWideRecord_ ? currentWideRecord_->id : 0;
    return currentNarrowRecord_ ? currentNarrowRecord_->id : 0;
}

std::wstring PhonebookDB::CurrentRecordName() const {
    if (isNewFormat)
        return currentWideRecord_ ? RecordName(currentWideRecord_->name) : std::wstring();
    return currentNarrowRecord_ ? RecordName(currentNarrowRecord_->name) : std::wstring();
}

std::vector<uint16_t> PhonebookDB::CurrentRecordMembers() const {
    const uint16_t* members = nullptr;
    std::size_t count = 0;
    // Only the record of the format that isNewFormat names is read; the other format's current
    // record is ignored.
    if (isNewFormat && currentWideRecord_)
        members = currentWideRecord_->members, count = currentWideRecord_->memberCount;
    else if (!isNewFormat && currentNarrowRecord_)
        members = currentNarrowRecord_->members, count = currentNarrowRecord_->memberCount;
    if (!members)
        return {};
    // A larger memberCount copies only PB_MAX_RECORDS ids, so the copy never reads beyond that
    // many.
    count = std::min<std::size_t>(count, PB_MAX_RECORDS);
    return std::vector<uint16_t>(members, members + count);
}

int PhonebookDB::AddEntry(PBE& record, bool showMessages) {
    return AddEntryAs<char>(record, showMessages);
}
int PhonebookDB::AddEntry(WPBE& record, bool showMessages) {
    return AddEntryAs<char16_t>(record, showMessages);
}

template <class Char> int PhonebookDB::AddEntryAs(RecordOf<Char>& record, bool showMessages) {
    constexpr bool wide = PbFunctionTable<Char>::Wide;
    int rc = -1;
    // Without an engine or a table for this format the result is -1 and no message is shown.
    if (!LoadEngine() || !TableFor<Char>())
        return rc;
    TableFor<Char>()->AddEntry(&HeaderFor<Char>(), &record, &rc);
    if (!showMessages)
        return rc;
    const std::wstring name = RecordName(record.name);
    // A group and an entry get different duplicate texts; only the entry's text names the fax, and
    // the old format has its own caption for it.
    if (rc == PB_DUPLICATE && record.kind == PB_KIND_GROUP)
        ShowWarningNotice(Text(TextId::DuplicateGroupCaption),
                          pb::FormatW(Text(TextId::DuplicateGroupMessage), {name}), true);
    else if (rc == PB_DUPLICATE)
        ShowWarningNotice(Text(wide ? TextId::DuplicateEntryCaption : TextId::DuplicateEntryCaptionOldFormat),
                          pb::FormatW(Text(TextId::DuplicateEntryMessage), {name, RecordFax(record.fax)}),
                          true);
    else if (rc == PB_FULL)
        // The old format never had the message-box fallback for a full phonebook.
        ShowWarningNotice(Text(TextId::PhonebookFullCaption),
                          pb::FormatW(Text(TextId::PhonebookFullMessage), {int(MaxRecords)}), wide);
    return rc;
}

void PhonebookDB::ModifyEntry(uint16_t id, PBE& record, int& result) {
    ModifyEntryAs<char>(id, record, result);
}
void PhonebookDB::ModifyEntry(uint16_t id, WPBE& record, int& result) {
    ModifyEntryAs<char16_t>(id, record, result);
}

// result starts at -1, so a caller sees -1 when there is no engine; only a duplicate is reported.
template <class Char> void PhonebookDB::ModifyEntryAs(uint16_t id, RecordOf<Char>& record, int& result) {
    result = -1;
    if (!LoadEngine() || !TableFor<Char>())
        return;
    TableFor<Char>()->ModifyEntry(&HeaderFor<Char>(), id, &record, &result);
    if (result != PB_DUPLICATE)
        return;
    // The beep comes first, then a plain warning box; no notice dialog is used here.
    MessageBeep(MB_ICONWARNING);
    const std::wstring name = RecordName(record.name);
    if (record.kind == PB_KIND_GROUP)
        StoreMessageBox(owner, Text(TextId::DuplicateGroupCaption),
                        pb::FormatW(Text(TextId::DuplicateGroupMessage), {name}), MB_OK | MB_ICONWARNING);
    else
        StoreMessageBox(owner, Text(TextId::DuplicateEntryCaption),
                        pb::FormatW(Text(TextId::DuplicateEntryMessage), {name, RecordFax(record.fax)}),
                        MB_OK | MB_ICONWARNING);
}

// The format follows isNewFormat, not the caller's record type, so it matches whatever the
// RemoveItems dispatch chose.
int PhonebookDB::RemoveEntry(uint16_t id) {
    int rc = -1;
    if (!LoadEngine())
        return rc;
    if (isNewFormat && wideTable_)
        wideTable_->RemoveEntry(&wideHeader_, id, &rc);
    else if (!isNewFormat && narrowTable_)
        narrowTable_->RemoveEntry(&narrowHeader_, id, &rc);
    return rc;
}

void PhonebookDB::RemoveItems(PhonebookItemList& items, RemovalResultList& results) {
    if (isNewFormat)
        RemoveItemsAs<char16_t>(items, results);
    else
        RemoveItemsAs<char>(items, results);
    // The list is emptied even when the user cancelled or nothing was removed.
    items.Clear();
}

template <class Char> void PhonebookDB::RemoveItemsAs(PhonebookItemList& items, RemovalResultList& results) {
    constexpr UINT question = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;
    const std::size_t n = items.Size();
    // results must be sized by the caller. Rows that are not processed keep the removed flag they
    // arrived with.
    if (n == 0 || !LoadEngine() || !TableFor<Char>())
        return;
    // Several items get one count question up front. A single item is asked about after its
    // lookup, so a group's question shows the name as stored.
    if (n > 1) {
        MessageBeep(MB_ICONWARNING);
        // The old format's question has always come without an owner.
        HWND boxOwner = PbFunctionTable<Char>::Wide ? owner : nullptr;
        if (StoreMessageBox(boxOwner, Text(TextId::DeleteItemsCaption),
                            pb::FormatW(Text(TextId::DeleteItemsQuestion), {n}), question) != IDOK)
            return;
    }
    WaitCursor waitCursor;
    // One write of the file for the whole selection, where the engine can: a thousand removals
    // one by one are a thousand flushes.
    StoreBatch batch(*this);
    RecordOf<Char> scratch{};
    InitRecord(scratch);
    // The loop is bounded by both lists. For example, five items with three results handle only
    // the first three items.
    for (std::size_t i = 0; i < n && i < results.size(); ++i) {
        const PhonebookItem& item = *items[i];
        ResetRecord(scratch);
        // An item the engine no longer finds is skipped and its flag is left as it was.
        if (GetEntryAs<Char>(scratch, item.name, item.fax, static_cast<uint16_t>(item.id)) != PB_OK)
            continue;
        if (n == 1) {
            const std::wstring text =
                item.itemType == PB_ITEM_TYPE_GROUP
                    ? pb::FormatW(Text(TextId::DeleteGroupQuestion), {RecordName(scratch.name)})
                    : pb::FormatW(Text(TextId::DeleteEntryQuestion), {item.name, item.fax});
            MessageBeep(MB_ICONWARNING);
            // Cancel on the single question stops the loop before anything is removed.
            if (StoreMessageBox(owner, Text(TextId::DeleteItemCaption), text, question) != IDOK)
                break;
        }
        // scratch.id comes from the lookup, so an item found by name and fax is removed under its
        // real id.
        results[i].removed = RemoveEntry(scratch.id) == PB_OK ? 1 : 0;
    }
    FreeRecord(scratch);
    // A failed commit clears every flag, including rows that the loop never reached, and the
    // engine's code becomes the warning text.
    if (const int rc = batch.Commit(); rc != PB_OK) {
        // None of the removals reached the file: every row stays, and the user hears why.
        for (RemovalResult& result : results)
            result.removed = 0;
        ShowWarningBox(Text(TextId::DeleteItemsCaption), Text(StoreResultTextId(rc)));
    }
}

// rc starts at -1 so the optional result holds a code even when the format template returns early.
bool PhonebookDB::CreateGroup(std::wstring& name, uint16_t* newId, bool showMessages, int* result) {
    int rc = -1;
    const bool created = isNewFormat ? CreateGroupAs<char16_t>(name, newId, showMessages, rc)
                                     : CreateGroupAs<char>(name, newId, showMessages, rc);
    if (result)
        *result = rc;
    return created;
}

template <class Char>
bool PhonebookDB::CreateGroupAs(std::wstring& name, uint16_t* newId, bool showMessages, int& result) {
    result = -1;
    if (newId)
        *newId = 0;
    // A current record is made on demand; its earlier contents are discarded by the reset.
    if (!CurrentFor<Char>())
        EnsureCurrentAs<Char>();
    RecordOf<Char>& current = *CurrentFor<Char>();
    ResetRecord(current);

    // A given name is tried once with brackets removed ("[Sales]" is stored as "Sales"); a
    // duplicate is not retried, and the caller's string is left unchanged.
    if (!name.empty()) {
        current.kind = PB_KIND_GROUP;
        SetRecordName(current, pb::RemoveChars(name, L"[]"));
        result = AddEntryAs<Char>(current, showMessages);
        if (result != PB_OK)
            return false;
        if (newId)
            *newId = current.id;
        return true;
    }

    // The caller's name receives only the prefix; the drawn number goes into the record alone. For
    // example, a prefix P and a draw of 4711 store "P4711".
    name = Text(TextId::NewGroup);
    // The C runtime generator is seeded from the tick count before the draws.
    srand(GetTickCount());
    int unexpected = 0;
    // A duplicate only costs a draw. For example, the sequence duplicate, error, duplicate, error,
    // error stops after the fifth draw with that last error code in result.
    for (int draw = 0; draw < MaxGroupNameDraws; ++draw) {
        ResetRecord(current);
        current.kind = PB_KIND_GROUP;
        SetRecordName(current, pb::FormatW(L"%s%u", {name, DrawGroupNumber()}));
        const int rc = AddEntryAs<Char>(current, false);
        result = rc;
        if (rc == PB_OK) {
            if (newId)
                *newId = current.id;
            return true;
        }
        // A full phonebook ends the search at once, since no other name can fit either.
        if (rc == PB_FULL) {
            if (showMessages)
                ShowWarningNotice(Text(TextId::PhonebookFullCaption),
                                  pb::FormatW(Text(TextId::PhonebookFullMessage), {int(MaxRecords)}), true);
            return false;
        }
        // A taken name is drawn again; anything else is given a few more tries.
        if (rc != PB_DUPLICATE && ++unexpected >= MaxUnexpectedGroupResults)
            return false;
    }
    // Every draw was taken, and result holds the last engine code.
    return false;
}

bool PhonebookDB::RenameGroup(const std::wstring& newName, int* result) {
    int rc = -1;
    const bool renamed =
        isNewFormat ? RenameGroupAs<char16_t>(newName, rc) : RenameGroupAs<char>(newName, rc);
    if (result)
        *result = rc;
    return renamed;
}

template <class Char> bool PhonebookDB::RenameGroupAs(const std::wstring& newName, int& result) {
    // Only a duplicate answers false: callers that predate `result` take anything else as done.
    RecordOf<Char>* current = CurrentFor<Char>();
    // result is PB_OK up front, which is also what an empty name leaves behind.
    result = PB_OK;
    if (newName.empty())
        return true;
    // A missing engine (-1) and a missing current record (PB_ERROR) are reported only through
    // result; the return value stays true.
    if (!LoadEngine() || !TableFor<Char>())
        result = -1;
    else if (!current)
        result = PB_ERROR;
    if (result != PB_OK)
        return true;
    const std::wstring cleaned = pb::RemoveChars(newName, L"[]");
    // The current record takes the cleaned name before the engine answers and keeps it whatever
    // that answer is.
    SetRecordName(*current, cleaned);
    int rc = -1;
    TableFor<Char>()->ModifyEntry(&HeaderFor<Char>(), current->id, current, &rc);
    result = rc;
    // Any code but PB_DUPLICATE, including other failures, answers true; result carries the real
    // code.
    if (rc != PB_DUPLICATE)
        return true;
    MessageBeep(MB_ICONWARNING);
    StoreMessageBox(owner, Text(TextId::DuplicateGroupCaption),
                    pb::FormatW(Text(TextId::DuplicateGroupMessage), {cleaned}), MB_OK | MB_ICONWARNING);
    return false;
}

bool PhonebookDB::AddToGroup(uint16_t groupId, const std::wstring& name, const std::wstring& fax) {
    return isNewFormat ? AddToGroupAs<char16_t>(groupId, name, fax) : AddToGroupAs<char>(groupId, name, fax);
}

template <class Char>
bool PhonebookDB::AddToGroupAs(uint16_t groupId, const std::wstring& name, const std::wstring& fax) {
    // Both a name and a fax number are needed for the lookup; either one empty gives false without
    // touching the current record.
    if (name.empty() || fax.empty() || !LoadEngine() || !TableFor<Char>())
        return false;
    bool added = false;
    RecordOf<Char> scratch{};
    InitRecord(scratch);
    ResetRecord(scratch);
    // Only a plain entry is added to the group; a group found under that name and fax number is
    // not.
    if (GetEntryAs<Char>(scratch, name, fax, PB_ID_BY_NAME) == PB_OK && scratch.kind == PB_KIND_ENTRY) {
        int rc = -1;
        TableFor<Char>()->AddToGroup(&HeaderFor<Char>(), groupId, scratch.id, &rc);
        added = rc == PB_OK;
    }
    FreeRecord(scratch);
    // The current record's member list follows the change.
    if (RecordOf<Char>* current = CurrentFor<Char>()) {
        // The current record is reloaded as group groupId whatever the outcome, so it holds that
        // group afterwards even if it held another record before.
        ResetRecord(*current);
        GetEntryAs<Char>(*current, L"", L"", groupId);
    }
    return added;
}

bool PhonebookDB::AddItemsToGroup(uint16_t groupId, const PhonebookItemList& items) {
    return isNewFormat ? AddItemsToGroupAs<char16_t>(groupId, items)
                       : AddItemsToGroupAs<char>(groupId, items);
}

template <class Char> bool PhonebookDB::AddItemsToGroupAs(uint16_t groupId, const PhonebookItemList& items) {
    // Without a current record, or with an empty list, the answer is false.
    if (!CurrentFor<Char>() || items.Empty())
        return false;
    bool result = false;
    RecordOf<Char> scratch{};
    InitRecord(scratch);
    for (const PhonebookItemList::Element& item : items) {
        ResetRecord(scratch);
        // Passing the item through a record yields the name and fax cut to the fields' widths, as
        // AddEntry stored them, so the lookup by name and fax finds them.
        ItemToRecord(scratch, *item);
        // The first failure stops the loop. Members added before it stay in the group, and false
        // is returned.
        result = AddToGroupAs<Char>(groupId, RecordName(scratch.name), RecordFax(scratch.fax));
        if (!result)
            break;
    }
    FreeRecord(scratch);
    return result;
}

bool PhonebookDB::LoadCurrent(uint16_t id) {
    return isNewFormat ? LoadCurrentAs<char16_t>(id) : LoadCurrentAs<char>(id);
}

template <class Char> bool PhonebookDB::LoadCurrentAs(uint16_t id) {
    if (!CurrentFor<Char>())
        EnsureCurrentAs<Char>();
    RecordOf<Char>& current = *CurrentFor<Char>();
    ResetRecord(current);
    // When the lookup fails, the current record is left reset (empty) and the answer is false.
    return GetEntryAs<Char>(current, L"", L"", id) == PB_OK;
}

void PhonebookDB::ListMembers(PhonebookItemList& items) {
    if (isNewFormat)
        ListMembersAs<char16_t>(items);
    else
        ListMembersAs<char>(items);
}

template <class Char> void PhonebookDB::ListMembersAs(PhonebookItemList& items) {
    // The list is emptied in every case, even when there is no engine or no current record.
    items.Reserve(ListingReserve);
    items.Clear();
    if (!LoadEngine() || !TableFor<Char>() || !CurrentFor<Char>())
        return;
    // A copy: the ids stay put while the scratch record is filled.
    const std::vector<uint16_t> members = CurrentRecordMembers();
    if (members.empty())
        return;
    RecordOf<Char> scratch{};
    InitRecord(scratch);
    // Members are listed in the group's stored order; ids that are not found or that name a group
    // are skipped.
    for (uint16_t id : members) {
        ResetRecord(scratch);
        if (GetEntryAs<Char>(scratch, L"", L"", id) == PB_OK && scratch.kind == PB_KIND_ENTRY)
            AppendItem(items, scratch);
    }
    FreeRecord(scratch);
}

bool PhonebookDB::CheckCapacity(int count, bool showMessage) {
    // Only a count equal to MaxRecords is reported as full; this notice has no message-box
    // fallback.
    const bool full = count == MaxRecords;
    if (full && showMessage)
        ShowWarningNotice(Text(TextId::PhonebookFullCaption),
                          pb::FormatW(Text(TextId::PhonebookFullMessage), {int(MaxRecords)}), false);
    return full;
}

// A direct engine call in the current format: there are no messages, and the current record is not
// reloaded.
int PhonebookDB::EngineAddToGroup(uint16_t groupId, uint16_t entryId) {
    int rc = -1;
    if (!LoadEngine())
        return rc;
    if (isNewFormat && wideTable_)
        wideTable_->AddToGroup(&wideHeader_, groupId, entryId, &rc);
    else if (!isNewFormat && narrowTable_)
        narrowTable_->AddToGroup(&narrowHeader_, groupId, entryId, &rc);
    return rc;
}

// Like EngineAddToGroup, this shows no message and leaves the current record's member list as it
// was.
int PhonebookDB::EngineRemoveFromGroup(uint16_t groupId, uint16_t entryId) {
    int rc = -1;
    if (!LoadEngine())
        return rc;
    if (isNewFormat && wideTable_)
        wideTable_->RemoveFromGroup(&wideHeader_, groupId, entryId, &rc);
    else if (!isNewFormat && narrowTable_)
        narrowTable_->RemoveFromGroup(&narrowHeader_, groupId, entryId, &rc);
    return rc;
}
