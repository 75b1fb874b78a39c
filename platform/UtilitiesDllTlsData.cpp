/*
 * Picks the calling thread's shared-pointer pool: a pool pointer registered in the process-wide
 * TLS slot wins, otherwise the thread's default pool serves.
 */
#include "platform/UtilitiesDllTlsData.h"

#include "platform/UtilitiesDllPerThreadStorage.h"

DWORD GetUtilitiesDllTlsData() {
    static const DWORD index = TlsAlloc();
    return index;
}

namespace pb {

FixedBlockSizeMemoryPool& CurrentSharedPtrMemoryPool() {
    const DWORD index = GetUtilitiesDllTlsData();
    if (index != TLS_OUT_OF_INDEXES) {
        const DWORD error = GetLastError(); // TlsGetValue clears it on success
        void* registered = TlsGetValue(index);
        SetLastError(error);
        // A failed index and an empty slot both fall through to the default pool.
        if (registered != nullptr)
            return *static_cast<FixedBlockSizeMemoryPool*>(registered);
    }
    return UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool();
}

} // namespace pb
