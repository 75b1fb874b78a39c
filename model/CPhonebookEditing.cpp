// The model's operations that change the phonebook through rows, or hand records elsewhere.
#include "model/CPhonebook.h"
#include "store/StoreBatch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "toolkit/WaitCursor.h"
#include "platform/TextResourceLoader.h"
#include "lang/TextIds.h"
#include "platform/WideFormat.h"
#include "platform/WideString.h"
#include "model/RecordAccess.h"

namespace {

using namespace model_detail;

constexpr size_t kNameLimit = 31;
constexpr size_t kFaxLimit = 46;
constexpr size_t kOrganizationLimit = 59;
constexpr size_t kPhoneLimit = 46;
constexpr size_t kEmailLimit = 59;
constexpr size_t kMailboxLimit = 3;

enum Text { kName, kFax, kOrganization, kPhone, kEmail, kMailbox };

} // namespace

// ---- Filling records -----------------------------------------------------------------------

void CPhonebook::FillRecord(WPBE& record, const std::wstring& name, const std::wstring& fax,
                            const std::wstring& organization, const std::wstring& phone, const std::wstring& email,
                            const std::wstring& mailbox) {
    TextLosses losses;
    PutText(record.name, name, kNameLimit, losses);
    PutText(record.fax, fax, kFaxLimit, losses);
    if (char16_t* field = FieldOf(record, PB_FIELD_ORGANIZATION))
        PutText(field, organization, kOrganizationLimit, losses);
    if (char16_t* field = FieldOf(record, PB_FIELD_PHONE))
        PutText(field, phone, kPhoneLimit, losses);
    if (char16_t* field = FieldOf(record, PB_FIELD_EMAIL))
        PutText(field, email, kEmailLimit, losses);
    if (char16_t* field = FieldOf(record, PB_FIELD_MAILBOX))
        PutText(field, mailbox, kMailboxLimit, losses);
    NoteLosses(losses, name);
}

void CPhonebook::FillRecord(PBE& record, const std::wstring& name, const std::wstring& fax,
                            const std::wstring& organization, const std::wstring& phone, const std::wstring& email,
                            const std::wstring& mailbox) {
    TextLosses losses;
    PutAnsiText(record.name, sizeof(record.name), name, losses);
    PutAnsiText(record.fax, sizeof(record.fax), fax, losses);
    if (char* field = FieldOf(record, PB_FIELD_ORGANIZATION))
        PutAnsiText(field, PB_FIELD_BUFFER_CHARS, organization, losses);
    if (char* field = FieldOf(record, PB_FIELD_PHONE))
        PutAnsiText(field, PB_FIELD_BUFFER_CHARS, phone, losses);
    if (char* field = FieldOf(record, PB_FIELD_EMAIL))
        PutAnsiText(field, PB_FIELD_BUFFER_CHARS, email, losses);
    // The old format keeps the mailbox right-aligned in three places.
    if (char* field = FieldOf(record, PB_FIELD_MAILBOX))
        PutAnsiText(field, PB_FIELD_BUFFER_CHARS, mailbox.empty() ? std::wstring() : pb::FormatW(L"%3s", {mailbox}),
                    losses);
    NoteLosses(losses, name);
}

void CPhonebook::NoteLosses(const TextLosses& losses, const std::wstring& name) {
    if (!losses.Any())
        return;
    if (!textLosses.Any())
        textLosses.firstName = name;
    textLosses.shortened += losses.shortened;
    textLosses.replaced += losses.replaced;
}

// ---- Adding -------------------------------------------------------------------------------

int CPhonebook::AddNewEntry(const std::wstring& name, const std::wstring& fax, const std::wstring& organization,
                            const std::wstring& phone, const std::wstring& email, const std::wstring& mailbox,
                            bool showMessages, bool showRow, uint16_t* newId) {
    const std::wstring texts[kColumns] = {name, fax, organization, phone, email, mailbox};
    return WithLayout(store, [&](auto* layout) {
        return AddNewEntryAs<PB_LAYOUT(layout)>(texts, showMessages, showRow, newId);
    });
}

