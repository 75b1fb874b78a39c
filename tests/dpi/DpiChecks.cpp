/*
 * Compares the scale a run was registered for with the scale the screen reports, and checks a
 * window's layout at that scale. The window is repainted first when it is shown and owned by this
 * thread. Then both its outlying or overlapping controls and its cut texts must come back empty,
 * and each failure message names the DPI.
 */
#include "tests/dpi/DpiChecks.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "tests/dpi/CutTexts.h"
#include "tests/support/LayoutFaults.h"

namespace dpi_test {

UINT RegisteredDpi() {
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"PB_WINE_DPI", value, 16);
    // Zero means the variable is unset or the call failed, and 16 or more means the value did not
    // fit the buffer: both fall back to 96.
    if (length == 0 || length >= 16)
        return USER_DEFAULT_SCREEN_DPI;
    return static_cast<UINT>(std::wcstoul(value, nullptr, 10));
}

UINT ProcessDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

void ExpectLaidOutRight(HWND window, const char* what, const std::vector<int>& backgrounds) {
    ASSERT_NE(window, nullptr) << what;
    if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::string where = std::string(what) + " at " + std::to_string(ProcessDpi()) + " DPI";
    EXPECT_EQ(testing_support::LayoutFaults(window, backgrounds), std::vector<std::string>{})
        << where << ": controls out of the window (id) or overlapping (id/id)";
    EXPECT_EQ(CutTexts(window), std::vector<std::string>{}) << where << ": texts cut";
}

} // namespace dpi_test
