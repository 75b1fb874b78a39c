/*
 * Hands out 16-byte blocks, first from a free list of returned blocks, then by carving the newest
 * chunk. A new chunk of 16 × 256 = 4096 bytes is added when the current one is used up. Other
 * sizes go straight to operator new and delete. Chunks are freed only when the pool dies, so
 * returned blocks are reused rather than released. The size passed back must match the size
 * allocated, since the size alone chooses pool or heap.
 */
#include "platform/FixedBlockSizeMemoryPool.h"

#include <new>

// Under AddressSanitizer, blocks that sit in the pool are poisoned, so that a use after
// ReturnToPool is reported as it would be after delete.
#if defined(__SANITIZE_ADDRESS__)
#define PB_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_POOL_ASAN 1
#endif
#endif

#ifdef PB_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define PB_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define PB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define PB_POISON(p, n) ((void)(p), (void)(n))
#define PB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr std::size_t ChunkBytes =
    FixedBlockSizeMemoryPool::BlockSize * FixedBlockSizeMemoryPool::BlocksPerChunk;
}

FixedBlockSizeMemoryPool::~FixedBlockSizeMemoryPool() {
    for (void* chunk : chunks_) {
        PB_UNPOISON(chunk, ChunkBytes);
        ::operator delete(chunk);
    }
}

void* FixedBlockSizeMemoryPool::AllocateFromPool(std::size_t size) {
    if (size != BlockSize)
        return ::operator new(size);
    void* block = nullptr;
    if (freeList_ != nullptr) {
        // The block is unpoisoned before freeList_->next is read, because the link lives inside
        // the poisoned block.
        PB_UNPOISON(freeList_, BlockSize);
        block = freeList_;
        freeList_ = freeList_->next;
    } else {
        if (carveNext_ == carveEnd_) {
            chunks_.reserve(chunks_.size() + 1); // so that push_back below cannot throw and leak
            char* chunk = static_cast<char*>(::operator new(ChunkBytes));
            chunks_.push_back(chunk);
            PB_POISON(chunk, ChunkBytes);
            carveNext_ = chunk;
            carveEnd_ = chunk + ChunkBytes;
        }
        block = carveNext_;
        carveNext_ += BlockSize;
        PB_UNPOISON(block, BlockSize);
    }
    ++outstanding_;
    return block;
}

void FixedBlockSizeMemoryPool::ReturnToPool(void* block, std::size_t size) {
    if (block == nullptr)
        return;
    if (size != BlockSize) {
        ::operator delete(block);
        return;
    }
    // The returned block's own bytes hold the free-list link, so no extra storage is needed. It is
    // poisoned only after the link is written.
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeList_;
    freeList_ = free;
    PB_POISON(block, BlockSize);
    --outstanding_;
}
