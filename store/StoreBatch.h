#pragma once
// Many changes of the open phonebook as few writes of its file. Begun on construction when the
// engine offers batches; Commit writes what was changed since the last commit (Checkpoint
// writes it and begins the next batch); whatever is left uncommitted is abandoned on
// destruction, so an early return or a failure never writes half a piece of work.
//
// With an engine that has no batches every change has reached the file by itself: Commit then
// answers PB_OK, and the callers' bookkeeping stays the same for both engines.
//
// A caller counts what it changed since the last commit as not stored when Commit fails.

#include <cstdint>

class PhonebookDB;

class StoreBatch {
public:
    explicit StoreBatch(PhonebookDB& store);
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

    // PB_OK, or the engine's code when the write failed: then none of the changes since the
    // last commit is in the file. No batch is open afterwards.
    int Commit();
    // Commit, then the next batch begins.
    int Checkpoint();
    // The changes are being kept for one write (the engine has batches and took this one).
    bool Batched() const;

private:
    PhonebookDB& store_;
};
