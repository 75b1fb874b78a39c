// A program without a manifest (like most test programs): the activation helpers must do nothing
// harmful, and the calls they wrap must still work.
#include "platform/ActivationScope.h"
#include "platform/ManifestActivationContext.h"

#include <gtest/gtest.h>

namespace {

TEST(ActivationScopeWithoutManifest, ActivatesNothingAndKeepsTheErrorCode) {
    EXPECT_FALSE(pb::ManifestActivationContext::IsAvailable());
    SetLastError(ERROR_ACCESS_DENIED);
    {
        pb::ActivationScope scope;
        EXPECT_FALSE(scope.IsActive());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ActivationScopeWithoutManifest, WrappedWindowCreationStillWorks) {
    HWND window = nullptr;
    {
        pb::ActivationScope scope;
        window =
            CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);
}

} // namespace
