#include "ui/csv/ListedEntryReader.h"

#include "model/CPhonebook.h"
#include "model/RecordAccess.h"

using namespace model_detail;

bool ListedEntryReader::Read(int row, ListedEntry& entry) {
    if (!model_.IsEntryRow(row))
        return false;
    entry = {};
    entry.name = model_.GetRowName(row);
    entry.fax = model_.GetRowFaxNumber(row);
    WithLayout(model_.store, [&](auto* layout) { ReadRecordTexts<PB_LAYOUT(layout)>(entry); });
    return true;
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
