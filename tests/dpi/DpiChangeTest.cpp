// A window moved to a monitor of another scale gets WM_DPICHANGED: the new DPI in both halves of
// wParam and, in lParam, the rectangle the system suggests for it there. The main window must take
// that rectangle and lay its controls out as a start at that DPI does, and, moved back, be as it
// started. A start at the other DPI, in this prefix of one DPI, is a window opened over an owner
// of that DPI (a window follows its owner's); the run in the other DPI's prefix checks the way
// back against the dialog manager's own start.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/dpi/DpiChecks.h"
#include "tests/support/ProgramDialogsTest.h"
#include "toolkit/WindowDpi.h"

namespace {

using dpi_test::ProcessDpi;
using testing_support::kBothLanguages;
using testing_support::LanguageName;

using Rect = std::array<LONG, 4>; // left, top, right, bottom; printed whole when they differ

Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

Rect WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return ToRect(rect);
}

// Every child's rectangle in the window's client coordinates (left < right in a mirrored window
// too), by control id.
std::map<int, Rect> ControlRects(HWND window) {
    std::map<int, Rect> rects;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        if (rect.left > rect.right)
            std::swap(rect.left, rect.right);
        rects[GetDlgCtrlID(child)] = ToRect(rect);
    }
    return rects;
}

// The scale the window is moved to: 200% from 100%, 100% from the others.
UINT OtherDpi(UINT dpi) {
    constexpr UINT kDouble = 192;
    return dpi == USER_DEFAULT_SCREEN_DPI ? kDouble : USER_DEFAULT_SCREEN_DPI;
}

// What the system would suggest: the same top-left corner, the size scaled from `from` to `to`.
RECT Suggested(HWND window, UINT from, UINT to) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = MulDiv(rect.right - rect.left, static_cast<int>(to), static_cast<int>(from));
    const int height = MulDiv(rect.bottom - rect.top, static_cast<int>(to), static_cast<int>(from));
    return {rect.left, rect.top, rect.left + width, rect.top + height};
}

// WM_DPICHANGED as the system sends it.
void MoveToDpi(HWND window, UINT dpi, RECT suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

class DpiChangeTest : public testing_support::ProgramDialogsTest {
protected:
    DpiChangeTest() : ProgramDialogsTest(L"PhoneBook layout test") {}

    // The controls of a main window started at `dpi`, and the size its image buttons drew at.
    std::map<int, Rect> StartedAt(UINT dpi) {
        WindowDpi::Record(host.Window(), dpi, {0, 0});
        auto main = StartMain(false);
        WindowDpi::Forget(host.Window());
        if (!main->window)
            return {};
        EXPECT_EQ(WindowDpi::Of(main->window), dpi);
        return ControlRects(main->window);
    }
};

TEST_P(DpiChangeTest, DpiChangeRelaysOut) {
    MakeBook({L"Alice", L"Bob"});
    model->ClosePhonebook();
    const UINT start = ProcessDpi();
    const UINT other = OtherDpi(start);
    const std::map<int, Rect> startedThere = StartedAt(other);
    ASSERT_FALSE(startedThere.empty());

    auto main = StartMain(false);
    ASSERT_NE(main->window, nullptr);
    const HWND window = main->window;
    RECT started{};
    GetWindowRect(window, &started);
    const std::map<int, Rect> startControls = ControlRects(window);

    const RECT there = Suggested(window, start, other);
    MoveToDpi(window, other, there);
    EXPECT_EQ(WindowRect(window), ToRect(there)) << "moved to " << other << " DPI";
    EXPECT_EQ(WindowDpi::Of(window), other);
    EXPECT_EQ(ControlRects(window), startedThere) << "moved to " << other << " DPI";
    EXPECT_NE(ControlRects(window), startControls);
    dpi_test::ExpectLaidOutRight(window, ("main window moved to " + std::to_string(other) + " DPI").c_str());

    MoveToDpi(window, start, started);
    EXPECT_EQ(WindowRect(window), ToRect(started)) << "moved back to " << start << " DPI";
    EXPECT_EQ(ControlRects(window), startControls) << "moved back to " << start << " DPI";
    EXPECT_EQ(WindowDpi::Of(window), start);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, DpiChangeTest, ::testing::ValuesIn(kBothLanguages), LanguageName);

} // namespace
