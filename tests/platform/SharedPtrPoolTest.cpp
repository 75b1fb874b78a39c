#include "platform/UtilitiesDllPerThreadStorage.h"
#include "platform/UtilitiesDllTlsData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A thread that registers its own pool in the TLS slot gets it; every other thread keeps its
// default pool.
TEST(SharedPtrMemoryPool, TheThreadsRegisteredPoolWins) {
    const DWORD slot = GetUtilitiesDllTlsData();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    EXPECT_EQ(GetUtilitiesDllTlsData(), slot);
    EXPECT_EQ(&pb::CurrentSharedPtrMemoryPool(), &UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool());

    FixedBlockSizeMemoryPool registered;
    ASSERT_TRUE(TlsSetValue(slot, &registered));
    EXPECT_EQ(&pb::CurrentSharedPtrMemoryPool(), &registered);

    FixedBlockSizeMemoryPool* seenByOther = nullptr;
    std::thread other([&] { seenByOther = &pb::CurrentSharedPtrMemoryPool(); });
    other.join();
    EXPECT_NE(seenByOther, &registered);

    ASSERT_TRUE(TlsSetValue(slot, nullptr));
    EXPECT_EQ(&pb::CurrentSharedPtrMemoryPool(), &UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool());
}

} // namespace
