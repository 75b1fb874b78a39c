/*
 * Takes SharedPtr control blocks from, and returns them to, the calling thread's pool, always
 * sized as one control block.
 */
#include "store/SharedPtr.h"

#include "platform/UtilitiesDllTlsData.h"

namespace pb::store_detail {

SharedPtrControlBlock* AllocateControlBlock() {
    return static_cast<SharedPtrControlBlock*>(
        pb::CurrentSharedPtrMemoryPool().AllocateFromPool(sizeof(SharedPtrControlBlock)));
}

void ReturnControlBlock(SharedPtrControlBlock* block) {
    pb::CurrentSharedPtrMemoryPool().ReturnToPool(block, sizeof(SharedPtrControlBlock));
}

} // namespace pb::store_detail