template <class Record>
int CPhonebook::AddNewEntryAs(const std::wstring (&texts)[kColumns], bool showMessages, bool showRow,
                              uint16_t* newId) {
    ScratchRecord<Record> scratch(store);
    // No fax number: the record is a group.
    scratch.record.kind = texts[kFax].empty() ? PB_KIND_GROUP : PB_KIND_ENTRY;
    FillRecord(scratch.record, texts[kName], texts[kFax], texts[kOrganization], texts[kPhone], texts[kEmail],
               texts[kMailbox]);
    const int result = AddRecordAs(scratch.record, showMessages, showRow);
    if (result == PB_OK && newId)
        *newId = scratch.record.id;
    return result;
}

int CPhonebook::AddOrFindGroup(const std::wstring& name, uint16_t& id) {
    id = 0;
    const std::wstring groupName = pb::RemoveChars(name, L"[]");
    const int result = AddNewEntry(groupName, L"", L"", L"", L"", L"", false, false, &id);
    if (result != PB_DUPLICATE)
        return result;
    // Taken: by a group of that name, which the import fills, or by an entry, which it leaves.
    return WithLayout(store, [&](auto* layout) { return FindGroupAs<PB_LAYOUT(layout)>(groupName, id); });
}

template <class Record> int CPhonebook::FindGroupAs(const std::wstring& name, uint16_t& id) {
    ScratchRecord<Record> found(store);
    // An empty fax number finds a group of that name before an entry.
    const int result = store.GetEntry(found.record, name, L"", PB_ID_BY_NAME);
    if (result != PB_OK)
        return result;
    if (found.record.kind != PB_KIND_GROUP)
        return PB_DUPLICATE;
    id = found.record.id;
    return PB_OK;
}

int CPhonebook::AddRecord(WPBE& record, bool showMessages, bool showRow) {
    return AddRecordAs(record, showMessages, showRow);
}
int CPhonebook::AddRecord(PBE& record, bool showMessages, bool showRow) {
    return AddRecordAs(record, showMessages, showRow);
}

template <class Record> int CPhonebook::AddRecordAs(Record& record, bool showMessages, bool showRow) {
    if (pb::IsBlank(std::wstring_view(NameOf(record))))
        return 1; // a blank name is never stored
    const int result = store.AddEntry(record, showMessages);
    if (result == PB_OK && showRow) {
        InsertRow(record, true);
        if (entryList) {
            SortEntryListByName();
            InvalidateRect(entryList->ListWindow(), nullptr, TRUE);
        }
    }
    return result;
}

// ---- Modifying and comparing ----------------------------------------------------------------

bool CPhonebook::ModifySelectedRow(const std::wstring& name, const std::wstring& fax, const std::wstring& organization,
                                   const std::wstring& phone, const std::wstring& email, const std::wstring& mailbox,
                                   int* result) {
    entryListActive = true;
    const std::wstring texts[kColumns] = {name, fax, organization, phone, email, mailbox};
    const int rc = WithLayout(store, [&](auto* layout) { return ModifySelectedRowAs<PB_LAYOUT(layout)>(texts); });
    if (result)
        *result = rc;
    return rc == PB_OK;
}

template <class Record> int CPhonebook::ModifySelectedRowAs(const std::wstring (&texts)[kColumns]) {
    const int row = GetSelectedRow();
    if (row < 0)
        return PB_ERROR;
    ScratchRecord<Record> scratch(store);
    if (const int found = GetRowRecordAs(scratch.record, row); found != PB_OK)
        return found;
    FillRecord(scratch.record, texts[kName], texts[kFax], texts[kOrganization], texts[kPhone], texts[kEmail],
               texts[kMailbox]);
    int result = -1;
    store.ModifyEntry(scratch.record.id, scratch.record, result);
    if (result != PB_OK)
        return result;
    SetRowTexts(row, scratch.record, true);
    return PB_OK;
}

bool CPhonebook::IsRowUnchanged(int row, const std::wstring& name, const std::wstring& fax,
                                const std::wstring& organization, const std::wstring& phone, const std::wstring& email,
                                const std::wstring& mailbox) {
    const std::wstring texts[kColumns] = {name, fax, organization, phone, email, mailbox};
    return WithLayout(store, [&](auto* layout) { return IsRowUnchangedAs<PB_LAYOUT(layout)>(row, texts); });
}

