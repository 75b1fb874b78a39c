#pragma once
#include "FileIo.h"
#include "PhonebookImage.h"

#include <vector>

namespace pbengine {

// One atomic change of a phonebook. Changed records and the new index are written to space
// that the committed state does not use; a flush; then the other header slot is written with
// the next generation. Until that last write lands the file holds the state before; a torn
// slot fails its checksum, so the file still opens in the state before.
//
// The transaction edits the image in place: when Commit fails, the image no longer matches
// the file and the caller must drop it.
class Transaction {
public:
    Transaction(FileIo& io, PhonebookImage& image) : io_(io), image_(image) {}

    // Stores records[index] anew (a changed or an inserted record).
    void Put(int index);
    // Removes records[index].
    void Erase(int index);
    // PB_OK, or PB_IO_ERROR when a write or flush failed.
    int Commit();

private:
    Extent Allocate(uint32_t length);
    void Release(const Extent& extent);

    FileIo& io_;
    PhonebookImage& image_;
    std::vector<Extent> released_; // freed only once the new state is committed
    struct PendingWrite {
        Extent where;
        std::vector<uint8_t> bytes;
    };
    std::vector<PendingWrite> writes_;
};

} // namespace pbengine
