// PhonebookDB: batches of changes, written to the file as one.
#include "store/PhonebookDB.h"

// The answer follows isNewFormat at the time of the call, so it describes the open phonebook only
// while isNewFormat still names the format that Open settled on.
bool PhonebookDB::HasBatches() const {
    return isNewFormat ? wideBatches_ != nullptr : narrowBatches_ != nullptr;
}

bool PhonebookDB::BeginBatch() {
    // A batch never nests: while one is open a second BeginBatch answers false, and a read-only or
    // closed phonebook gets none, so its changes go straight to the file.
    if (batchOpen_ || readOnly || !IsOpen())
        return false;
    return isNewFormat ? BeginBatchAs<char16_t>() : BeginBatchAs<char>();
}

int PhonebookDB::CommitBatch() {
    if (!batchOpen_)
        return PB_OK;
    return isNewFormat ? EndBatchAs<char16_t>(true) : EndBatchAs<char>(true);
}

void PhonebookDB::AbandonBatch() {
    if (batchOpen_)
        isNewFormat ? EndBatchAs<char16_t>(false) : EndBatchAs<char>(false);
}

template <class Char> bool PhonebookDB::BeginBatchAs() {
    PbBatchTable<Char>* batches = BatchesFor<Char>();
    if (!batches)
        return false;
    // rc starts at PB_ERROR, so an engine call that leaves it untouched counts as a refusal;
    // batchOpen_ becomes 1 only on PB_OK.
    int rc = PB_ERROR;
    batches->BeginBatch(&HeaderFor<Char>(), &rc);
    batchOpen_ = rc == PB_OK ? 1 : 0;
    return batchOpen_ != 0;
}

template <class Char> int PhonebookDB::EndBatchAs(bool commit) {
    batchOpen_ = 0; // over whatever the engine answers: a failed commit has dropped it too
    PbBatchTable<Char>* batches = BatchesFor<Char>();
    if (!batches)
        return PB_ERROR;
    int rc = PB_ERROR;
    if (commit)
        batches->CommitBatch(&HeaderFor<Char>(), &rc);
    else
        batches->AbandonBatch(&HeaderFor<Char>(), &rc);
    return rc;
}
