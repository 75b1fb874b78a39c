/*
 * Forwards each batch step to the phonebook store it refers to; the object keeps no state of its
 * own.
 */
#include "store/StoreBatch.h"

#include "store/PhonebookDB.h"

StoreBatch::StoreBatch(PhonebookDB& store) : store_(store) {
    store_.BeginBatch();
}

StoreBatch::~StoreBatch() {
    store_.AbandonBatch();
}

int StoreBatch::Commit() {
    return store_.CommitBatch();
}

int StoreBatch::Checkpoint() {
    const int rc = Commit();
    // Begun even when Commit failed.
    store_.BeginBatch();
    return rc;
}

bool StoreBatch::Batched() const {
    return store_.InBatch();
}