template <class Record> bool CPhonebook::IsRowUnchangedAs(int row, const std::wstring (&texts)[kColumns]) {
    ScratchRecord<Record> stored(store);
    if (GetRowRecordAs(stored.record, row) != PB_OK)
        return false;
    const int fields[] = {PB_FIELD_ORGANIZATION, PB_FIELD_PHONE, PB_FIELD_EMAIL, PB_FIELD_MAILBOX};
    if constexpr (std::is_same_v<Record, WPBE>) {
        const std::wstring given[] = {texts[kOrganization], texts[kPhone], texts[kEmail], texts[kMailbox]};
        if (NameOf(stored.record) != texts[kName] || FaxOf(stored.record) != texts[kFax])
            return false;
        for (size_t i = 0; i < std::size(fields); ++i)
            if (FieldText(stored.record, fields[i]) != given[i])
                return false;
        return true;
    } else {
        // The old format compares what would be stored: 8-bit texts, mailbox as "%3s".
        ScratchRecord<Record> edited(store);
        FillRecord(edited.record, texts[kName], texts[kFax], texts[kOrganization], texts[kPhone], texts[kEmail],
                   texts[kMailbox]);
        const auto same = [](const char* a, const char* b, size_t bytes) {
            return a && b && std::strncmp(a, b, bytes) == 0;
        };
        if (!same(stored.record.name, edited.record.name, sizeof(stored.record.name)) ||
            !same(stored.record.fax, edited.record.fax, sizeof(stored.record.fax)))
            return false;
        for (int field : fields)
            if (!same(FieldOf(stored.record, field), FieldOf(edited.record, field), PB_FIELD_BUFFER_CHARS))
                return false;
        return true;
    }
}

// ---- Groups ---------------------------------------------------------------------------------

bool CPhonebook::LoadGroupOfRow(int row) {
    return WithLayout(store, [&](auto* layout) { return LoadGroupOfRowAs<PB_LAYOUT(layout)>(row); });
}

template <class Record> bool CPhonebook::LoadGroupOfRowAs(int row) {
    const auto current = [this]() -> Record* {
        if constexpr (std::is_same_v<Record, WPBE>)
            return store.CurrentWideRecord();
        else
            return store.CurrentNarrowRecord();
    };
    if (Record* existing = current())
        store.ResetRecord(*existing);
    else
        store.EnsureCurrentRecord();
    Record* record = current();
    if (!record || row < 0 || row >= GetRowCount() || IsEntryRow(row))
        return false;
    return GetRowRecordAs(*record, row) == PB_OK;
}

// ---- Deleting and copying -------------------------------------------------------------------

template <class Record> void CPhonebook::CollectSelection(PhonebookItemList& collected, RemovalResultList* pairs) {
    // The records of the selected rows from one walk of the phonebook, found as a lookup by the
    // row's name and fax number finds them (an entry first, else a group of that name): a
    // lookup per row has the engine check the file each time, which under Wine cost more than
    // deleting a thousand rows.
    PhonebookItemList all;
    std::map<std::pair<std::wstring, std::wstring>, size_t> entries;
    std::map<std::wstring, size_t> groups;
    store.WalkRecords(std::function<void(const Record&)>([&](const Record& record) {
        if (record.kind == PB_KIND_GROUP)
            groups.emplace(NameOf(record), all.Size());
        else
            entries.emplace(std::make_pair(NameOf(record), FaxOf(record)), all.Size());
        store.AppendItem(all, record);
    }));
    ScratchRecord<Record> scratch(store);
    for (int row = entryList->GetNextSelected(0); row >= 0; row = entryList->GetNextSelected(row + 1)) {
        const std::wstring name = GetRowName(row);
        const std::wstring fax = GetRowFaxNumber(row);
        const auto entry = entries.find({name, fax});
        const auto group = fax.empty() ? groups.find(name) : groups.end();
        if (entry != entries.end()) {
            collected.Append(all[entry->second]);
        } else if (group != groups.end()) {
            collected.Append(all[group->second]);
        } else {
            // Not in the walk (the row is older than the file's state): as a lookup finds it.
            if (GetRowRecordAs(scratch.record, row) != PB_OK)
                continue; // its row stays
            store.AppendItem(collected, scratch.record);
        }
        if (pairs)
            pairs->push_back({row, 0});
    }
}

