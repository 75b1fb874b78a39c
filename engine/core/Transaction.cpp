#include "Transaction.h"

#include "ByteOrder.h"
#include "Checksum.h"
#include "PhonebookEngine.h"
#include "PhonebookFormat.h"

#include <algorithm>

namespace pbengine {
namespace {
constexpr uint64_t kGrowStep = 64 * 1024;
}

Extent Transaction::Allocate(uint32_t length) {
    // First fit between the ranges in use; past the last one otherwise.
    uint32_t cursor = PhonebookFormat::kHeaderSize;
    for (const auto& [offset, size] : image_.used) {
        if (offset >= cursor && offset - cursor >= length)
            break;
        cursor = std::max(cursor, offset + size);
    }
    if (length)
        image_.used[cursor] = length;
    return {cursor, length};
}

void Transaction::Release(const Extent& extent) {
    if (!extent.length)
        return;
    // A copy this transaction wrote itself is referred to by nothing committed: its room is
    // free again at once and its write is dropped, so that a group that gains a member a time
    // within one batch leaves one blob in the file, not one per member.
    if (auto pending = writes_.find(extent.offset); pending != writes_.end()) {
        writes_.erase(pending);
        image_.used.erase(extent.offset);
        return;
    }
    released_.push_back(extent);
}

void Transaction::Put(int index) {
    Record& record = image_.records[index];
    std::vector<uint8_t> bytes = PhonebookFormat::EncodeRecord(record, image_.format);
    Release(image_.blobs[index]); // an inserted record comes with an empty extent
    Extent where = Allocate(static_cast<uint32_t>(bytes.size()));
    where.checksum =
        static_cast<uint32_t>(Checksum64(bytes.data(), bytes.size(), PhonebookFormat::kBlobSeed));
    image_.blobs[index] = where;
    writes_[where.offset] = std::move(bytes);
    changed_ = true;
}

void Transaction::Erase(int index) {
    Release(image_.blobs[index]);
    image_.records.erase(image_.records.begin() + index);
    image_.blobs.erase(image_.blobs.begin() + index);
    changed_ = true;
}

void Transaction::HandOut(uint16_t id) {
    handedOut_ = std::max(handedOut_, id);
    changed_ = true;
}

uint16_t Transaction::LastId() const {
    return std::max(image_.slot.lastId, handedOut_);
}

int Transaction::Commit(FileIo& io) {
    const size_t count = image_.records.size();
    std::vector<uint8_t> index(count * PhonebookFormat::kIndexEntrySize);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* e = index.data() + i * PhonebookFormat::kIndexEntrySize;
        Put16(e, image_.records[i].id);
        e[2] = image_.records[i].kind;
        Put32(e + 4, image_.blobs[i].offset);
        Put32(e + 8, image_.blobs[i].length);
        Put32(e + 12, image_.blobs[i].checksum);
    }
    Release(image_.slot.index);
    const Extent indexWhere = Allocate(static_cast<uint32_t>(index.size()));
    // Grow the file in zero-filled steps rather than with every change: a flush that must
    // also record a new file size and new blocks costs several times one that does not.
    uint64_t end = uint64_t(indexWhere.offset) + indexWhere.length, size = 0;
    for (const auto& [offset, bytes] : writes_)
        end = std::max<uint64_t>(end, uint64_t(offset) + bytes.size());
    if (!io.Size(size))
        return PB_IO_ERROR;
    if (end > size) {
        const uint64_t grown = (end + kGrowStep - 1) / kGrowStep * kGrowStep;
        std::vector<uint8_t> zeros(grown - size);
        if (!io.Write(size, zeros.data(), zeros.size()))
            return PB_IO_ERROR;
    }
    // Blobs that lie end to end go out in one write: a batch's new records mostly do, and
    // under Wine every write is a round trip to the server.
    std::vector<uint8_t> run;
    uint64_t runAt = 0;
    for (const auto& [offset, bytes] : writes_) {
        if (!run.empty() && runAt + run.size() != offset) {
            if (!io.Write(runAt, run.data(), run.size()))
                return PB_IO_ERROR;
            run.clear();
        }
        if (run.empty())
            runAt = offset;
        run.insert(run.end(), bytes.begin(), bytes.end());
    }
    if (!run.empty() && !io.Write(runAt, run.data(), run.size()))
        return PB_IO_ERROR;
    if (!index.empty() && !io.Write(indexWhere.offset, index.data(), index.size()))
        return PB_IO_ERROR;
    if (!io.Flush())
        return PB_IO_ERROR;

    SlotInfo next = image_.slot;
    next.generation += 1;
    next.index = indexWhere.length ? indexWhere : Extent{PhonebookFormat::kHeaderSize, 0};
    next.indexChecksum = Checksum64(index.data(), index.size(), PhonebookFormat::kIndexSeed);
    next.recordCount = static_cast<uint32_t>(count);
    next.lastId = LastId();
    for (const auto& r : image_.records)
        next.lastId = std::max(next.lastId, r.id);
    uint8_t slot[PhonebookFormat::kSlotSize];
    PhonebookFormat::EncodeSlot(next, slot);
    next.slotChecksum = Get64(slot + 56);
    const int target = image_.activeSlot ^ 1;
    if (!io.Write(uint64_t(target) * PhonebookFormat::kSlotSize, slot, sizeof slot))
        return PB_IO_ERROR;
    image_.slot = next;
    image_.activeSlot = target;
    for (const Extent& e : released_) {
        auto it = image_.used.find(e.offset);
        if (it != image_.used.end() && it->second == e.length)
            image_.used.erase(it);
    }
    released_.clear();
    writes_.clear();
    handedOut_ = 0;
    changed_ = false;
    // Ordering barrier for the next change; its failure leaves the new state in place.
    return io.Flush() ? PB_OK : PB_IO_ERROR;
}

} // namespace pbengine
