#pragma once
// Blocks of one fixed size (16 bytes: a shared pointer's control record) carved from larger
// chunks and recycled through a free list, so that the many small allocations of a listing
// stay cheap. Not thread-safe: each thread has its own pool (UtilitiesDllPerThreadStorage).

#include <cstddef>
#include <vector>

class FixedBlockSizeMemoryPool {
public:
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t BlocksPerChunk = 256;

    FixedBlockSizeMemoryPool() = default;
    ~FixedBlockSizeMemoryPool();
    FixedBlockSizeMemoryPool(const FixedBlockSizeMemoryPool&) = delete;
    FixedBlockSizeMemoryPool& operator=(const FixedBlockSizeMemoryPool&) = delete;

    // A block of `size` bytes aligned for any object of that size. For 16 bytes it comes from
    // the pool; any other size comes from operator new. Throws std::bad_alloc like new.
    void* AllocateFromPool(std::size_t size);
    // Gives back a block with the size it was allocated with. Null is ignored.
    void ReturnToPool(void* block, std::size_t size);

    // Pool blocks handed out and not yet returned.
    std::size_t OutstandingBlocks() const { return outstanding_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    std::vector<void*> chunks_;
    FreeBlock* freeList_ = nullptr;
    // Blocks of the newest chunk not yet handed out: chunks are carved on demand.
    char* carveNext_ = nullptr;
    char* carveEnd_ = nullptr;
    std::size_t outstanding_ = 0;
};
