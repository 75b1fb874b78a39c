#pragma once
#include "FileIo.h"
#include "PhonebookImage.h"

#include <map>
#include <vector>

namespace pbengine {

// One atomic change of a phonebook. Changed records and the new index are written to space
// that the committed state does not use; a flush; then the other header slot is written with
// the next generation. Until that last write lands the file holds the state before; a torn
// slot fails its checksum, so the file still opens in the state before.
//
// The transaction edits the image in place: when Commit fails, the image no longer matches
// the file and the caller must drop it. It may gather many changes (a batch) before its one
// Commit, and keeps no file between them: the DLL wraps the caller's handle anew at every call.
class Transaction {
public:
    explicit Transaction(PhonebookImage& image) : image_(image) {}

    // Stores records[index] anew (a changed or an inserted record).
    void Put(int index);
    // Removes records[index].
    void Erase(int index);
    // An id handed to a new record: the committed last id covers it even when the record is
    // removed again before the commit, so that the id is never handed out twice.
    void HandOut(uint16_t id);
    // The highest id handed out, in the committed state or by this transaction.
    uint16_t LastId() const;
    // Something was put, erased or handed out since the transaction began.
    bool changed() const { return changed_; }
    // PB_OK, or PB_IO_ERROR when a write or flush failed.
    int Commit(FileIo& io);

private:
    Extent Allocate(uint32_t length);
    void Release(const Extent& extent);

    PhonebookImage& image_;
    std::vector<Extent> released_; // ranges of the committed state, freed once the new one is
    // Blobs still to be written, by offset. Their ranges are this transaction's own: the
    // committed state never refers to them, so a record put again drops its earlier copy.
    std::map<uint32_t, std::vector<uint8_t>> writes_;
    uint16_t handedOut_ = 0;
    bool changed_ = false;
};

} // namespace pbengine
