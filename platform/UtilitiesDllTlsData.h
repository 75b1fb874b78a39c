#pragma once
// Selection of the shared-pointer pool on Windows: a thread may register its own pool in the
// utility services' TLS slot; otherwise the thread's default pool serves.

#include "platform/FixedBlockSizeMemoryPool.h"

#include <windows.h>

// The TLS index of the utility services, allocated once per process (thread-safe). Its value,
// when a thread has set one with TlsSetValue, is that thread's FixedBlockSizeMemoryPool*.
// TLS_OUT_OF_INDEXES when the system had no index left.
DWORD GetUtilitiesDllTlsData();

namespace pb {

// The pool for shared-pointer control blocks of the calling thread: the one registered in the
// TLS slot, else UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool(). Allocation and release
// of a block must both go through this on the same thread.
FixedBlockSizeMemoryPool& CurrentSharedPtrMemoryPool();

} // namespace pb
