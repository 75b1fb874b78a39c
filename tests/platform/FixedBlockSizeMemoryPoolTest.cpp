/*
 * Exercises FixedBlockSizeMemoryPool, which hands out blocks of exactly BlockSize and sends other
 * sizes to operator new and delete, and the per-thread pool from UtilitiesDllPerThreadStorage. The
 * tests check that returned blocks are reused, that OutstandingBlocks follows each allocation and
 * return, and that blocks spread over several chunks neither overlap nor break pointer alignment.
 * Under AddressSanitizer they also check that a returned block is poisoned.
 */
#include "platform/FixedBlockSizeMemoryPool.h"
#include "platform/UtilitiesDllPerThreadStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t Block = FixedBlockSizeMemoryPool::BlockSize;

TEST(FixedBlockSizeMemoryPool, ReturnedBlocksAreReused) {
    FixedBlockSizeMemoryPool pool;
    void* first = pool.AllocateFromPool(Block);
    void* second = pool.AllocateFromPool(Block);
    EXPECT_NE(first, second);
    pool.ReturnToPool(first, Block);
    // The only returned block is the next one handed out, so two blocks are outstanding again.
    EXPECT_EQ(pool.AllocateFromPool(Block), first);
    EXPECT_EQ(pool.OutstandingBlocks(), 2u);
    pool.ReturnToPool(first, Block);
    pool.ReturnToPool(second, Block);
    EXPECT_EQ(pool.OutstandingBlocks(), 0u);
}

// Across several chunks every block is distinct, aligned and fully writable.
TEST(FixedBlockSizeMemoryPool, BlocksOfManyChunksDoNotOverlap) {
    FixedBlockSizeMemoryPool pool;
    std::vector<void*> blocks;
    std::set<void*> distinct;
    // Three full chunks plus five blocks forces a fourth chunk, so blocks on both sides of chunk
    // boundaries are covered.
    for (std::size_t i = 0; i < 3 * FixedBlockSizeMemoryPool::BlocksPerChunk + 5; ++i) {
        void* block = pool.AllocateFromPool(Block);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void*), 0u);
        // Each block is filled with the low byte of its index, then the last byte of every block
        // is read back; a block whose range ran into a later one would show the later marker. The
        // marker wraps at 256, so overlap shows only between blocks with different markers.
        std::memset(block, static_cast<int>(i & 0xFF), Block);
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[Block - 1], i & 0xFF)
            << "block " << i << " was overwritten";
    for (void* block : blocks)
        pool.ReturnToPool(block, Block);
}

// Other sizes go to operator new/delete; under ASan a mismatch or leak would be reported.
TEST(FixedBlockSizeMemoryPool, OtherSizesBypassThePool) {
    FixedBlockSizeMemoryPool pool;
    for (std::size_t size : {1u, 8u, 24u, 1000u}) {
        void* block = pool.AllocateFromPool(size);
        std::memset(block, 0xAB, size);
        pool.ReturnToPool(block, size);
    }
    EXPECT_EQ(pool.OutstandingBlocks(), 0u);
    // Returning a null pointer is accepted and changes no count.
    pool.ReturnToPool(nullptr, Block);
    EXPECT_EQ(pool.OutstandingBlocks(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// PB_TEST_ASAN is set from either compiler's way of reporting an AddressSanitizer build, and the
// death test below exists only then.
#define PB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_TEST_ASAN 1
#endif
#endif

#ifdef PB_TEST_ASAN
TEST(FixedBlockSizeMemoryPoolDeathTest, UseAfterReturnIsReported) {
    FixedBlockSizeMemoryPool pool;
    auto* block = static_cast<volatile char*>(pool.AllocateFromPool(Block));
    pool.ReturnToPool(const_cast<char*>(block), Block);
    // volatile keeps the write from being dropped by the optimiser, so the poisoned byte is really
    // touched and ASan's report text matches.
    EXPECT_DEATH(block[8] = 1, "use-after-poison");
}
#endif

TEST(UtilitiesDllPerThreadStorage, EachThreadHasItsOwnPool) {
    // Two calls on one thread give the same pool, while a worker thread gets a different one; the
    // worker returns its block so its pool ends with nothing outstanding.
    FixedBlockSizeMemoryPool* main = &UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool();
    EXPECT_EQ(&UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool(), main);
    FixedBlockSizeMemoryPool* other = nullptr;
    std::thread worker([&] {
        other = &UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool();
        other->ReturnToPool(other->AllocateFromPool(Block), Block);
    });
    worker.join();
    EXPECT_NE(other, main);
}

} // namespace