void CPhonebook::DeleteSelection() {
    entryListActive = true;
    if (!entryList)
        return;
    const int selected = entryList->GetSelectedCount();
    if (selected == 0)
        return;
    WaitCursor wait;
    items.Clear();
    RemovalResultList pairs;
    WithLayout(store, [&](auto* layout) { CollectSelection<PB_LAYOUT(layout)>(items, &pairs); });
    store.RemoveItems(items, pairs);
    if (selected > 1)
        entryList->SetRedraw(false);
    // The rows of the records that went, all in one pass; a record the store kept keeps its row.
    std::vector<int> removedRows;
    for (const auto& pair : pairs)
        if (pair.removed)
            removedRows.push_back(pair.row);
    std::sort(removedRows.begin(), removedRows.end());
    entryList->DeleteItems(removedRows);
    entryList->DeselectAll();
    if (selected > 1)
        entryList->SetRedraw(true);
}

void CPhonebook::CopySelectionToPhonebook(std::wstring currentPath, std::wstring targetPath) {
    entryListActive = true;
    if (!entryList || entryList->GetSelectedCount() == 0)
        return;
    WaitCursor wait;
    items.Clear();
    WithLayout(store, [&](auto* layout) { CollectSelection<PB_LAYOUT(layout)>(items, nullptr); });
    // Entries first, so that a group selected together with its members finds them there.
    std::vector<const PhonebookItem*> selection;
    for (const auto& item : items)
        if (item->itemType != PB_ITEM_TYPE_GROUP)
            selection.push_back(item.Get());
    for (const auto& item : items)
        if (item->itemType == PB_ITEM_TYPE_GROUP)
            selection.push_back(item.Get());
    // Read while the current phonebook is open; the target is then opened once for all of them.
    std::vector<RecordCopy> copies;
    for (const PhonebookItem* item : selection) {
        // The record as the file holds it: the item carries what the list shows (a group's name
        // in brackets, cut to 31 characters). A record gone meanwhile has nothing to copy.
        RecordCopy copy;
        if (WithLayout(store, [&](auto* layout) { return ReadRecordCopy<PB_LAYOUT(layout)>(*item, copy); }))
            copies.push_back(std::move(copy));
    }
    if (copies.empty())
        return;
    CopyRecordsToPhonebook(copies, targetPath, currentPath);
}

CPhonebook::CopyTally CPhonebook::CopyRecordsToPhonebook(const std::vector<RecordCopy>& copies,
                                                         const std::wstring& targetPath,
                                                         const std::wstring& reopenPath) {
    WaitCursor wait;
    textLosses.Clear();
    CopyTally tally;
    const CopyOutcome outcome = CopyToTarget(copies, targetPath, tally);
    store.Close();
    if (!reopenPath.empty()) {
        store.isNewFormat = 1;
        store.Open(reopenPath, 0, true);
    }
    if (outcome == CopyOutcome::NotWritten) {
        // Another window holds the target for writing (or it cannot be written): without a
        // word, the fax would go out without the recipients the user picked.
        const std::wstring text =
            tally.copied == 0
                ? pb::FormatW(TextResourceLoader::LoadStringW(TextId::CopyToTargetNothingCopiedFormat), {targetPath})
                : pb::FormatW(TextResourceLoader::LoadStringW(TextId::CopyToTargetPartlyCopiedFormat),
                              {targetPath, tally.copied, static_cast<int>(copies.size())});
        store.ShowWarningBox(TextResourceLoader::LoadStringW(TextId::ApplicationName), text);
    }
    // An old-format target may lack characters of the recipients: said once, for all of them.
    if (tally.copied > 0)
        store.ReportTextLosses(textLosses, TextResourceLoader::LoadStringW(TextId::ApplicationName));
    textLosses.Clear();
    return tally;
}

template <class Record> void CPhonebook::ReadTexts(const Record& record, RecordCopy& copy) {
    copy.kind = record.kind;
    copy.texts[kName] = NameOf(record);
    copy.texts[kFax] = FaxOf(record);
    copy.texts[kOrganization] = FieldText(record, PB_FIELD_ORGANIZATION);
    copy.texts[kPhone] = FieldText(record, PB_FIELD_PHONE);
    copy.texts[kEmail] = FieldText(record, PB_FIELD_EMAIL);
    // The old format pads the mailbox to three places ("  7"); FillRecord pads it again for an
    // old-format target and keeps the digits as they are for a new-format one.
    std::wstring mailbox = FieldText(record, PB_FIELD_MAILBOX);
    mailbox.erase(0, mailbox.find_first_not_of(L' '));
    copy.texts[kMailbox] = mailbox;
}

