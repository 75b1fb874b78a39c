#pragma once
// Per-thread state of the utility services.

#include "platform/FixedBlockSizeMemoryPool.h"

class UtilitiesDllPerThreadStorage {
public:
    // The calling thread's pool for shared-pointer control blocks, created at first use. Blocks
    // must go back to the pool of the thread that took them (shared pointers do not cross
    // threads). When the thread ends, the pool is freed if every block came back; otherwise it is
    // left alive on purpose, so that late releases (e.g. from static objects) stay valid.
    static FixedBlockSizeMemoryPool& GetSharedPtrMemoryPool();
};
