/*
 * Checks that pb::ActivationScope makes the manifest's activation context current while it lives,
 * puts the earlier context back when it ends, keeps the thread's last-error code across its
 * destructor, and nests. CurrentContext reads the active context so each test can compare handles
 * before, during and after a scope.
 */
#include "platform/ActivationScope.h"
#include "platform/ManifestActivationContext.h"

#include <gtest/gtest.h>

namespace {

HANDLE CurrentContext() {
    HANDLE current = nullptr;
    if (!GetCurrentActCtx(&current))
        return nullptr;
    // GetCurrentActCtx adds a reference to the handle it returns; releasing it at once keeps the
    // count balanced across the many calls the tests make.
    ReleaseActCtx(current); // only compared, never used
    return current;
}

// This test program carries a manifest (TestManifest.rc), like the program itself.
TEST(ActivationScope, ActivatesTheManifestContextForItsLifetime) {
    ASSERT_TRUE(pb::ManifestActivationContext::IsAvailable());
    const HANDLE before = CurrentContext();
    {
        pb::ActivationScope scope;
        ASSERT_TRUE(scope.IsActive());
        EXPECT_EQ(CurrentContext(), pb::ManifestActivationContext::Get());
    }
    // The context that was current before the scope, possibly none, must be current again.
    EXPECT_EQ(CurrentContext(), before);
}

TEST(ActivationScope, KeepsTheErrorCodeOfTheCallItWraps) {
    {
        pb::ActivationScope scope;
        SetLastError(ERROR_FILE_NOT_FOUND); // what the wrapped call left
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ActivationScope, ScopesNest) {
    pb::ActivationScope outer;
    {
        pb::ActivationScope inner;
        EXPECT_TRUE(inner.IsActive());
    }
    // When the inner scope ends, the outer one's activation must still hold.
    EXPECT_EQ(CurrentContext(), pb::ManifestActivationContext::Get());
}

} // namespace