// Reads the item's record from the open phonebook, with a group's member entries. False when
// the record is gone.
template <class Record> bool CPhonebook::ReadRecordCopy(const PhonebookItem& item, RecordCopy& copy) {
    ScratchRecord<Record> found(store);
    if (store.GetEntry(found.record, item.name, item.fax, static_cast<uint16_t>(item.id)) != PB_OK)
        return false;
    ReadTexts(found.record, copy);
    if (found.record.kind == PB_KIND_GROUP && found.record.members) {
        ScratchRecord<Record> member(store);
        const int count = std::min<int>(found.record.memberCount, PB_MAX_RECORDS);
        for (int i = 0; i < count; ++i) {
            store.ResetRecord(member.record);
            if (store.GetEntry(member.record, L"", L"", found.record.members[i]) != PB_OK ||
                member.record.kind != PB_KIND_ENTRY)
                continue;
            copy.members.emplace_back();
            ReadTexts(member.record, copy.members.back());
        }
    }
    return true;
}

// Adds the copy to the open (target) phonebook in its own layout. A group's member entries go
// in first, quietly (one the target holds already is fine), then the group with the members
// that the target holds; the recipient itself is added with the store's messages.
template <class Record> int CPhonebook::AddRecordCopy(const RecordCopy& copy) {
    const auto fill = [this](Record& record, const RecordCopy& from) {
        record.kind = from.kind;
        FillRecord(record, from.texts[kName], from.texts[kFax], from.texts[kOrganization], from.texts[kPhone],
                   from.texts[kEmail], from.texts[kMailbox]);
    };
    ScratchRecord<Record> scratch(store);
    for (const RecordCopy& member : copy.members) {
        store.ResetRecord(scratch.record);
        fill(scratch.record, member);
        if (store.AddEntry(scratch.record, false) == PB_FULL)
            break; // the recipient's own add below reports it
    }
    store.ResetRecord(scratch.record);
    fill(scratch.record, copy);
    const int result = store.AddEntry(scratch.record, true);
    if (result != PB_OK || copy.kind != PB_KIND_GROUP)
        return result;
    const uint16_t groupId = scratch.record.id;
    for (const RecordCopy& member : copy.members)
        store.AddToGroup(groupId, member.texts[kName], member.texts[kFax]);
    return result;
}

// Copies the recipients into the target phonebook, opened once and written once where the
// engine can (a selection of hundreds was hundreds of opens and flushes). `copied` receives how
// many reached the file. The current phonebook is closed on return; the caller reopens it.
CPhonebook::CopyOutcome CPhonebook::CopyToTarget(const std::vector<RecordCopy>& copies, const std::wstring& targetPath,
                                                 CopyTally& tally) {
    tally = {};
    store.isNewFormat = 1;
    if (!store.Open(targetPath, 0, false))
        return CopyOutcome::TargetUnopened;
    // The store falls back to reading a phonebook that another window holds for writing; every
    // add would then be refused.
    if (store.readOnly)
        return CopyOutcome::NotWritten;
    StoreBatch batch(store);
    CopyOutcome outcome = CopyOutcome::Copied;
    CopyTally added;
    for (const RecordCopy& copy : copies) {
        const int result = WithLayout(store, [&](auto* layout) { return AddRecordCopy<PB_LAYOUT(layout)>(copy); });
        if (result == PB_OK) {
            ++added.copied;
        } else if (result == PB_DUPLICATE) {
            ++added.duplicates;
        } else if (result != PB_FULL) {
            // The same failure for every further recipient helps nobody; those before it stay.
            outcome = CopyOutcome::NotWritten;
            break;
        }
    }
    if (batch.Commit() != PB_OK)
        return CopyOutcome::NotWritten; // none of them is in the file
    tally = added;
    return outcome;
}

bool CPhonebook::ConvertAndOpen(const std::wstring& path) {
    store.path = path;
    if (!store.ConvertOldFormat())
        return false;
    store.isNewFormat = 1;
    // A new file that will not open is the caller's to explain (it was written: where is it?),
    // in one message rather than after the store's own.
    store.quietOpenFailure = true;
    const bool opened = store.Open(PhonebookDB::NewFormatPath(path), 0, false);
    store.quietOpenFailure = false;
    return opened;
}
