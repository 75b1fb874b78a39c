#include "platform/UtilitiesDllPerThreadStorage.h"

namespace {

// A plain pointer (no destructor of its own) stays readable even after the cleaner below ran.
thread_local FixedBlockSizeMemoryPool* threadPool = nullptr;

struct PoolCleaner {
    ~PoolCleaner() {
        if (threadPool != nullptr && threadPool->OutstandingBlocks() == 0) {
            delete threadPool;
            threadPool = nullptr;
        }
    }
};
thread_local PoolCleaner poolCleaner;

} // namespace

FixedBlockSizeMemoryPool& UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool() {
    if (threadPool == nullptr) {
        threadPool = new FixedBlockSizeMemoryPool;
        (void)&poolCleaner; // odr-use, so that the thread registers its cleaner
    }
    return *threadPool;
}
