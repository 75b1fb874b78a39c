#include "ui/csv/ListedEntryReader.h"

#include "model/CPhonebook.h"
#include "model/RecordAccess.h"

#include <functional>

using namespace model_detail;

bool ListedEntryReader::Read(int row, ListedEntry& entry) {
    if (!model_.IsEntryRow(row))
        return false;
    entry = {};
    entry.name = model_.GetRowName(row);
    entry.fax = model_.GetRowFaxNumber(row);
    if (!walked_) {
        walked_ = true;
        WithLayout(model_.store, [&](auto* layout) { ReadAllRecords<PB_LAYOUT(layout)>(); });
    }
    const auto found = records_.find({entry.name, entry.fax});
    if (found != records_.end())
        entry = found->second;
    else // a row the walk did not give (a record changed meanwhile): looked up by itself
        WithLayout(model_.store, [&](auto* layout) { ReadRecordTexts<PB_LAYOUT(layout)>(entry); });
    return true;
}

template <class Record> void ListedEntryReader::ReadAllRecords() {
    model_.store.WalkRecords(std::function<void(const Record&)>([this](const Record& record) {
        if (record.kind != PB_KIND_ENTRY)
            return;
        ListedEntry entry;
        entry.name = NameOf(record);
        entry.fax = FaxOf(record);
        entry.organization = FieldText(record, PB_FIELD_ORGANIZATION);
        entry.phone = FieldText(record, PB_FIELD_PHONE);
        entry.email = FieldText(record, PB_FIELD_EMAIL);
        // The old format keeps the mailbox right-aligned in three places; the number is what
        // the file is to hold.
        entry.mailbox = FieldText(record, PB_FIELD_MAILBOX);
        entry.mailbox.erase(0, entry.mailbox.find_first_not_of(L' '));
        std::pair<std::wstring, std::wstring> key{entry.name, entry.fax};
        records_.emplace(std::move(key), std::move(entry));
    }));
}

template <class Record> void ListedEntryReader::ReadRecordTexts(ListedEntry& entry) {
    ScratchRecord<Record> scratch(model_.store);
    // Found by the row's name and fax number, as the model finds a row's record.
    if (model_.store.GetEntry(scratch.record, entry.name, entry.fax, PB_ID_BY_NAME) != PB_OK)
        return;
    entry.organization = FieldText(scratch.record, PB_FIELD_ORGANIZATION);
    entry.phone = FieldText(scratch.record, PB_FIELD_PHONE);
    entry.email = FieldText(scratch.record, PB_FIELD_EMAIL);
    // The old format keeps the mailbox right-aligned in three places; the number is what the
    // file is to hold.
    entry.mailbox = FieldText(scratch.record, PB_FIELD_MAILBOX);
    entry.mailbox.erase(0, entry.mailbox.find_first_not_of(L' '));
}
